#pragma once
// What a window handle points at. The graphics layer needs only the SDL
// window; the message layer keeps its per-window state here as well.

struct SDL_Window;

struct HWND__ {
    SDL_Window* sdl = nullptr;
};
