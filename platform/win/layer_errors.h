#pragma once
// Errors the X server reports about the window layer's requests. Xlib's own
// handling ends the program at the first one; here each is reported in one
// line and the program goes on without what the request asked for.

// Takes one line without a line end. Without one the line goes to standard
// error.
using LayerErrorReporter = void (*)(const char* line);
void reportLayerErrorsTo(LayerErrorReporter reporter);
