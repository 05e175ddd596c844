// The effect-file parser without GL: a complete file read into parameters
// and passes, and a table of broken files, each refused with its line.

#include "platform/gfx/effect_files/effect_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using gfx::EffectDescription;
using gfx::EffectParameter;
using gfx::EffectParameterType;
using gfx::EffectPass;
using gfx::parseEffectFile;

namespace {

constexpr const char* kGoodFile = R"(// Two passes.
texture RT_Tex filter = linear address = clamp
texture Sum_Tex   // defaults
matrix matWorldViewProjection
vector color
float fInverseViewportWidth

technique blur

pass 0
state AlphaBlendEnable = TRUE
state srcblend = srcalpha
state DestBlend = InvSrcAlpha
state BlendFactor = 0x80FF0000
state ColorWriteEnable = 15
vertex
void main() { gl_Position = gfxFromClip(matWorldViewProjection * vec4(gfxPosition.xyz, 1.0)); }
end
fragment
out vec4 fragColor;
  // end is a word here, not the marker
void main() { fragColor = color; }
  end
pass 1
fragment
out vec4 fragColor;
void main() { fragColor = texture(RT_Tex, vec2(0.5)); }
end
vertex
void main() { gl_Position = gfxFromPixels(gfxPosition); }
end
)";

// Checks the parsed description field by field against kGoodFile. The size checks are ASSERTs
// because the lines after them index into the vectors; a short vector must stop the test rather
// than be read past its end.
TEST(GfxEffectParser, ReadsParametersTechniqueAndPasses)
{
    EffectDescription effect;
    std::string error;
    ASSERT_TRUE(parseEffectFile(kGoodFile, &effect, &error)) << error;

    ASSERT_EQ(5u, effect.parameters.size());
    const EffectParameter& rt = effect.parameters[0];
    EXPECT_EQ("RT_Tex", rt.name);
    EXPECT_EQ(EffectParameterType::Texture, rt.type);
    EXPECT_EQ(static_cast<DWORD>(D3DTEXF_LINEAR), rt.filter);
    EXPECT_EQ(static_cast<DWORD>(D3DTADDRESS_CLAMP), rt.address);
    // Sum_Tex names no options, only a trailing comment, so it must come out with the defaults:
    // point filtering and wrap addressing.
    EXPECT_EQ(static_cast<DWORD>(D3DTEXF_POINT), effect.parameters[1].filter);
    EXPECT_EQ(static_cast<DWORD>(D3DTADDRESS_WRAP), effect.parameters[1].address);
    EXPECT_EQ(EffectParameterType::Matrix, effect.parameters[2].type);
    EXPECT_EQ(EffectParameterType::Vector, effect.parameters[3].type);
    EXPECT_EQ(EffectParameterType::Float, effect.parameters[4].type);
    EXPECT_EQ("fInverseViewportWidth", effect.parameters[4].name);
    EXPECT_EQ("blur", effect.technique);

    ASSERT_EQ(2u, effect.passes.size());
    const EffectPass& first = effect.passes[0];
    ASSERT_EQ(5u, first.states.size());
    // States keep the order of the file, so the index is the position of the state line within the
    // pass. The names and values are matched without regard to case, as srcblend = srcalpha shows.
    EXPECT_EQ(D3DRS_ALPHABLENDENABLE, first.states[0].state);
    EXPECT_EQ(static_cast<DWORD>(TRUE), first.states[0].value);
    EXPECT_EQ(D3DRS_SRCBLEND, first.states[1].state);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_SRCALPHA), first.states[1].value);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), first.states[2].value);
    // Numbers may be hexadecimal or decimal: 0x80FF0000 here and 15 on the next line are both
    // taken as plain DWORD values.
    EXPECT_EQ(0x80FF0000u, first.states[3].value);
    EXPECT_EQ(15u, first.states[4].value);
    EXPECT_EQ(17, first.vertex.firstLine);
    EXPECT_EQ(
        "void main() { gl_Position = gfxFromClip(matWorldViewProjection * vec4(gfxPosition.xyz, 1.0)); }\n",
        first.vertex.text);
    EXPECT_EQ(20, first.fragment.firstLine);
    // The code is kept as written, with its indentation and its GLSL comments, and each line ends
    // in a newline. Only a line holding nothing but end closes the block, so the comment that
    // begins with that word stays in the text, and the indented end after it is the real marker.
    EXPECT_EQ(
        "out vec4 fragColor;\n  // end is a word here, not the marker\nvoid main() { fragColor = color; }\n",
        first.fragment.text);
    // Blocks in either order; a pass without states.
    EXPECT_TRUE(effect.passes[1].states.empty());
    EXPECT_EQ(26, effect.passes[1].fragment.firstLine);
    EXPECT_EQ(30, effect.passes[1].vertex.firstLine);
}

