// What the desktop has for the layer at each poll of the queue: the GLib
// sources' turn, SDL's events, X's visibility events and the drags' steps.
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"

#include <SDL.h>
#include <glib.h>

namespace {

// The sources of the default GLib main context (the session bus's among
// them) that are ready get their turn here, on the thread that polls the
// queue: one iteration, which never waits.
void dispatchGLibSources() { g_main_context_iteration(nullptr, FALSE); }

} // namespace

void takeSystemInput()
{
    dispatchGLibSources();
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        translateEvent(event);
    pumpVisibilityEvents();
    stepCaptionDrags();
}
