/*
 * Writes the program's log and turns UTF-16 text into the UTF-8 it holds. info, warning and error
 * pass their arguments to write, which drops lines below the threshold, formats the rest and
 * appends them under a lock. The file is opened by the first line that passes, so a run with
 * nothing to say leaves an older log untouched. Each line is flushed at once, so that it has left
 * the program's buffer even if the program then dies.
 */
#include "app/debug_console.h"

#include <array>
#include <cstdio>

namespace {

#ifdef NDEBUG
constexpr const char* BuildKind = "Retail";
#else
constexpr const char* BuildKind = "Debug";
#endif

// The known prefixes are all five characters wide, so the messages line up.
const char* prefixOf(int level)
{
    switch (level) {
    case DebugConsole::LevelInfo: return "  -  ";
    case DebugConsole::LevelWarning: return "  *  ";
    case DebugConsole::LevelError: return " !!! ";
    default: return "";
    }
}

} // namespace

DebugConsole::DebugConsole(std::string logFileName) : fileName(std::move(logFileName)) {}

void DebugConsole::setLevel(int threshold) { level = threshold; }

// A macro and not a function, because va_start must stand in the variadic function itself. The
// last line has no semicolon; the place of use supplies it.
#define DEBUG_CONSOLE_FORWARD(levelValue)          \
    va_list arguments;                             \
    va_start(arguments, format);                   \
    write(levelValue, format, arguments);          \
    va_end(arguments)

void DebugConsole::info(const char* format, ...) { DEBUG_CONSOLE_FORWARD(LevelInfo); }
void DebugConsole::warning(const char* format, ...) { DEBUG_CONSOLE_FORWARD(LevelWarning); }
void DebugConsole::error(const char* format, ...) { DEBUG_CONSOLE_FORWARD(LevelError); }

#undef DEBUG_CONSOLE_FORWARD

void DebugConsole::write(int lineLevel, const char* format, va_list arguments)
{
    // A line at exactly the threshold is written.
    if (lineLevel < level)
        return;
    // One more than the limit for the closing zero; vsnprintf cuts a longer message to fit.
    std::array<char, MessageLimit + 1> message;
    std::vsnprintf(message.data(), message.size(), format, arguments);

    // Guards the file and headerWritten, so lines from different threads do not mix and the header
    // is written once. Formatting is done before, outside the lock.
    std::lock_guard<std::mutex> guard(lock);
    if (!headerWritten)
        writeHeader();
    file << prefixOf(lineLevel) << message.data() << '\n';
    file.flush();
}

// Day before month, without leading zeros: tm_mday 7, tm_mon 2 and tm_year 106 give "7/3/2006", as
// months count from 0 and years from 1900.
std::string DebugConsole::formatTime(const std::tm& time)
{
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    char text[64];
    std::snprintf(text, sizeof text, "%s %d/%d/%d %d:%d:%d", weekdays[time.tm_wday % 7], time.tm_mday,
                  time.tm_mon + 1, time.tm_year + 1900, time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

// Called with the lock held, so it must write to the file directly: going through write would lock
// the same mutex again.
void DebugConsole::writeHeader()
{
    headerWritten = true;
    file.open(fileName, std::ios::out | std::ios::trunc);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string lines[] = {
        "",
        "     Dravik debug console",
        "     Created at " + formatTime(local),
        std::string("     Build type: [") + "Linux" + " for " + BuildKind + "]",
        "     =======================================",
        "",
    };
    for (const std::string& line : lines) {
        file << line << '\n';
        file.flush();
    }
}

std::string toAnsi(const std::u16string& text)
{
    // The log is UTF-8 on this platform.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high and a low surrogate make one character, and ++i steps over the second: D83D DE00
        // gives 10000 + F400 + 200 = 1F600 in hexadecimal. A surrogate without its partner becomes
        // a question mark.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = u'?';
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // The lead byte tells the length and each further byte carries six bits: U+00E9
            // becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    if (out.size() > 1023)
        out.resize(1023);
    return out;
}
