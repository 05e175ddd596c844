// A Wayland surface's input region: the window's shape, so that presses
// outside the outline go to whatever lies beneath. Regions are made by the
// compositor object, which SDL keeps to itself: the layer binds its own,
// once, on a queue of its own so SDL's events are left alone.
#include "platform/win/backend/backend.h"
#include "platform/win/window_handle.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cstring>

namespace {

void noteCompositor(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* compositor = static_cast<wl_compositor**>(data);
    if (*compositor == nullptr && std::strcmp(interface, wl_compositor_interface.name) == 0)
        *compositor =
            static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
}

void ignoreRemoval(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener{noteCompositor, ignoreRemoval};

wl_compositor* bindCompositor(wl_display* display)
{
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_compositor* compositor = nullptr;
    wl_registry_add_listener(registry, &registryListener, &compositor);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    // The compositor object sends no events; it leaves the private queue.
    if (compositor != nullptr)
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(compositor), nullptr);
    wl_event_queue_destroy(queue);
    return compositor;
}

wl_compositor* compositorOf(wl_display* display)
{
    static wl_display* boundOn = nullptr;
    static wl_compositor* compositor = nullptr;
    if (boundOn != display) {
        compositor = bindCompositor(display);
        boundOn = display;
    }
    return compositor;
}

} // namespace

bool setInputRegion(HWND window, const std::vector<RECT>* rectangles)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || window->sdl == nullptr || !SDL_GetWindowWMInfo(window->sdl, &info) ||
        info.subsystem != SDL_SYSWM_WAYLAND)
        return false;
    wl_compositor* compositor = compositorOf(info.info.wl.display);
    if (compositor == nullptr)
        return false;
    // Null takes the region away: the whole surface takes input again.
    wl_region* region = nullptr;
    if (rectangles != nullptr) {
        region = wl_compositor_create_region(compositor);
        for (const RECT& r : *rectangles)
            wl_region_add(region, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // The region comes into force with the surface's next frame.
    wl_surface_set_input_region(info.info.wl.surface, region);
    if (region != nullptr)
        wl_region_destroy(region);
    return true;
}
