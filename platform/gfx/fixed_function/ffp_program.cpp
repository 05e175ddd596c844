// Generation of the fixed-function stand-in programs.

#include "platform/gfx/fixed_function/ffp_program.h"

#include "platform/gfx/device/gl_program.h"

#include <cstdio>
#include <cstring>

namespace gfx {

// Writes GLSL that stands in for the fixed-function transform and texture stage 0, and caches the
// linked programs. A lookup packs the key into raw bytes, so two keys match only when every byte
// agrees. On a miss both sources are generated and looked up by their text, and only new text is
// compiled. Keys that produce the same text thus share one GL program. Building and destroying
// need the GL context current.
FixedFunctionKey::Bytes FixedFunctionKey::bytes() const
{
    static_assert(sizeof(FixedFunctionKey) == sizeof(Bytes));
    Bytes value;
    std::memcpy(value.data(), this, sizeof *this);
    return value;
}

namespace {

// One argument of stage 0. CURRENT at stage 0 is the vertex colour; a
// missing texture reads as opaque white.
std::string argumentSource(DWORD argument)
{
    std::string source;
    // The mask leaves only the source selector; the modifier bits are applied afterwards.
    switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
    case D3DTA_CURRENT: source = "diffuse"; break;
    case D3DTA_TEXTURE: source = "texel"; break;
    case D3DTA_TFACTOR: source = "textureFactor"; break;
    case D3DTA_CONSTANT: source = "vec4(1.0)"; break;
    default: source = "vec4(0.0)"; break; // specular and temp are never written
    }
    // Replication comes before the complement, so a texture argument with both flags becomes
    // (vec4(1.0) - vec4((texel).a)), one minus its alpha.
    if (argument & D3DTA_ALPHAREPLICATE)
        source = "vec4((" + source + ").a)";
    if (argument & D3DTA_COMPLEMENT)
        source = "(vec4(1.0) - " + source + ")";
    return source;
}

// One operation on two arguments, as a vec4 expression.
std::string operationSource(DWORD operation, DWORD arg1, DWORD arg2)
{
    const std::string a = argumentSource(arg1);
    const std::string b = argumentSource(arg2);
    switch (operation) {
    case D3DTOP_SELECTARG1: return a;
    case D3DTOP_SELECTARG2: return b;
    // Not clamped, as a product of two values between 0 and 1 stays in that range. It has no outer
    // parentheses either, so the caller must add them before taking .rgb or .a.
    case D3DTOP_MODULATE: return a + " * " + b;
    case D3DTOP_MODULATE2X: return "clamp(2.0 * " + a + " * " + b + ", 0.0, 1.0)";
    // Inputs 0.5 and 0.75 give 4 * 0.375 = 1.5, clamped to 1.
    case D3DTOP_MODULATE4X: return "clamp(4.0 * " + a + " * " + b + ", 0.0, 1.0)";
    case D3DTOP_ADD: return "clamp(" + a + " + " + b + ", 0.0, 1.0)";
    // The 0.5 offset lets an argument darken as well as brighten: 0.75 with 0.25 gives 0.5, and
    // 0.75 with 0.5 stays 0.75.
    case D3DTOP_ADDSIGNED: return "clamp(" + a + " + " + b + " - 0.5, 0.0, 1.0)";
    case D3DTOP_ADDSIGNED2X: return "clamp(2.0 * (" + a + " + " + b + " - 0.5), 0.0, 1.0)";
    case D3DTOP_SUBTRACT: return "clamp(" + a + " - " + b + ", 0.0, 1.0)";
    default: return "diffuse"; // DISABLE, and operations this layer does not emulate
    }
}

} // namespace

