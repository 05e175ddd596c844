// The program's resource table as the window layer reads it.
#include "platform/win/window_layer.h"
#include "platform/win/windows.h"
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The resource table is state shared by the whole process, and one test below sets it to null.
// Setting it both before and after each test keeps that change from reaching other tests, whatever
// order they run in.
class ProgramResourceTable : public ::testing::Test {
protected:
    void SetUp() override { useProgramResources(&programResources); }
    void TearDown() override { useProgramResources(&programResources); }
    HINSTANCE program = GetModuleHandleW(nullptr);
};

// A typo in a drawn picture (a short row, a character without a colour)
// would show as a hole; a hot spot must be a pixel that can be seen.
TEST_F(ProgramResourceTable, PicturesAreWholeAndHotSpotsVisible)
{
    for (const auto* pictures : {&programResources.icons, &programResources.cursors}) {
        for (const PictureResource* picture : *pictures) {
            for (int y = 0; y < picture->height; ++y) {
                const char* row = picture->rows[y];
                // The length is asserted before any character is read, because the loop below
                // indexes the row up to the declared width and a short row would be read past its
                // end.
                ASSERT_EQ(std::strlen(row), static_cast<std::size_t>(picture->width))
                    << picture->id << " row " << y;
                for (int x = 0; x < picture->width; ++x) {
                    // One match anywhere in the palette is enough; once set, the flag stays true
                    // for the remaining entries.
                    bool known = false;
                    for (const PaletteEntry& entry : picture->palette)
                        known = known || entry.symbol == row[x];
                    EXPECT_TRUE(known) << picture->id << " at " << x << "," << y;
                }
            }
        }
    }
    const struct {
        int id, hotSpotX, hotSpotY;
    } cursors[] = {{IDC_ARROW_CURSOR, 11, 8}, {IDC_HAND_CURSOR, 16, 16}};
    for (const auto& c : cursors) {
        const PictureResource* picture = findCursorResource(c.id);
        // This must be an ASSERT, as the lines after it dereference the pointer.
        ASSERT_NE(picture, nullptr) << c.id;
        EXPECT_EQ(picture->width, 32);
        EXPECT_EQ(picture->height, 32);
        EXPECT_EQ(picture->hotSpotX, c.hotSpotX);
        EXPECT_EQ(picture->hotSpotY, c.hotSpotY);
        // The top byte of the pixel is its opacity, so 0xFF there means fully opaque.
        EXPECT_EQ(pixelOf(*picture, c.hotSpotX, c.hotSpotY) >> 24, 0xFFu) << c.id << ": hot spot not opaque";
    }
}

TEST_F(ProgramResourceTable, LoadsFindTheProgramsOwnResourcesOnly)
{
    EXPECT_NE(LoadCursorW(program, MAKEINTRESOURCEW(IDC_ARROW_CURSOR)), nullptr);
    EXPECT_NE(LoadCursorW(program, MAKEINTRESOURCEW(IDC_HAND_CURSOR)), nullptr);
    // Two ids must give two handles; otherwise a loader returning one fixed cursor would pass the
    // checks above.
    EXPECT_NE(LoadCursorW(program, MAKEINTRESOURCEW(IDC_ARROW_CURSOR)),
              LoadCursorW(program, MAKEINTRESOURCEW(IDC_HAND_CURSOR)));
    EXPECT_EQ(LoadCursorW(program, MAKEINTRESOURCEW(IDC_ARROW_CURSOR)),
              LoadCursorW(program, MAKEINTRESOURCEW(IDC_ARROW_CURSOR)))
        << "a shared resource loads once";
    EXPECT_NE(LoadIconW(program, MAKEINTRESOURCEW(IDI_PROGRAM)), nullptr);

    // The id exists in the table, but as another kind, so a lookup has to search by kind as well
    // as by number.
    EXPECT_EQ(LoadCursorW(program, MAKEINTRESOURCEW(IDI_PROGRAM)), nullptr) << "an icon is no cursor";
    EXPECT_EQ(LoadIconW(program, MAKEINTRESOURCEW(IDC_HAND_CURSOR)), nullptr) << "a cursor is no icon";
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW_CURSOR)), nullptr) << "another module";
    // MAKEINTRESOURCEW packs a number into the pointer value, whereas this is a real pointer to
    // text.
    EXPECT_EQ(LoadCursorW(program, u"arrow"), nullptr) << "a name, not a number";

    // The arrow was loaded successfully above, so this also shows that an earlier load does not
    // answer once the table is gone. TearDown puts the table back.
    useProgramResources(nullptr);
    EXPECT_EQ(LoadCursorW(program, MAKEINTRESOURCEW(IDC_ARROW_CURSOR)), nullptr);
    EXPECT_EQ(LoadAcceleratorsW(program, MAKEINTRESOURCEW(IDR_ACCELERATORS)), nullptr);
}

} // namespace
