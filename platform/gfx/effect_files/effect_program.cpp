// Building and binding the GLSL programs of effect passes.

#include "platform/gfx/effect_files/effect_program.h"

#include "platform/gfx/fixed_function/ffp_program.h"
#include "platform/gfx/device/gl_program.h"
#include "platform/gfx/device/gl_translate.h"

#include <algorithm>

namespace gfx {

namespace {

const char* glslTypeOf(EffectParameterType type)
{
    switch (type) {
    case EffectParameterType::Texture: return "sampler2D";
    case EffectParameterType::Matrix: return "mat4";
    case EffectParameterType::Vector: return "vec4";
    case EffectParameterType::Float: return "float";
    }
    return "float";
}

std::string parameterUniforms(const EffectDescription& effect)
{
    std::string s;
    for (const EffectParameter& parameter : effect.parameters)
        s += std::string("uniform ") + glslTypeOf(parameter.type) + " " + parameter.name + ";\n";
    return s;
}

std::string attributeDeclaration(GLuint location, const char* type, const char* name)
{
    return "layout(location = " + std::to_string(location) + ") in " + type + " " + name + ";\n";
}

std::string fileCode(const EffectCode& code)
{
    return "#line " + std::to_string(code.firstLine) + "\n" + code.text;
}

} // namespace

std::string effectVertexSource(const EffectDescription& effect, const EffectPass& pass,
                               const std::string& defines)
{
    return "#version 330 core\n" + defines + attributeDeclaration(kPositionAttribute, "vec4", "gfxPosition") +
           attributeDeclaration(kDiffuseAttribute, "vec4", "gfxDiffuse") +
           attributeDeclaration(kTexCoordAttribute, "vec2", "gfxTexCoord") + kTargetConventionsGlsl +
           parameterUniforms(effect) + fileCode(pass.vertex);
}

std::string effectFragmentSource(const EffectDescription& effect, const EffectPass& pass,
                                 const std::string& defines)
{
    return "#version 330 core\n" + defines + parameterUniforms(effect) + fileCode(pass.fragment);
}

GLuint makeEffectSampler(const EffectParameter& parameter)
{
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, glAddressModeOf(parameter.address));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, glAddressModeOf(parameter.address));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, glMagFilterOf(parameter.filter));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, glMinFilterOf(parameter.filter, D3DTEXF_NONE));
    return sampler;
}

bool EffectProgram::build(const EffectDescription& effect, const EffectPass& pass, const std::string& defines,
                          std::string* error)
{
    program_ = compileAndLink(effectVertexSource(effect, pass, defines),
                              effectFragmentSource(effect, pass, defines), error);
    if (program_ == 0)
        return false;

    conventions_ = targetConventionLocations(program_);
    glUseProgram(program_);
    GLint unit = 0;
    for (const EffectParameter& parameter : effect.parameters) {
        locations_.push_back(glGetUniformLocation(program_, parameter.name.c_str()));
        if (parameter.type == EffectParameterType::Texture && locations_.back() >= 0)
            glUniform1i(locations_.back(), unit);
        unit += parameter.type == EffectParameterType::Texture ? 1 : 0;
    }
    return true;
}

void EffectProgram::retire(DeviceCore& core)
{
    core.retireProgram(program_);
    program_ = 0;
}

void EffectProgram::bind(const std::vector<EffectParameter>& parameters,
                         const std::vector<EffectParameterValue>& values,
                         const TargetPlacement& placement) const
{
    glUseProgram(program_);
    uploadTargetConventions(conventions_, placement);
    GLuint unit = 0;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const GLint location = locations_[i];
        const EffectParameterValue& value = values[i];
        switch (parameters[i].type) {
        case EffectParameterType::Texture:
            if (location >= 0) {
                glActiveTexture(GL_TEXTURE0 + unit);
                if (value.texture)
                    value.texture->glTexture(); // binds it to the active unit
                else
                    glBindTexture(GL_TEXTURE_2D, 0);
                glBindSampler(unit, value.sampler);
            }
            ++unit;
            break;
        // Row by row in memory, read by GLSL column by column: uploaded
        // transposed, GLSL's M[c][r] is the caller's m[r][c].
        case EffectParameterType::Matrix:
            glUniformMatrix4fv(location, 1, GL_TRUE, value.floats.data());
            break;
        case EffectParameterType::Vector: glUniform4fv(location, 1, value.floats.data()); break;
        case EffectParameterType::Float: glUniform1f(location, value.floats[0]); break;
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

} // namespace gfx
