// An X server that dies under the player, at any moment from start-up on,
// ends it at once and cleanly: exit status 1, one line on standard error
// saying why, no hang and no core.
#include "harness.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <string>

namespace {

using namespace std::chrono_literals;

int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(DisplayLoss, AKilledXServerEndsThePlayerWithStatusOne)
{
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> moment(0, 3000); // start-up, the first frames, playing
    for (int run = 0; run < 20; ++run) {
        e2e::VirtualDisplay display;
        ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
        e2e::Player player({.arguments = {"-d"}, .display = &display});
        player.start();
        const int ms = moment(random);
        ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        display.killServer();
        const auto status = player.waitForExit(2s);
        ASSERT_TRUE(status.has_value()) << "run " << run << " (" << ms << " ms): still running 2 s after";
        EXPECT_EQ(*status, 1) << "run " << run << " (" << ms << " ms): " << player.output();
        EXPECT_EQ(countOf(player.output(), "lost the connection to the display"), 1)
            << "run " << run << " (" << ms << " ms): " << player.output();
    }
}

} // namespace
