#pragma once
// The program's log: a file written one whole line at a time, opened by a
// header at the first line that passes the threshold. When the file cannot
// be made where it is named (an installed player's read-only folder), it is
// made under the same name in the user's state folder (base/state_folder.h).

#include <cstdarg>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>

class DebugConsole {
public:
    enum Level { LevelInfo = 0, LevelWarning = 1, LevelError = 2 };

    explicit DebugConsole(std::string fileName = "coredump");
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    static DebugConsole& instance();

    void setLevel(int threshold);
    // Where the log goes, set once by the entry point before the first line;
    // `note`, when given, is said on standard error as the file is made.
    void setFile(std::string logFileName, std::string note = {});

    void info(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void write(int lineLevel, const char* format, va_list arguments);

    // "Sun 14/1/2007 9:5:3": no leading zeros anywhere.
    static std::string formatTime(const std::tm& time);

    // While one lives, the lines of the thread that made it are dropped:
    // work done ahead of its turn on a helper thread stays out of the log,
    // which the same work done in its turn writes as always.
    class QuietThread {
    public:
        QuietThread();
        ~QuietThread();
        QuietThread(const QuietThread&) = delete;
        QuietThread& operator=(const QuietThread&) = delete;
    };

    // A message holds at most this many characters; longer ones are cut.
    static constexpr int MessageLimit = 1023;

private:
    void writeHeader();
    bool openLogFile();

    std::string fileName;
    std::string noteOnOpen;
    std::ofstream file;
    bool headerWritten = false;
    int level = LevelError;
    std::mutex lock;
};

// Wide text as a "%s" argument of a log line. The name is the classic one;
// on this platform the log is UTF-8, so that is what it returns.
std::string toAnsi(const std::u16string& text);
