#pragma once
// The alpha of the window's own pixels. Where the window has an alpha
// channel a compositor blends it with what lies beneath: outside the
// window's shape its pixels become transparent black (alpha 0), inside it
// opaque (alpha 1) with their colours unchanged, so the outline shows on a
// compositing desktop as it does through the X shape on a bare server.
// Expects the device lock and the context.

#include "platform/win/win_types.h"

#include <epoxy/gl.h>

namespace gfx {

class WindowAlpha {
public:
    // Sets the alpha of the window's framebuffer (GL's framebuffer 0, width
    // x height pixels) from the window's shape, just before it is shown. A
    // window without a shape is opaque all over; nothing happens when the
    // framebuffer has no alpha. Leaves framebuffer 0 bound for drawing,
    // blending, the colour mask and the scissor test changed, and another
    // program, vertex array, and texture and sampler on unit 0.
    void apply(HWND window, GLsizei width, GLsizei height);
    void release();

private:
    bool prepare();
    void uploadMask(HWND window, GLsizei width, GLsizei height);

    bool checked_ = false, hasAlpha_ = false;
    GLuint program_ = 0, vertexArray_ = 0, mask_ = 0;
    unsigned shapeSerial_ = 0;
    GLsizei maskWidth_ = 0, maskHeight_ = 0;
};

} // namespace gfx
