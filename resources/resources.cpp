#include "resources/resources.h"

// Each picture is drawn in a file of its own.
extern const PictureResource programIcon;
extern const PictureResource arrowCursor;
extern const PictureResource handCursor;

namespace {

const PictureResource* const icons[] = {&programIcon};
const PictureResource* const cursors[] = {&arrowCursor, &handCursor};

const ACCEL quitKeys[] = {
    {FVIRTKEY | FNOINVERT, VK_ESCAPE, ID_QUIT},
};

const AcceleratorResource acceleratorTables[] = {
    {IDR_ACCELERATORS, quitKeys},
};

} // namespace

const ProgramResources programResources = {icons, cursors, acceleratorTables};
