// Cursors 114 (the arrow, its tip at the hot spot (11, 8)) and 115 (the open
// hand shown while the window is dragged, its hot spot (16, 16) in the palm).
// Drawn as text so that they can be read and changed here: one character per
// pixel, and the palette says what each is.
#include "resources/resources.h"

namespace {

// Each value holds alpha, red, green and blue from the top byte down: the shadow is black at 0x40
// of 0xFF, about a quarter opaque. Both cursors use this table, so a changed colour shows in both.
// A character with no entry here counts as transparent, so a mistyped one leaves a hole in the
// picture instead of an error.
const PaletteEntry palette[] = {
    {' ', 0x00000000}, // transparent
    {'k', 0xFF000000}, // outline
    {'w', 0xFFFFFFFF}, // body
    {'s', 0x40000000}, // shadow
};

// clang-format off
const char* const arrowRows[] = {
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "           k                    ",
    "           kk                   ",
    "           kwk                  ",
    "           kwwk                 ",
    "           kwwwk                ",
    "           kwwwwk               ",
    "           kwwwwwk              ",
    "           kwwwwwwk             ",
    "           kwwwwwwwk            ",
    "           kwwwwwwwwk           ",
    "           kwwwwwwwwwk          ",
    "           kwwwwwwkkkkk         ",
    "           kwwwkwwksssss        ",
    "           kwwkkwwks            ",
    "           kwksskwwk            ",
    "           kkss kwwks           ",
    "           kss   kwwk           ",
    "            s    kwwks          ",
    "                  kkss          ",
    "                   ss           ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// 32 strings of 32 characters, which must agree with the size written by hand in the record below.
// The shadow follows the outline one pixel to the right and down: the bottom edge has k in columns
// 11 to 21 of row 25, and row 26 has s in columns 12 to 22.
const char* const handRows[] = {
    "                                ",
    "                                ",
    "                                ",
    "             kkk                ",
    "            kwwwkkkk            ",
    "            kwwwkwwwk           ",
    "         kkkkwwwkwwwks          ",
    "        kwwwkwwwkwwwkkkk        ",
    "        kwwwkwwwkwwwkwwwk       ",
    "        kwwwkwwwkwwwkwwwks      ",
    "        kwwwkwwwkwwwkwwwks      ",
    "        kwwwkwwwkwwwkwwwks      ",
    "        kwwwkwwwkwwwkwwwks      ",
    "    kk  kwwwkwwwkwwwkwwwks      ",
    "   kwwk kwwwwwwwwwwwwwwwks      ",
    "   kwwwkkwwwwwwwwwwwwwwwks      ",
    "    kwwwkwwwwwwwwwwwwwwwks      ",
    "    kwwwwwwwwwwwwwwwwwwwks      ",
    "     kwwwwwwwwwwwwwwwwwwks      ",
    "      kwwwwwwwwwwwwwwwwwks      ",
    "       kwwwwwwwwwwwwwwwwks      ",
    "       kwwwwwwwwwwwwwwwwks      ",
    "        kwwwwwwwwwwwwwwwks      ",
    "         kwwwwwwwwwwwwwkss      ",
    "          kwwwwwwwwwwwkss       ",
    "           kkkkkkkkkkkss        ",
    "            sssssssssss         ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};
// clang-format on

} // namespace

// A const object at namespace scope is private to its file unless it is first declared extern;
// without this line the reference in resources.cpp would not link.
extern const PictureResource arrowCursor;
// Width and height, then the hot spot, counted from 0 at the top left: column 11 of row 8 is the
// single k at the arrow's tip. Shifting the drawing means shifting these two numbers as well.
const PictureResource arrowCursor = {IDC_ARROW_CURSOR, 32, 32, 11, 8, palette, arrowRows};

extern const PictureResource handCursor;
// Column 16 of row 16 is a w, inside the hand's outline.
const PictureResource handCursor = {IDC_HAND_CURSOR, 32, 32, 16, 16, palette, handRows};
