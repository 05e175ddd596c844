// The framebuffer asked of SDL for OpenGL windows.
#include "platform/win/gl_window.h"

#include "platform/win/backend/backend.h"

#include <SDL.h>

void requestWindowFramebuffer()
{
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
}

bool windowAlphaIsShown() { return windowsShowAlpha(); }
