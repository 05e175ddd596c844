#pragma once
// What the desktop says about the size of its pixels, for a program that
// draws itself larger on a dense screen.

// The desktop's text resolution, the X resource Xft.dpi, in dots per inch;
// 0 when it is not set or not a plausible number.
int desktopTextResolution();

// The size of the desktop's pointer in pixels: XCURSOR_SIZE in the
// environment, else the X resource Xcursor.size; 0 when neither is set.
int desktopCursorSize();

// The program draws each of its pixels as `factor` x `factor` pixels of the
// screen (1 at start): from now on the screen's logical resolution
// (GetDeviceCaps with LOGPIXELSY) is given per pixel of the program, that
// many times smaller but never below the ordinary 96, so text sized from it
// takes the same share of the program's picture as on an ordinary screen.
void setProgramPixelScale(int factor);