std::string fixedFunctionVertexSource(const FixedFunctionKey& key)
{
    // The shared conventions text goes ahead of main, which calls its gfxFromPixels or
    // gfxFromClip. The literal locations 0, 1 and 2 must match the attributes the draws supply.
    std::string s = std::string("#version 330 core\n") + kTargetConventionsGlsl +
                    "layout(location = 0) in vec4 inPosition;\n"
                    "layout(location = 1) in vec4 inDiffuse;\n"
                    "layout(location = 2) in vec2 inTexCoord;\n"
                    "uniform mat4 worldViewProjection;\n"
                    "uniform float pointSize;\n"
                    "out vec4 diffuse;\n"
                    "out vec2 texCoord;\n"
                    "void main() {\n";
    // Row vectors times the row-major matrix, uploaded as it is: GLSL reads
    // it transposed, so the product is written the other way.
    if (key.pretransformed)
        s += "    gl_Position = gfxFromPixels(inPosition);\n";
    else
        s += "    gl_Position = gfxFromClip(worldViewProjection * vec4(inPosition.xyz, 1.0));\n";
    // GL uses gl_PointSize only while program point size is enabled. The two outputs must keep the
    // names and types of the fragment shader's inputs.
    s += "    gl_PointSize = pointSize;\n"
         "    diffuse = inDiffuse;\n"
         "    texCoord = inTexCoord;\n"
         "}\n";
    return s;
}

std::string fixedFunctionFragmentSource(const FixedFunctionKey& key)
{
    std::string s = "#version 330 core\n"
                    "uniform sampler2D stageTexture;\n"
                    "uniform vec4 textureFactor;\n"
                    "in vec4 diffuse;\n"
                    "in vec2 texCoord;\n"
                    "out vec4 fragColor;\n"
                    "void main() {\n";
    // A point has a single texCoord for its whole area, so sprites use gl_PointCoord, which runs
    // across the point.
    if (key.textureBound)
        s += std::string("    vec4 texel = texture(stageTexture, ") +
             (key.pointSprite ? "gl_PointCoord" : "texCoord") + ");\n";
    else
        s += "    vec4 texel = vec4(1.0);\n";
    // A disabled colour operation switches off the whole stage: the alpha operation is not looked
    // at either.
    if (key.colorOp == D3DTOP_DISABLE) {
        s += "    fragColor = diffuse;\n";
    } else {
        // Colour and alpha have their own operations and arguments. MODULATE of texture and
        // diffuse yields "vec3 color = (texel * diffuse).rgb;".
        s += "    vec3 color = (" + operationSource(key.colorOp, key.colorArg1, key.colorArg2) + ").rgb;\n";
        s += "    float alpha = (" + operationSource(key.alphaOp, key.alphaArg1, key.alphaArg2) + ").a;\n";
        s += "    fragColor = vec4(color, alpha);\n";
    }
    s += "}\n";
    return s;
}

const FixedFunctionProgram& FixedFunctionPrograms::get(const FixedFunctionKey& key, CompilerMemory& compiler)
{
    const FixedFunctionKey::Bytes packed = key.bytes();
    auto found = programs_.find(packed);
    if (found != programs_.end())
        return found->second;
    const std::string vertex = fixedFunctionVertexSource(key);
    const std::string fragment = fixedFunctionFragmentSource(key);
    // Without a texture, for example, pointSprite does not affect the text, so keys that differ
    // only there meet here.
    auto same = bySource_.find(vertex + fragment);
    if (same == bySource_.end()) {
        FixedFunctionProgram entry;
        std::string error;
        entry.program = compileAndLink(vertex, fragment, &error);
        // A failed build is cached as well, with program 0. The message is printed once for that
        // text, nothing is compiled again, and callers have to expect a 0.
        if (entry.program == 0)
            std::fprintf(stderr, "gfx: fixed-function program not built: %s\n%s%s\n", error.c_str(),
                         vertex.c_str(), fragment.c_str());
        compiler.compiled();
        if (entry.program != 0) {
            entry.worldViewProjection = glGetUniformLocation(entry.program, "worldViewProjection");
            entry.conventions = targetConventionLocations(entry.program);
            entry.pointSize = glGetUniformLocation(entry.program, "pointSize");
            entry.textureFactor = glGetUniformLocation(entry.program, "textureFactor");
            entry.stageTexture = glGetUniformLocation(entry.program, "stageTexture");
        }
        same = bySource_.emplace(vertex + fragment, entry).first;
    }
    // The entry is copied under the packed key, so the next call with this key generates no text.
    return programs_.emplace(packed, same->second).first->second;
}

void FixedFunctionPrograms::destroy()
{
    // Deletes through the map by source, where each program appears once; the other map may hold
    // several copies of the same GL name.
    for (auto& [source, entry] : bySource_)
        if (entry.program != 0)
            glDeleteProgram(entry.program);
    bySource_.clear();
    programs_.clear();
}

} // namespace gfx
