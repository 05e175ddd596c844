// The program-wide objects, defined in one place so that they are built in
// this order before main runs and destroyed in reverse after it returns: the
// log first and last.
#include "app/debug_console.h"
#include "app/render_mutex.h"
#include "app/system_caps.h"
#include "app/timeline.h"
#include "archive/resource_manager.h"

namespace {
DebugConsole console;
Timeline timeline;
ResourceManager resources;
SystemCaps systemCaps;
} // namespace

boost::mutex RenderMutex;

DebugConsole& DebugConsole::instance() { return console; }
Timeline& Timeline::instance() { return timeline; }
ResourceManager* ResourceManager::instance() { return &resources; }
SystemCaps& SystemCaps::instance() { return systemCaps; }
