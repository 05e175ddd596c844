// The output follows the sound server: a private PulseAudio whose sink goes
// and comes back, that is killed and started again, or that starts only after
// the sound system did. Its monitor hears the music again soon after the
// server or sink is back, and the album's clock went on meanwhile: ends of
// tracks were reported while nothing could be heard.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/sound/fmod.h"
#include "support/pulse_server.h"
#include "support/temp_folder.h"
#include "unit/sound_fixtures.h"

namespace {

using namespace sound_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

int endsSeen = 0;

FMOD_RESULT countEnd(FMOD_CHANNEL*, FMOD_CHANNEL_CALLBACKTYPE, void*, void*)
{
    ++endsSeen;
    return FMOD_OK;
}

// One track played over and over on a system opened the way the player opens
// it, updated every 10 ms as the player's loop does.
class LoopingTrack {
public:
    LoopingTrack()
    {
        EXPECT_EQ(FMOD_System_Create(&system_), FMOD_OK);
        EXPECT_EQ(system_->init(100, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
        EXPECT_EQ(system_->createStream(trackPath("04 - Miasto szkla.mp3").c_str(), FMOD_SOFTWARE, nullptr,
                                        &sound_),
                  FMOD_OK);
        endsSeen = 0;
        play();
    }
    ~LoopingTrack()
    {
        system_->close();
        system_->release();
    }

    // Plays on for `time`, or until `done` says so; whether it did.
    bool playFor(
        Clock::duration time, const std::function<bool()>& done = [] { return false; })
    {
        for (const auto deadline = Clock::now() + time; Clock::now() < deadline;) {
            const int ends = endsSeen;
            system_->update();
            if (endsSeen != ends)
                play();
            if (done())
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

private:
    void play()
    {
        ASSERT_EQ(system_->playSound(FMOD_CHANNEL_REUSE, sound_, false, &channel_), FMOD_OK);
        ASSERT_EQ(channel_->setCallback(FMOD_CHANNEL_CALLBACKTYPE_END, countEnd, 0), FMOD_OK);
    }

    FMOD::System* system_ = nullptr;
    FMOD::Sound* sound_ = nullptr;
    FMOD::Channel* channel_ = nullptr;
};

struct Outage {
    const char* name;
    bool serverAtStart;
    std::function<bool(PulseServer&)> lose;
    std::function<bool(PulseServer&)> restore;
};

class SoundServer : public ::testing::TestWithParam<Outage> {};

TEST_P(SoundServer, SoundComesBack)
{
    const Outage& outage = GetParam();
    TempFolder folder("lumnika-pulse");
    PulseServer server(folder.path());
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    setenv("PULSE_SERVER", server.address().c_str(), 1);
    if (outage.serverAtStart) {
        ASSERT_TRUE(server.start()) << "see " << folder.path() / "server.log";
    }

    LoopingTrack album;
    if (outage.serverAtStart) {
        MonitorRecording before(server);
        ASSERT_TRUE(album.playFor(5s, [&] { return before.heard(); })) << "no sound before the outage";
        ASSERT_TRUE(outage.lose(server));
    }
    const int endsBefore = endsSeen;
    album.playFor(3s);
    EXPECT_GE(endsSeen - endsBefore, 1) << "the clock stood still while nothing could be heard";

    // A new null sink plays nothing for up to two seconds after it is made,
    // for any client (its first period): it is back once its monitor delivers.
    ASSERT_TRUE(outage.restore(server)) << "see " << folder.path() / "server.log";
    const auto restored = Clock::now();
    MonitorRecording after(server);
    ASSERT_TRUE(album.playFor(5s, [&] { return after.receiving(); })) << "the sink does not run";
    const auto back = Clock::now();
    const bool heard = album.playFor(5s, [&] { return after.heard(); });
    const double seconds = std::chrono::duration<double>(Clock::now() - back).count();
    std::printf("%s: sound again %.2f s after the sink ran again (%.2f s after it was there)\n", outage.name,
                seconds, std::chrono::duration<double>(Clock::now() - restored).count());
    ASSERT_TRUE(heard) << "no sound within 5 s";
    // A second in a quiet machine; the bound leaves room for a loaded one.
    EXPECT_LT(seconds, 2.0);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("PULSE_SERVER");
}

INSTANTIATE_TEST_SUITE_P(
    Outages, SoundServer,
    ::testing::Values(Outage{"SinkRemovedAndAdded", true, [](PulseServer& s) { return s.removeSink(); },
                             [](PulseServer& s) { return s.addSink(); }},
                      Outage{"ServerKilledAndRestarted", true,
                             [](PulseServer& s) {
                                 s.kill();
                                 return true;
                             },
                             [](PulseServer& s) { return s.start(); }},
                      Outage{"NoServerAtStart", false, nullptr, [](PulseServer& s) { return s.start(); }}),
    [](const ::testing::TestParamInfo<Outage>& param) { return std::string(param.param.name); });

} // namespace
