// Building and binding the GLSL programs of effect passes.

#include "platform/gfx/effect_files/effect_program.h"

#include "platform/gfx/fixed_function/ffp_program.h"
#include "platform/gfx/device/gl_program.h"
#include "platform/gfx/device/gl_translate.h"

#include <algorithm>

namespace gfx {

namespace {

// Assembles the GLSL text of an effect pass, links it, and hands the parameter values to GL when
// the pass draws. A build joins the version line, the caller's defines, generated declarations and
// the pass's own code into the plain program. If the fragment text mentions gl_FragCoord, sources
// for a second program are kept too, and the first bind to a target with rows from the bottom
// links it. Parameter i, location i and value i belong together, so the three lists must keep one
// order. Building and binding need the GL context current.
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

// Both stages get every parameter, read or not; one that the linked program does not use simply
// has location -1. A Float parameter named glow becomes "uniform float glow;".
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

// Declared before the file's code of a pass drawn on a target whose rows GL
// counts from the bottom, so that gl_FragCoord still counts them from the top.
const char* const kRowsFromTopFragCoord = "layout(origin_upper_left) in vec4 gl_FragCoord;\n";

std::string fileCode(const EffectCode& code)
{
    // With firstLine 12, a compiler message about the first line of the code says 12. The newline
    // ends the directive, which would otherwise swallow that line.
    return "#line " + std::to_string(code.firstLine) + "\n" + code.text;
}

} // namespace

std::string effectVertexSource(const EffectDescription& effect, const EffectPass& pass,
                               const std::string& defines)
{
    // The version line has to be first in GLSL. The defines come next, so they apply to the
    // generated declarations as well as to the file's code.
    return "#version 330 core\n" + defines + attributeDeclaration(kPositionAttribute, "vec4", "gfxPosition") +
           attributeDeclaration(kDiffuseAttribute, "vec4", "gfxDiffuse") +
           attributeDeclaration(kTexCoordAttribute, "vec2", "gfxTexCoord") + kTargetConventionsGlsl +
           parameterUniforms(effect) + fileCode(pass.vertex);
}

std::string effectFragmentSource(const EffectDescription& effect, const EffectPass& pass,
                                 const std::string& defines)
{
    // Anything appended to the defines lands ahead of all other declarations. The turned program
    // uses this to redeclare gl_FragCoord before its first use, as GLSL requires.
    return "#version 330 core\n" + defines + parameterUniforms(effect) + fileCode(pass.fragment);
}

// A sampler object overrides the wrap and filter settings of the texture on its unit, so the
// texture itself stays unchanged. The caller owns the result; GlEffect retires it in its
// destructor.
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
    const std::string vertex = effectVertexSource(effect, pass, defines);
    const std::string fragment = effectFragmentSource(effect, pass, defines);
    if (!link(plain_, effect.parameters, vertex, fragment, error))
        return false;
    // This is a plain text search, so a mention in a comment counts too and merely keeps sources
    // for a second program.
    if (pass.fragment.text.find("gl_FragCoord") != std::string::npos) {
        turnedVertex_ = vertex;
        turnedFragment_ = effectFragmentSource(effect, pass, defines + kRowsFromTopFragCoord);
    }
    return true;
}

bool EffectProgram::link(Linked& linked, const std::vector<EffectParameter>& parameters,
                         const std::string& vertexSource, const std::string& fragmentSource,
                         std::string* error)
{
    linked.program = compileAndLink(vertexSource, fragmentSource, error);
    if (linked.program == 0)
        return false;
    linked.conventions = targetConventionLocations(linked.program);
    // glUniform1i writes to the program in use, so this must come before the loop.
    glUseProgram(linked.program);
    GLint unit = 0;
    for (const EffectParameter& parameter : parameters) {
        // An entry is added even when the location is -1, which keeps the list aligned with the
        // parameters.
        linked.locations.push_back(glGetUniformLocation(linked.program, parameter.name.c_str()));
        if (parameter.type == EffectParameterType::Texture && linked.locations.back() >= 0)
            glUniform1i(linked.locations.back(), unit);
        // The unit advances for unread textures too, exactly as bind counts. For Texture, Float,
        // Texture the units are 0 and 1, even if the code ignores the first.
        unit += parameter.type == EffectParameterType::Texture ? 1 : 0;
    }
    return true;
}

// A file that declares gl_FragCoord itself cannot have it declared again:
// its pass then draws with the plain program.
const EffectProgram::Linked& EffectProgram::turned(const std::vector<EffectParameter>& parameters)
{
    // Tried at most once: the sources are emptied after the attempt, whatever its outcome.
    if (turned_.program == 0 && !turnedFragment_.empty()) {
        std::string error;
        if (!link(turned_, parameters, turnedVertex_, turnedFragment_, &error))
            turned_ = Linked{};
        // Swapping with a temporary gives the memory back as well as emptying the string.
        std::string().swap(turnedVertex_);
        std::string().swap(turnedFragment_);
    }
    return turned_.program != 0 ? turned_ : plain_;
}

void EffectProgram::retire(DeviceCore& core)
{
    core.retireProgram(plain_.program);
    core.retireProgram(turned_.program);
    plain_ = Linked{};
    turned_ = Linked{};
}

void EffectProgram::bind(const std::vector<EffectParameter>& parameters,
                         const std::vector<EffectParameterValue>& values, const TargetPlacement& placement)
{
    // Chosen before glUseProgram, because turned may link a program and leave it in use.
    const Linked& linked = placement.rowsFromBottom ? turned(parameters) : plain_;
    glUseProgram(linked.program);
    uploadTargetConventions(linked.conventions, placement);
    GLuint unit = 0;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const GLint location = linked.locations[i];
        const EffectParameterValue& value = values[i];
        switch (parameters[i].type) {
        case EffectParameterType::Texture:
            // Only textures need this check, since GL ignores uniform uploads to location -1.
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
    // The loop leaves the last texture's unit active, so unit 0 is selected again.
    glActiveTexture(GL_TEXTURE0);
}

} // namespace gfx
