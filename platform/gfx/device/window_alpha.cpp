/*
 * Draws one triangle over the window's framebuffer, whose blending clears the pixels outside the
 * window's shape and writes the shape into alpha. apply binds framebuffer 0, lets prepare test for
 * usable alpha and build the program, has uploadMask refresh a mask of one byte per window pixel
 * when the shape or size has changed, then draws. The order matters: prepare queries the
 * framebuffer bound for drawing, and uploadMask fills the texture bound at that moment.
 */
#include "platform/gfx/device/window_alpha.h"

#include "platform/gfx/device/gl_program.h"
#include "platform/win/gl_window.h"
#include "platform/win/window_handle.h"
#include "platform/win/shape_for_graphics.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace gfx {

namespace {

// One triangle that covers the whole framebuffer, made from the vertex's number.
constexpr const char* kVertexSource = R"(#version 330 core
void main()
{
    vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// The shape's texture holds the window's rows top first.
constexpr const char* kFragmentSource = R"(#version 330 core
uniform sampler2D shape;
uniform vec2 size;
out vec4 colour;
void main()
{
    vec2 at = vec2(gl_FragCoord.x / size.x, 1.0 - gl_FragCoord.y / size.y);
    colour = vec4(0.0, 0.0, 0.0, texture(shape, at).r);
}
)";

// 255 inside the shape, 0 outside; a window without a shape is all inside.
std::vector<GLubyte> shapePixels(HWND window, GLsizei width, GLsizei height)
{
    const std::optional<std::vector<RECT>> rectangles = windowShapeRectangles(window);
    // No shape at all gives 255 everywhere, while a shape with no rectangles gives 0 everywhere.
    std::vector<GLubyte> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                rectangles ? 0 : 255);
    if (!rectangles)
        return pixels;
    // Rectangles are clipped to the window: with width 8, one from -5 to 10 fills columns 0 to 7.
    // Overlaps just write 255 again.
    for (const RECT& r : *rectangles)
        for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, height); ++y)
            for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, width); ++x)
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] = 255;
    return pixels;
}

} // namespace

bool WindowAlpha::prepare()
{
    // The answer is remembered, failure included, so a program that did not link costs one attempt
    // and one message rather than one per frame.
    if (checked_)
        return hasAlpha_ && program_ != 0;
    checked_ = true;
    GLint alphaBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_BACK_LEFT,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
    // Every window's framebuffer has alpha, as it holds the back buffer; the
    // desktop sees it only under a compositor.
    hasAlpha_ = alphaBits > 0 && windowAlphaIsShown();
    if (!hasAlpha_)
        return false;
    std::string error;
    program_ = compileAndLink(kVertexSource, kFragmentSource, &error);
    if (program_ == 0) {
        std::fprintf(stderr, "gfx: the window's alpha cannot be set: %s\n", error.c_str());
        return false;
    }
    // The vertex array stays without attributes, but a core profile needs one bound to draw.
    glGenVertexArrays(1, &vertexArray_);
    glGenTextures(1, &mask_);
    glBindTexture(GL_TEXTURE_2D, mask_);
    // GL's default minifying filter expects mipmaps, and this texture has only level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void WindowAlpha::uploadMask(HWND window, GLsizei width, GLsizei height)
{
    const std::vector<GLubyte> pixels = shapePixels(window, width, height);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows are packed without padding: at an alignment of 4, a mask 5 wide would be read 8 bytes
    // per row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    maskWidth_ = width;
    maskHeight_ = height;
}

void WindowAlpha::apply(HWND window, GLsizei width, GLsizei height)
{
    if (window == nullptr || width <= 0 || height <= 0)
        return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (!prepare())
        return;
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mask_);
    // A sampler object on the unit would override the mask's own filter and wrap settings.
    glBindSampler(0, 0);
    // The shape is in window pixels, which may be fewer than the framebuffer's.
    const unsigned serial = windowShapeSerial(window);
    if (serial != shapeSerial_ || maskWidth_ != window->width || maskHeight_ != window->height) {
        uploadMask(window, window->width, window->height);
        shapeSerial_ = serial;
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, width, height);
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "shape"), 0);
    // Dividing by the framebuffer's size stretches the mask: if that is 200 wide and the window
    // 100, each texel covers two pixels across.
    glUniform2f(glGetUniformLocation(program_, "size"), static_cast<GLfloat>(width),
                static_cast<GLfloat>(height));
    // A colour mask left by earlier draws could hold back the alpha write.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Colour = framebuffer colour x shape, alpha = shape.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ZERO, GL_SRC_ALPHA, GL_ONE, GL_ZERO);
    glBindVertexArray(vertexArray_);
    // The three vertices are (-1, -1), (3, -1) and (-1, 3), so the clip square lies inside the
    // triangle.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void WindowAlpha::release()
{
    glDeleteProgram(program_);
    glDeleteTextures(1, &mask_);
    glDeleteVertexArrays(1, &vertexArray_);
    program_ = mask_ = vertexArray_ = 0;
    checked_ = false;
}

} // namespace gfx
