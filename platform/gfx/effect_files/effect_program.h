#pragma once
// The GLSL programs of an effect's passes: the layer's declarations put
// before the file's code (effect_format.md lists them), compiling and
// linking, and handing the parameters to GL at draw time.

#include "platform/gfx/device/device_core.h"
#include "platform/gfx/effect_files/effect_file.h"
#include "platform/gfx/device/gfx_textures.h"
#include "platform/gfx/device/ref_counted.h"
#include "platform/gfx/device/target_conventions.h"

#include <epoxy/gl.h>

#include <array>
#include <string>
#include <vector>

namespace gfx {

// What a parameter holds, and the GL sampler of a texture parameter.
struct EffectParameterValue {
    std::array<float, 16> floats{}; // a matrix as the caller gave it, row by row
    Ref<Texture> texture;
    GLuint sampler = 0;
};

// The whole text GL compiles for a pass: `defines` ("#define" lines) and the
// layer's declarations, then the file's code under its own line numbers.
std::string effectVertexSource(const EffectDescription& effect, const EffectPass& pass,
                               const std::string& defines);
std::string effectFragmentSource(const EffectDescription& effect, const EffectPass& pass,
                                 const std::string& defines);

// A GL sampler with the texture parameter's filter and addressing; the
// context must be current.
GLuint makeEffectSampler(const EffectParameter& parameter);

class EffectProgram {
public:
    // Compiles and links the pass; false with the compiler's or linker's
    // messages in *error. The context must be current.
    bool build(const EffectDescription& effect, const EffectPass& pass, const std::string& defines,
               std::string* error);
    // Hands the programs to the core for deletion.
    void retire(DeviceCore& core);
    // Uses the program and uploads the viewport's conventions and every
    // parameter the code reads; texture parameter k is bound to unit k.
    // Device lock and context held.
    void bind(const std::vector<EffectParameter>& parameters, const std::vector<EffectParameterValue>& values,
              const TargetPlacement& placement);

private:
    struct Linked {
        GLuint program = 0;
        TargetConventionLocations conventions;
        std::vector<GLint> locations; // one per parameter; -1 where the code does not read it
    };
    static bool link(Linked& linked, const std::vector<EffectParameter>& parameters,
                     const std::string& vertexSource, const std::string& fragmentSource, std::string* error);
    const Linked& turned(const std::vector<EffectParameter>& parameters);

    Linked plain_;
    // A pass that reads gl_FragCoord draws on a target whose rows GL counts
    // from the bottom (the window's framebuffer) with a program of its own
    // that counts them from the top, made at its first such draw.
    Linked turned_;
    std::string turnedVertex_, turnedFragment_; // its sources until then; empty for other passes
};

} // namespace gfx
