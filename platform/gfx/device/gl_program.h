#pragma once
// Compiling and linking a GLSL program of a vertex and a fragment stage: the
// one place that does it, for the fixed-function programs and the effect
// passes alike. Expects the device lock and the context.

#include <epoxy/gl.h>

#include <string>

namespace gfx {

// The linked program, or 0 with what went wrong appended to *error: "vertex
// code does not compile:" or "fragment code does not compile:" with the
// compiler's log, or "the program does not link:" with the linker's.
GLuint compileAndLink(const std::string& vertexSource, const std::string& fragmentSource, std::string* error);

} // namespace gfx
