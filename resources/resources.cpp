#include "resources/resources.h"

// The icon is drawn in a file of its own.
extern const PictureResource programIcon;

namespace {

const PictureResource* const icons[] = {&programIcon};

const ACCEL quitKeys[] = {
    {FVIRTKEY | FNOINVERT, VK_ESCAPE, ID_QUIT},
};

const AcceleratorResource acceleratorTables[] = {
    {IDR_ACCELERATORS, quitKeys},
};

} // namespace

const ProgramResources programResources = {icons, {}, acceleratorTables};
