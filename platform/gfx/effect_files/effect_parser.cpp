// Reading an effect file line by line: parameters, the technique, its passes
// with their states and code. Every failure names its line.

#include "platform/gfx/effect_files/effect_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <initializer_list>
#include <optional>

namespace gfx {

namespace {

// Turns the text of an effect file into an EffectDescription, stopping at the first error.
// EffectFileReader::read pulls lines from nextLine and sends each either to readCodeLine, while
// code_ points at a code block, or through wordsOf to readDirective, which picks a handler by the
// first word. Handlers add to the description and report trouble through error, which stores
// message_; read then adds the line number. The order of the file is enforced by what the
// description already holds: parameters, the technique, then passes numbered from 0, each with
// vertex and fragment code before the next begins.
struct NamedValue {
    const char* name;
    DWORD value;
};

// Selects how a state's value is read: through a table of names for the first five, as a plain
// number for Number.
enum class ValueKind { Boolean, Blend, BlendOp, Cull, Fill, Number };

// One render state a pass may set; kind ties it to the values it accepts, so SrcBlend takes the
// name of a blend but not a number.
struct StateName {
    const char* name;
    D3DRENDERSTATETYPE state;
    ValueKind kind;
};

// The render states a pass may set, under their classic names.
constexpr StateName kStates[] = {
    {"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE, ValueKind::Boolean},
    {"SrcBlend", D3DRS_SRCBLEND, ValueKind::Blend},
    {"DestBlend", D3DRS_DESTBLEND, ValueKind::Blend},
    {"BlendOp", D3DRS_BLENDOP, ValueKind::BlendOp},
    {"BlendFactor", D3DRS_BLENDFACTOR, ValueKind::Number},
    {"SeparateAlphaBlendEnable", D3DRS_SEPARATEALPHABLENDENABLE, ValueKind::Boolean},
    {"SrcBlendAlpha", D3DRS_SRCBLENDALPHA, ValueKind::Blend},
    {"DestBlendAlpha", D3DRS_DESTBLENDALPHA, ValueKind::Blend},
    {"BlendOpAlpha", D3DRS_BLENDOPALPHA, ValueKind::BlendOp},
    {"CullMode", D3DRS_CULLMODE, ValueKind::Cull},
    {"FillMode", D3DRS_FILLMODE, ValueKind::Fill},
    {"ColorWriteEnable", D3DRS_COLORWRITEENABLE, ValueKind::Number},
    {"ZEnable", D3DRS_ZENABLE, ValueKind::Boolean},
    {"ZWriteEnable", D3DRS_ZWRITEENABLE, ValueKind::Boolean},
};

// Boolean states accept just these two words; 0 and 1 are refused, since such a state is not read
// by number().
constexpr NamedValue kBooleans[] = {{"false", FALSE}, {"true", TRUE}};
constexpr NamedValue kBlends[] = {
    {"Zero", D3DBLEND_ZERO},
    {"One", D3DBLEND_ONE},
    {"SrcColor", D3DBLEND_SRCCOLOR},
    {"InvSrcColor", D3DBLEND_INVSRCCOLOR},
    {"SrcAlpha", D3DBLEND_SRCALPHA},
    {"InvSrcAlpha", D3DBLEND_INVSRCALPHA},
    {"DestAlpha", D3DBLEND_DESTALPHA},
    {"InvDestAlpha", D3DBLEND_INVDESTALPHA},
    {"DestColor", D3DBLEND_DESTCOLOR},
    {"InvDestColor", D3DBLEND_INVDESTCOLOR},
    {"SrcAlphaSat", D3DBLEND_SRCALPHASAT},
    {"BlendFactor", D3DBLEND_BLENDFACTOR},
    {"InvBlendFactor", D3DBLEND_INVBLENDFACTOR},
};
constexpr NamedValue kBlendOps[] = {{"Add", D3DBLENDOP_ADD},
                                    {"Subtract", D3DBLENDOP_SUBTRACT},
                                    {"RevSubtract", D3DBLENDOP_REVSUBTRACT},
                                    {"Min", D3DBLENDOP_MIN},
                                    {"Max", D3DBLENDOP_MAX}};
constexpr NamedValue kCullModes[] = {{"None", D3DCULL_NONE}, {"CW", D3DCULL_CW}, {"CCW", D3DCULL_CCW}};
constexpr NamedValue kFillModes[] = {
    {"Point", D3DFILL_POINT}, {"Wireframe", D3DFILL_WIREFRAME}, {"Solid", D3DFILL_SOLID}};
constexpr NamedValue kFilters[] = {{"point", D3DTEXF_POINT}, {"linear", D3DTEXF_LINEAR}};
constexpr NamedValue kAddresses[] = {
    {"wrap", D3DTADDRESS_WRAP}, {"clamp", D3DTADDRESS_CLAMP}, {"mirror", D3DTADDRESS_MIRROR}};

struct ParameterKeyword {
    const char* word;
    EffectParameterType type;
};
constexpr ParameterKeyword kParameterTypes[] = {{"texture", EffectParameterType::Texture},
                                                {"matrix", EffectParameterType::Matrix},
                                                {"vector", EffectParameterType::Vector},
                                                {"float", EffectParameterType::Float}};

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    // std::equal gets no end for b, so the sizes have to be compared first.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char above 127 may be.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Takes the array by reference so that its length N is deduced and the loop covers the whole
// table; an unlisted word gives nullopt, which the callers turn into an error message.
template <std::size_t N> std::optional<DWORD> lookUp(const NamedValue (&table)[N], std::string_view word)
{
    for (const NamedValue& entry : table)
        if (sameIgnoringCase(entry.name, word))
            return entry.value;
    return std::nullopt;
}

// A decimal or 0x-prefixed hexadecimal 32-bit number.
std::optional<DWORD> number(std::string_view word)
{
    int base = 10;
    // The prefix counts only with something after it: 0xF becomes F in base 16, or 15, while a
    // bare 0x stays in base 10, stops at the x and is refused. A leading zero means nothing, so
    // 010 is ten.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    DWORD value = 0;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    // The whole word has to be used up, which refuses 12ab; a sign or a value beyond DWORD's range
    // is refused too.
    if (status != std::errc() || end != word.data() + word.size() || word.empty())
        return std::nullopt;
    return value;
}

std::optional<DWORD> stateValue(ValueKind kind, std::string_view word)
{
    switch (kind) {
    case ValueKind::Boolean: return lookUp(kBooleans, word);
    case ValueKind::Blend: return lookUp(kBlends, word);
    case ValueKind::BlendOp: return lookUp(kBlendOps, word);
    case ValueKind::Cull: return lookUp(kCullModes, word);
    case ValueKind::Fill: return lookUp(kFillModes, word);
    case ValueKind::Number: return number(word);
    }
    return std::nullopt;
}

bool isIdentifier(std::string_view word)
{
    if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0])))
        return false;
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Names the layer or GLSL keeps for itself.
bool isReserved(std::string_view name) { return name.substr(0, 3) == "gfx" || name.substr(0, 3) == "gl_"; }

