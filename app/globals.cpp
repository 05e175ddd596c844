// The program-wide objects, defined in one place so that they are built in
// this order before main runs and destroyed in reverse after it returns: the
// log first and last.
#include "app/debug_console.h"
#include "app/render_mutex.h"
#include "archive/resource_manager.h"

namespace {
DebugConsole console;
ResourceManager resources;
} // namespace

boost::mutex RenderMutex;

DebugConsole& DebugConsole::instance() { return console; }
ResourceManager* ResourceManager::instance() { return &resources; }
