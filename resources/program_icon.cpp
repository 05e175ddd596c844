// Icon 101: a record seen from above, drawn as text so that it can be read
// and changed here. One character per pixel; the palette says what each is.
#include "resources/resources.h"

namespace {

const PaletteEntry palette[] = {
    {' ', 0x00000000}, // transparent
    {'k', 0xFF141418}, // vinyl
    {'g', 0xFF2E2E38}, // groove
    {'s', 0xFF6A6A78}, // sheen
    {'r', 0xFFC0392B}, // label
};

const char* const rows[] = {
    "                                ", "            kkkkkkkk            ",
    "         sskkkkkkkkkkkk         ", "        ssssggggggggkkkk        ",
    "      ssssssgkkkkkkgggkkkk      ", "     ssssssskkkkkkkkkkggkkk     ",
    "    kksssssssggggggkkkkggkkk    ", "    kkgsssssskkkkkkggkkkggkk    ",
    "   kkggkssssskkkkkkkkggkkggkk   ", "  kkkgkkgssssggggggkkkggkkgkkk  ",
    "  kkgkkkgkssgkkkkkkgkkkgkkkgkk  ", "  kkgkkgkkkgkrrrrrrkgkkkgkkgkk  ",
    " kkggkkgkkgkrrrrrrrrkgkkgkkggkk ", " kkgkkgkkgkrrrrrrrrrrkgkkgkkgkk ",
    " kkgkkgkkgkrrrr  rrrrkgkkgkkgkk ", " kkgkkgkkgkrrr    rrrkgkkgkkgkk ",
    " kkgkkgkkgkrrr    rrrkgkkgkkgkk ", " kkgkkgkkgkrrrr  rrrrkgkkgkkgkk ",
    " kkgkkgkkgkrrrrrrrrrrkgkkgkkgkk ", " kkggkkgkkgkrrrrrrrrkgkkgkkggkk ",
    "  kkgkkgkkkgkrrrrrrkgkkkgkkgkk  ", "  kkgkkkgkkkgkkkkkkgkkkgkkkgkk  ",
    "  kkkgkkggkkkggggggkkkggkkgkkk  ", "   kkggkkggkkkkkkkkkkggkkggkk   ",
    "    kkggkkkggkkkkkkggkkkggkk    ", "    kkkggkkkkggggggkkkkggkkk    ",
    "     kkkggkkkkkkkkkkkkggkkk     ", "      kkkkgggkkkkkkgggkkkk      ",
    "        kkkkggggggggkkkk        ", "         kkkkkkkkkkkkkk         ",
    "            kkkkkkkk            ", "                                ",
};

} // namespace

extern const PictureResource programIcon;
const PictureResource programIcon = {IDI_PROGRAM, 32, 32, 0, 0, palette, rows};
