#pragma once
// GLSL programs that stand in for the fixed-function pipeline: vertex
// transformation (pre-transformed pixels or world * view * projection) and
// stage 0's colour and alpha operations. One program per key, generated on
// first use and cached.

#include "platform/gfx/d3d9_types.h"
#include "platform/gfx/device/compiler_memory.h"
#include "platform/gfx/device/target_conventions.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace gfx {

// Zeroed, then filled: every byte takes part in the comparison.
struct FixedFunctionKey {
    std::uint8_t pretransformed = 0;
    std::uint8_t textureBound = 0;
    std::uint8_t pointSprite = 0;
    std::uint8_t colorOp = 0;
    std::uint8_t colorArg1 = 0;
    std::uint8_t colorArg2 = 0;
    std::uint8_t alphaOp = 0;
    std::uint8_t alphaArg1 = 0;
    std::uint8_t alphaArg2 = 0;

    using Bytes = std::array<std::uint8_t, 9>;
    Bytes bytes() const;
};

// Fixed attribute locations shared by every program.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kDiffuseAttribute = 1;
constexpr GLuint kTexCoordAttribute = 2;

std::string fixedFunctionVertexSource(const FixedFunctionKey& key);
std::string fixedFunctionFragmentSource(const FixedFunctionKey& key);

struct FixedFunctionProgram {
    GLuint program = 0;
    GLint worldViewProjection = -1;
    TargetConventionLocations conventions;
    GLint pointSize = -1;
    GLint textureFactor = -1;
    GLint stageTexture = -1;
};

// Keys whose stage reads the same (CURRENT and DIFFUSE are one at stage 0,
// arguments an operation ignores) share one program: each linked program
// costs the driver a few hundred kilobytes.
class FixedFunctionPrograms {
public:
    // The program of a key; program 0 when it does not compile (logged once).
    // A new program is reported to the compiler.
    const FixedFunctionProgram& get(const FixedFunctionKey& key, CompilerMemory& compiler);
    // Deletes every program; the context must be current.
    void destroy();

private:
    std::map<FixedFunctionKey::Bytes, FixedFunctionProgram> programs_;
    std::map<std::string, FixedFunctionProgram> bySource_; // vertex then fragment source
};

} // namespace gfx
