/*
 * Turns two GLSL source strings into a linked GL program, or into 0 and a readable error. Each
 * stage is compiled on its own and the link runs only when both gave a shader. Failures append to
 * the caller's string, so text already in it stays.
 */
#include "platform/gfx/device/gl_program.h"

#include <algorithm>

namespace gfx {
namespace {

// A log of GL's as a string without its terminating zero.
template <class GetLength, class GetLog>
std::string infoLog(GLuint object, GetLength getLength, GetLog getLog)
{
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // At least one byte is allocated, so a reported length of 0 still leaves a zero for the search
    // below to find, and the result is empty.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    getLog(object, length, nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

// The shader, or 0 with the compiler's log appended to *error.
GLuint compileShader(GLenum type, const std::string& source, const char* what, std::string* error)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    *error +=
        std::string(what) + " code does not compile:\n" + infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
}

} // namespace

GLuint compileAndLink(const std::string& vertexSource, const std::string& fragmentSource, std::string* error)
{
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexSource, "vertex", error);
    // Compiled even when the vertex stage failed, so one call can report the errors of both.
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource, "fragment", error);
    GLuint program = 0;
    if (vertex != 0 && fragment != 0) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            *error += "the program does not link:\n" + infoLog(program, glGetProgramiv, glGetProgramInfoLog);
            glDeleteProgram(program);
            program = 0;
        }
    }
    // A shader attached to a living program is only flagged here and goes with the program; the
    // name 0 is ignored.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

} // namespace gfx
