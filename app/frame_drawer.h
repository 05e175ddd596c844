#pragma once
// What the render thread draws (app/render_thread.h). Both run on the render
// thread, under RenderMutex.

class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;

    // Before the frame's scene begins, t seconds on the timeline; hidden
    // when no part of the window can be seen.
    virtual void update(double t, bool hidden) = 0;
    // The frame's scene and its Present; not called for a hidden frame.
    virtual void render() = 0;
};
