#include "base/debug_console.h"

#include "base/state_folder.h"
#include "base/text_encoding.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

namespace {

// What the classic conversion buffer holds, without its terminator.
constexpr std::size_t MessageBytes = 1023;

#ifdef NDEBUG
constexpr const char* BuildKind = "Retail";
#else
constexpr const char* BuildKind = "Debug";
#endif

const char* prefixOf(int level)
{
    switch (level) {
    case DebugConsole::LevelInfo: return "  -  ";
    case DebugConsole::LevelWarning: return "  *  ";
    case DebugConsole::LevelError: return " !!! ";
    default: return "";
    }
}

// Line ends that close the format itself are the message's own (a line
// followed by an empty one); they are written as they are.
std::size_t ownLineEnds(const char* format)
{
    std::size_t count = 0;
    for (std::size_t end = std::strlen(format); end > count && format[end - count - 1] == '\n';)
        ++count;
    return count;
}

// A control character in a message (a newline in a folder's name, say)
// would break its line or the terminal showing the log: it is written as an
// escape, "\n", "\t", "\r" or "\xHH". Everything else stays as it is, and
// so do the format's own line ends at the message's end.
void writeEscaped(std::ostream& out, const char* message, std::size_t keptLineEnds)
{
    std::size_t length = std::strlen(message);
    std::size_t kept = 0;
    while (kept < keptLineEnds && kept < length && message[length - kept - 1] == '\n')
        ++kept;
    length -= kept;
    for (const char* c = message; c != message + length; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte != 0x7f) {
            out << *c;
            continue;
        }
        switch (byte) {
        case '\n': out << "\\n"; break;
        case '\t': out << "\\t"; break;
        case '\r': out << "\\r"; break;
        default: {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out << escape;
        }
        }
    }
    out << std::string(kept, '\n');
}

} // namespace

DebugConsole& DebugConsole::instance()
{
    static DebugConsole console;
    return console;
}

DebugConsole::DebugConsole(std::string logFileName) : fileName(std::move(logFileName)) {}

void DebugConsole::setLevel(int threshold) { level = threshold; }

void DebugConsole::setFile(std::string logFileName, std::string note)
{
    fileName = std::move(logFileName);
    noteOnOpen = std::move(note);
}

#define DEBUG_CONSOLE_FORWARD(levelValue)                                                                    \
    va_list arguments;                                                                                       \
    va_start(arguments, format);                                                                             \
    write(levelValue, format, arguments);                                                                    \
    va_end(arguments)

void DebugConsole::info(const char* format, ...) { DEBUG_CONSOLE_FORWARD(LevelInfo); }
void DebugConsole::warning(const char* format, ...) { DEBUG_CONSOLE_FORWARD(LevelWarning); }
void DebugConsole::error(const char* format, ...) { DEBUG_CONSOLE_FORWARD(LevelError); }

#undef DEBUG_CONSOLE_FORWARD

namespace {

thread_local int quietDepth = 0;

} // namespace

DebugConsole::QuietThread::QuietThread() { ++quietDepth; }

DebugConsole::QuietThread::~QuietThread() { --quietDepth; }

void DebugConsole::write(int lineLevel, const char* format, va_list arguments)
{
    if (lineLevel < level || quietDepth > 0)
        return;
    std::array<char, MessageLimit + 1> message;
    std::vsnprintf(message.data(), message.size(), format, arguments);

    std::lock_guard<std::mutex> guard(lock);
    if (!headerWritten)
        writeHeader();
    file << prefixOf(lineLevel);
    writeEscaped(file, message.data(), ownLineEnds(format));
    file << '\n';
    file.flush();
}

std::string DebugConsole::formatTime(const std::tm& time)
{
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    char text[64];
    std::snprintf(text, sizeof text, "%s %d/%d/%d %d:%d:%d", weekdays[time.tm_wday % 7], time.tm_mday,
                  time.tm_mon + 1, time.tm_year + 1900, time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

// The log is the one place errors go, so where it goes instead, or its own
// failure, is said where a terminal user can see it, once; the program goes
// on either way.
bool DebugConsole::openLogFile()
{
    // Opening a named pipe to write waits for a reader, maybe for ever; a
    // device is no log either. Only a regular file, or none yet, is opened.
    struct stat existing {};
    if (::stat(fileName.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        std::fprintf(stderr, "lumnika: cannot write the log file \"%s\": not a regular file\n",
                     fileName.c_str());
        return false;
    }
    // A log placed in the state folder is the first thing that needs it.
    if (!stateFolder().empty() && std::filesystem::path(fileName).parent_path() == stateFolder())
        makeStateFolder();
    file.open(fileName, std::ios::out | std::ios::trunc);
    if (file.is_open()) {
        if (!noteOnOpen.empty())
            std::fprintf(stderr, "lumnika: %s\n", noteOnOpen.c_str());
        return true;
    }
    const int error = errno;
    // An installed player's folder is read-only: its log goes to the user's
    // state folder, under the same name.
    const std::filesystem::path folder = std::filesystem::absolute(fileName).parent_path();
    const std::filesystem::path stateFolder = makeStateFolder();
    if (!stateFolder.empty()) {
        const std::filesystem::path moved = stateFolder / std::filesystem::path(fileName).filename();
        file.open(moved, std::ios::out | std::ios::trunc);
        if (file.is_open()) {
            std::fprintf(stderr, "lumnika: cannot write the log in \"%s\" (%s); it goes to \"%s\"\n",
                         folder.c_str(), std::strerror(error), moved.c_str());
            return true;
        }
    }
    std::fprintf(stderr, "lumnika: cannot write the log file \"%s\": %s\n", fileName.c_str(),
                 std::strerror(error));
    return false;
}

void DebugConsole::writeHeader()
{
    headerWritten = true;
    if (!openLogFile())
        return;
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
    std::string out = utf16ToUtf8(text);
    if (out.size() > MessageBytes)
        out.resize(MessageBytes);
    return out;
}
