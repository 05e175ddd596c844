// The program-wide objects are built before main runs, in this order, and
// destroyed in reverse after it returns: the log first and last. Each lives
// in its own floor and is made at its first use; touching them here, in one
// place, fixes the order.
#include "base/system_caps.h"
#include "archive/resource_manager.h"
#include "base/debug_console.h"
#include "base/render_mutex.h"
#include "effects/timeline.h"

namespace {

bool buildProgramWideObjects()
{
    DebugConsole::instance();
    Timeline::instance();
    ResourceManager::instance();
    SystemCaps::instance();
    return true;
}

const bool built = buildProgramWideObjects();

} // namespace