// Parses the same file with both kinds of line end and compares the results. Comparing the
// fragment text shows that no carriage return is left in the code, and the state count shows that
// none disturbs the lines outside it.
TEST(GfxEffectParser, WindowsLineEndsReadTheSame)
{
    std::string crlf;
    for (char c : std::string(kGoodFile)) {
        // Puts a carriage return before each newline, so every "\n" becomes "\r\n" and the number
        // of lines stays the same.
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    EffectDescription unix, windows;
    std::string error;
    ASSERT_TRUE(parseEffectFile(kGoodFile, &unix, &error));
    ASSERT_TRUE(parseEffectFile(crlf, &windows, &error)) << error;
    EXPECT_EQ(unix.passes[0].fragment.text, windows.passes[0].fragment.text);
    EXPECT_EQ(unix.passes[1].states.size(), windows.passes[1].states.size());
}

// One row of the table of refusals. The text is a std::string rather than a C string because one
// row carries a NUL byte, which would end a C string early.
struct BrokenFile {
    const char* name;
    std::string text;
    std::string error; // the whole message
};

// gtest finds this by argument lookup when it prints a parameter, so it has to stay in the
// namespace of BrokenFile. Without it a failing row would be shown as raw bytes.
void PrintTo(const BrokenFile& file, std::ostream* out) { *out << file.name; }

// One pass of code that compiles, to build broken files around.
const std::string kPass = "pass 0\nvertex\nvoid main() {}\nend\nfragment\nvoid main() {}\nend\n";

class GfxEffectParserErrors : public ::testing::TestWithParam<BrokenFile> {};

// Compares the complete message, not a part of it, so any change to the parser's wording or line
// numbers has to be made in the table as well.
TEST_P(GfxEffectParserErrors, AreRefusedWithTheirLine)
{
    EffectDescription effect;
    std::string error;
    EXPECT_FALSE(parseEffectFile(GetParam().text, &effect, &error));
    EXPECT_EQ(GetParam().error, error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GfxEffectParserErrors,
    ::testing::Values(
        BrokenFile{"UnknownParameterType", "float a\nsampler2D s\ntechnique t\n" + kPass,
                   "line 2: unknown parameter type 'sampler2D'; expected texture, matrix, vector or float"},
        BrokenFile{"ParameterWithoutName", "vector\ntechnique t\n" + kPass, "line 1: the vector has no name"},
        BrokenFile{
            "ReservedName", "float gfxScale\ntechnique t\n" + kPass,
            "line 1: 'gfxScale' cannot name a parameter: letters, digits and _, not starting with a digit, "
            "gfx or gl_"},
        BrokenFile{
            "NameNotAnIdentifier", "float 2x\ntechnique t\n" + kPass,
            "line 1: '2x' cannot name a parameter: letters, digits and _, not starting with a digit, gfx or "
            "gl_"},
        BrokenFile{"DuplicateName", "float a\nvector a\ntechnique t\n" + kPass,
                   "line 2: parameter a is declared twice"},
        BrokenFile{"UnknownTextureOption", "texture t filter = cubic\ntechnique t\n" + kPass,
                   "line 1: unknown texture option 'filter = cubic'"},
        BrokenFile{"OptionWithoutValue", "texture t address\ntechnique t\n" + kPass,
                   "line 1: expected option = value after t, found 'address'"},
        BrokenFile{"OptionOnAFloat", "float a filter = point\ntechnique t\n" + kPass,
                   "line 1: unexpected 'filter' after the name of a"},
        BrokenFile{"SeventeenTextures",
                   [] {
                       std::string s;
                       for (int i = 0; i < 17; ++i)
                           s += "texture t" + std::to_string(i) + "\n";
                       return s + "technique t\n" + kPass;
                   }(),
                   "line 17: more than 16 textures"},
        BrokenFile{"ParameterAfterTheTechnique", "technique t\nfloat a\n" + kPass,
                   "line 2: parameter after the technique: parameters come first"},
        BrokenFile{"Empty", "", "no technique"},
        BrokenFile{"NoPasses", "float a\ntechnique t\n", "technique t has no passes"},
        BrokenFile{"SecondTechnique", "technique t\ntechnique u\n" + kPass,
                   "line 2: a second technique; an effect file has one"},
        BrokenFile{"PassBeforeTheTechnique", kPass, "line 1: pass before the technique"},
        BrokenFile{"MissingPass", "technique t\n" + kPass + "pass 2\n",
                   "line 9: pass 2 where pass 1 should come: passes are numbered 0, 1, 2... in order"},
        BrokenFile{"PassWithoutANumber", "technique t\npass one\n", "line 2: expected: pass <number>"},
        BrokenFile{"PassWithoutFragmentCode", "technique t\npass 0\nvertex\nvoid main() {}\nend\n" + kPass,
                   "line 2: pass 0 has no fragment code"},
        BrokenFile{"LastPassWithoutVertexCode", "technique t\n" + kPass + "pass 1\nstate CullMode = None\n",
                   "line 9: pass 1 has no vertex code"},
        BrokenFile{"CodeWithoutEnd", "technique t\npass 0\nvertex\nvoid main() {}\n",
                   "line 3: the code that starts here has no line 'end'"},
        BrokenFile{"SecondVertexCode", "technique t\n" + kPass + "vertex\nend\n",
                   "line 9: a second vertex code in pass 0"},
        BrokenFile{"CodeOutsideAPass", "technique t\nfragment\n", "line 2: fragment code outside a pass"},
        BrokenFile{"WordsAfterTheCodeKeyword", "technique t\npass 0\nvertex {\n",
                   "line 3: the code starts on the line after 'vertex'"},
        BrokenFile{"StateOutsideAPass", "technique t\nstate CullMode = None\n",
                   "line 2: state outside a pass"},
        BrokenFile{"UnknownState", "technique t\npass 0\nstate Lighting = true\n",
                   "line 3: unknown render state 'Lighting'"},
        BrokenFile{"BadStateValue", "technique t\npass 0\nstate SrcBlend = Purple\n",
                   "line 3: bad value 'Purple' for SrcBlend"},
        BrokenFile{"NumberTooLarge", "technique t\npass 0\nstate BlendFactor = 0x1FFFFFFFF\n",
                   "line 3: bad value '0x1FFFFFFFF' for BlendFactor"},
        BrokenFile{"StateWithoutEquals", "technique t\npass 0\nstate CullMode None\n",
                   "line 3: expected: state <name> = <value>"},
        BrokenFile{"UnknownWordInAPass", "technique t\npass 0\nshader\n",
                   "line 3: unknown word 'shader'; expected pass, state, vertex or fragment"},
        BrokenFile{"NulByte", std::string("technique t\0", 12) + "\n" + kPass, "the text holds a NUL byte"}),
    [](const ::testing::TestParamInfo<BrokenFile>& row) { return row.param.name; });

} // namespace
