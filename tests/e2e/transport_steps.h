#pragma once
// Drives the running player's transport one input at a time (a bus method, a
// key) and collects the playback machine's log lines, so a test compares
// them with what the panel's buttons write.

#include "harness.h"

#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct TransportStep {
    std::string input;
    const char* line; // the "Playback: ..." line it writes; null: the machine drops it
};

inline std::vector<std::string> playbackLines(const Player& player)
{
    std::vector<std::string> lines;
    for (const std::string& line : player.logLines())
        if (line.rfind("  -  Playback: ", 0) == 0)
            lines.push_back(line.substr(5));
    return lines;
}

// Sends each step once the one before has been handled, and returns the
// playback lines written from the first step on.
inline std::vector<std::string> runTransportSteps(Player& player, const std::vector<TransportStep>& steps,
                                                  const std::function<void(const std::string&)>& send)
{
    const std::size_t before = playbackLines(player).size();
    std::size_t expected = before;
    for (const TransportStep& step : steps) {
        send(step.input);
        if (step.line == nullptr) {
            std::this_thread::sleep_for(400ms); // time enough to show a line it should not write
            continue;
        }
        ++expected;
        const auto deadline = Clock::now() + 10s;
        while (playbackLines(player).size() < expected && Clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
    }
    const std::vector<std::string> lines = playbackLines(player);
    return std::vector<std::string>(lines.begin() + static_cast<long>(std::min(before, lines.size())),
                                    lines.end());
}

inline std::vector<std::string> expectedLines(const std::vector<TransportStep>& steps)
{
    std::vector<std::string> lines;
    for (const TransportStep& step : steps)
        if (step.line != nullptr)
            lines.push_back(std::string("Playback: ") + step.line);
    return lines;
}

} // namespace e2e
