#pragma once
// The text of an effect file read into parameters and passes, without GL.
// The format, the names the layer gives GLSL code and how parameters reach
// it are described in effect_format.md beside this header.

#include "platform/gfx/d3d9_types.h"

#include <string>
#include <string_view>
#include <vector>

namespace gfx {

enum class EffectParameterType { Texture, Matrix, Vector, Float };

// Floats a parameter holds (16, 4, 1; none for a texture).
constexpr unsigned floatsOf(EffectParameterType type)
{
    return type == EffectParameterType::Matrix   ? 16
           : type == EffectParameterType::Vector ? 4
           : type == EffectParameterType::Float  ? 1
                                                 : 0;
}

// Texture units a pass can sample at once; each texture parameter has one.
constexpr unsigned kMaxEffectTextures = 16;

struct EffectParameter {
    EffectParameterType type = EffectParameterType::Float;
    std::string name;
    DWORD filter = D3DTEXF_POINT;     // textures: D3DTEXF_POINT or D3DTEXF_LINEAR
    DWORD address = D3DTADDRESS_WRAP; // textures: WRAP, CLAMP or MIRROR
};

struct EffectStateSetting {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

struct EffectCode {
    std::string text;  // the lines between the keyword and "end"
    int firstLine = 0; // line of the file where the text starts; 0 when absent
};

struct EffectPass {
    std::vector<EffectStateSetting> states; // in the order of the file
    EffectCode vertex, fragment;
};

struct EffectDescription {
    std::vector<EffectParameter> parameters; // in the order of the file
    std::string technique;
    std::vector<EffectPass> passes; // pass i at index i
};

// Reads an effect file. False when the text does not follow the format;
// *error then says on which line and why ("line 7: ...").
bool parseEffectFile(std::string_view text, EffectDescription* description, std::string* error);

} // namespace gfx