// Words of a directive line: runs of characters other than blanks, with
// "=" a word of its own; a "//" ends the line.
std::vector<std::string_view> wordsOf(std::string_view line)
{
    // The words are views into the line, and so into the caller's text; names and code that
    // outlive the parse are copied into a std::string.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    // The last branch starts on a character that is none of its own stop conditions, so it takes
    // at least one and the loop moves on. For example, "state SrcBlend=One // x" gives state,
    // SrcBlend, = and One.
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (line.compare(i, 2, "//") == 0) {
            break;
        } else if (c == '=') {
            words.push_back(line.substr(i, 1));
            ++i;
        } else {
            const std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '=' &&
                   line.compare(i, 2, "//") != 0)
                ++i;
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

std::string_view trimmed(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = line.find_last_not_of(" \t");
    return line.substr(first, last - first + 1);
}

std::string quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

// Reads the file one line at a time; the first error stops it.
class EffectFileReader {
public:
    EffectFileReader(std::string_view text, EffectDescription* description)
        : text_(text), description_(*description)
    {}

    bool read(std::string* error)
    {
        if (text_.find('\0') != std::string_view::npos)
            return fail(error, 0, "the text holds a NUL byte");
        while (nextLine()) {
            // Inside a code block a line is not split into words, so GLSL that looks like a
            // directive or holds // is kept as it stands.
            if (code_ != nullptr) {
                readCodeLine();
                continue;
            }
            const std::vector<std::string_view> words = wordsOf(line_);
            if (!words.empty() && !readDirective(words))
                return fail(error, lineNumber_, message_);
        }
        // firstLine is the line after the keyword, so one less names the keyword's own line.
        if (code_ != nullptr)
            return fail(error, code_->firstLine - 1, "the code that starts here has no line 'end'");
        // The last pass has no following pass line to trigger its check, so that is done here.
        if (!finishPass())
            return fail(error, lineNumber_, message_);
        if (description_.technique.empty())
            return fail(error, 0, "no technique");
        if (description_.passes.empty())
            return fail(error, 0, "technique " + description_.technique + " has no passes");
        return true;
    }

private:
    bool nextLine()
    {
        // position_ ends up one past the end of the text after the last line. Text that ends in a
        // newline therefore yields one more, empty line: for an "a" and a newline position_ goes
        // 0, 2, 3.
        if (position_ > text_.size())
            return false;
        std::size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos)
            end = text_.size();
        line_ = text_.substr(position_, end - position_);
        if (!line_.empty() && line_.back() == '\r')
            line_.remove_suffix(1);
        position_ = end + 1;
        ++lineNumber_;
        return true;
    }

    void readCodeLine()
    {
        // Only blanks may surround the word; "end // done" is taken as code.
        if (trimmed(line_) == "end") {
            code_ = nullptr;
            return;
        }
        // Blank lines are added too, so line n of the text, counting from 0, is line firstLine + n
        // of the file.
        code_->text.append(line_);
        code_->text.push_back('\n');
    }

    bool readDirective(const std::vector<std::string_view>& words)
    {
        // Keywords are compared exactly, unlike the names of states and of their values, which
        // ignore case.
        const std::string_view keyword = words[0];
        if (keyword == "technique")
            return readTechnique(words);
        if (keyword == "pass")
            return readPass(words);
        if (keyword == "state")
            return readState(words);
        if (keyword == "vertex" || keyword == "fragment")
            return startCode(words);
        // Until the technique is named, a word not handled above has to be a parameter type;
        // afterwards the types are recognised just to give a clearer message.
        if (description_.technique.empty())
            return readParameter(words);
        if (std::any_of(std::begin(kParameterTypes), std::end(kParameterTypes),
                        [&](const ParameterKeyword& k) { return keyword == k.word; }))
            return error("parameter after the technique: parameters come first");
        return error("unknown word " + quoted(keyword) + "; expected pass, state, vertex or fragment");
    }

    bool readParameter(const std::vector<std::string_view>& words)
    {
        const auto* keyword = std::find_if(std::begin(kParameterTypes), std::end(kParameterTypes),
                                           [&](const ParameterKeyword& k) { return words[0] == k.word; });
        if (keyword == std::end(kParameterTypes))
            return error("unknown parameter type " + quoted(words[0]) +
                         "; expected texture, matrix, vector or float");
        if (words.size() < 2)
            return error("the " + std::string(words[0]) + " has no name");
        EffectParameter parameter;
        parameter.type = keyword->type;
        parameter.name = std::string(words[1]);
        if (!isIdentifier(parameter.name) || isReserved(parameter.name))
            return error(
                quoted(parameter.name) +
                " cannot name a parameter: letters, digits and _, not starting with a digit, gfx or gl_");
        for (const EffectParameter& other : description_.parameters)
            if (other.name == parameter.name)
                return error("parameter " + parameter.name + " is declared twice");
        if (!readTextureOptions(words, &parameter))
            return false;
        // Counted before the new parameter is added: with 16 textures in the list the next one is
        // refused.
        if (parameter.type == EffectParameterType::Texture &&
            std::count_if(description_.parameters.begin(), description_.parameters.end(), [](const auto& p) {
                return p.type == EffectParameterType::Texture;
            }) == kMaxEffectTextures)
            return error("more than " + std::to_string(kMaxEffectTextures) + " textures");
        description_.parameters.push_back(parameter);
        return true;
    }

    // After a texture's name: "filter = point|linear", "address = wrap|clamp|mirror".
    bool readTextureOptions(const std::vector<std::string_view>& words, EffectParameter* parameter)
    {
        std::size_t i = 2;
        if (parameter->type != EffectParameterType::Texture && words.size() > i)
            return error("unexpected " + quoted(words[i]) + " after the name of " + parameter->name);
        // Options take three words each, from index 2 on. "texture t filter = linear" has five
        // words and passes one round; without the value there are four, i + 2 is 4, and the line
        // is refused.
        for (; i < words.size(); i += 3) {
            if (i + 2 >= words.size() || words[i + 1] != "=")
                return error("expected option = value after " + parameter->name + ", found " +
                             quoted(words[i]));
            std::optional<DWORD> value;
            // The lookup sits inside the condition, so a known option with a bad value ends in the
            // same error as an unknown option. An option given twice keeps the last value.
            if (words[i] == "filter" && (value = lookUp(kFilters, words[i + 2])))
                parameter->filter = *value;
            else if (words[i] == "address" && (value = lookUp(kAddresses, words[i + 2])))
                parameter->address = *value;
            else
                return error("unknown texture option " +
                             quoted(std::string(words[i]) + " = " + std::string(words[i + 2])));
        }
        return true;
    }

    bool readTechnique(const std::vector<std::string_view>& words)
    {
        if (!description_.technique.empty())
            return error("a second technique; an effect file has one");
        if (words.size() != 2 || !isIdentifier(words[1]))
            return error("expected: technique <name>");
        description_.technique = std::string(words[1]);
        return true;
    }

    bool readPass(const std::vector<std::string_view>& words)
    {
        if (description_.technique.empty())
            return error("pass before the technique");
        // Done before the new pass is added, while passes.back() is still the earlier one; a
        // failure here is reported on that pass's line.
        if (!finishPass())
            return false;
        const std::optional<DWORD> passNumber = words.size() == 2 ? number(words[1]) : std::nullopt;
        if (!passNumber)
            return error("expected: pass <number>");
        // The count of passes read so far is the number due next, which keeps pass i at index i.
        const std::size_t expected = description_.passes.size();
        if (*passNumber != expected)
            return error("pass " + std::string(words[1]) + " where pass " + std::to_string(expected) +
                         " should come: passes are numbered 0, 1, 2... in order");
        description_.passes.emplace_back();
        passLine_ = lineNumber_;
        return true;
    }

    bool readState(const std::vector<std::string_view>& words)
    {
        if (description_.passes.empty())
            return error("state outside a pass");
        if (words.size() != 4 || words[2] != "=")
            return error("expected: state <name> = <value>");
        const auto* entry = std::find_if(std::begin(kStates), std::end(kStates), [&](const StateName& s) {
            return sameIgnoringCase(s.name, words[1]);
        });
        if (entry == std::end(kStates))
            return error("unknown render state " + quoted(words[1]));
        const std::optional<DWORD> value = stateValue(entry->kind, words[3]);
        if (!value)
            return error("bad value " + quoted(words[3]) + " for " + entry->name);
        // A state set twice in a pass is kept twice, in file order.
        description_.passes.back().states.push_back({entry->state, *value});
        return true;
    }

    bool startCode(const std::vector<std::string_view>& words)
    {
        if (description_.passes.empty())
            return error(std::string(words[0]) + " code outside a pass");
        if (words.size() != 1)
            return error("the code starts on the line after " + quoted(words[0]));
        EffectPass& pass = description_.passes.back();
        EffectCode* code = words[0] == "vertex" ? &pass.vertex : &pass.fragment;
        // firstLine is at least 2 once set, so 0 is free to mean absent; a block with no lines in
        // it still counts as present.
        if (code->firstLine != 0)
            return error("a second " + std::string(words[0]) + " code in pass " +
                         std::to_string(description_.passes.size() - 1));
        // The pointer into passes stays valid because no directive, and so no new pass, is read
        // until readCodeLine clears it.
        code_ = code;
        code_->firstLine = lineNumber_ + 1;
        return true;
    }

    // Checks that the pass just read has both programs.
    bool finishPass()
    {
        if (description_.passes.empty())
            return true;
        const EffectPass& pass = description_.passes.back();
        const char* missing = pass.vertex.firstLine == 0     ? "vertex"
                              : pass.fragment.firstLine == 0 ? "fragment"
                                                             : nullptr;
        if (missing == nullptr)
            return true;
        // read reports lineNumber_, so it is set back to the line of the incomplete pass instead
        // of the one where the lack was noticed. Reading stops on this error, so the lost count is
        // not needed again.
        lineNumber_ = passLine_;
        return error("pass " + std::to_string(description_.passes.size() - 1) + " has no " + missing +
                     " code");
    }

    bool error(std::string message)
    {
        message_ = std::move(message);
        return false;
    }

    static bool fail(std::string* error, int line, const std::string& message)
    {
        if (error != nullptr)
            *error = line > 0 ? "line " + std::to_string(line) + ": " + message : message;
        return false;
    }

    std::string_view text_;
    EffectDescription& description_;
    std::size_t position_ = 0;
    std::string_view line_;
    int lineNumber_ = 0;
    int passLine_ = 0;
    EffectCode* code_ = nullptr; // the code being read, until its "end"
    std::string message_;
};

} // namespace

bool parseEffectFile(std::string_view text, EffectDescription* description, std::string* error)
{
    // Reading into a local leaves *description untouched on failure. With a null description the
    // text is just checked.
    EffectDescription read;
    if (!EffectFileReader(text, &read).read(error))
        return false;
    if (description != nullptr)
        *description = std::move(read);
    return true;
}

} // namespace gfx
