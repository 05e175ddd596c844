#pragma once
// What the framebuffer of an OpenGL window holds beside its colours. SDL
// chooses a window's visual, and with it the framebuffer the driver gives
// the window, when the window is made; so this is asked before each one,
// and again before a context is made on it: eight bits of alpha and a depth
// buffer, so that the graphics layer can draw its back buffer straight on
// the window with everything its texture targets have.

// Sets SDL's attributes for the next OpenGL window or context.
void requestWindowFramebuffer();

// Whether the desktop sees the windows' alpha (a compositor blends them):
// only then does the graphics layer give the window's pixels the alpha of
// its shape. Every OpenGL window has alpha in its framebuffer either way.
bool windowAlphaIsShown();
