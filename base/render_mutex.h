#pragma once
// The one lock between the UI thread and the render thread. A frame holds it
// from start to end; the UI thread holds it around every change a frame reads.
// Not recursive: never take it while holding it.

#include <boost/thread/mutex.hpp>

extern boost::mutex RenderMutex;
