// libFuzzer entry for the effect-file parser (built with LUMNIKA_FUZZ): any
// bytes are read or refused with a message, never read outside the text, and
// what is read assembles into GLSL sources.

#include "platform/gfx/effect_files/effect_file.h"
#include "platform/gfx/effect_files/effect_program.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gfx::EffectDescription effect;
    std::string error;
    if (!gfx::parseEffectFile(std::string_view(reinterpret_cast<const char*>(data), size), &effect, &error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    if (effect.passes.empty() || effect.technique.empty())
        __builtin_trap();
    for (const gfx::EffectPass& pass : effect.passes) {
        if (pass.vertex.firstLine <= 0 || pass.fragment.firstLine <= 0)
            __builtin_trap();
        if (gfx::effectVertexSource(effect, pass, "").empty() ||
            gfx::effectFragmentSource(effect, pass, "").empty())
            __builtin_trap();
    }
    return 0;
}
