// The audio layer on real SDL drivers: the disk driver records the mix to a
// file; an output that cannot open falls back to the silent real-time driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/sound/fmod.h"
#include "support/recording.h"
#include "unit/sound_fixtures.h"

namespace {

using namespace sound_test;

int endsSeen = 0;

FMOD_RESULT countEnd(FMOD_CHANNEL*, FMOD_CHANNEL_CALLBACKTYPE, void*, void*)
{
    ++endsSeen;
    return FMOD_OK;
}

// Plays a track on a system opened the way the player opens it, calling
// update every 10 ms like the player's loop until the end is reported;
// the seconds from the start of play to that report in `took`.
void playToTheEnd(const char* driver, const std::string& recording, double* took = nullptr)
{
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    endsSeen = 0;
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    ASSERT_EQ(system->init(100, FMOD_INIT_NORMAL, nullptr), FMOD_OK) << driver;
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(
        system->createStream(trackPath("04 - Miasto szkla.mp3").c_str(), FMOD_SOFTWARE, nullptr, &sound),
        FMOD_OK);
    FMOD::Channel* channel = nullptr;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_REUSE, sound, false, &channel), FMOD_OK);
    ASSERT_EQ(channel->setCallback(FMOD_CHANNEL_CALLBACKTYPE_END, countEnd, 0), FMOD_OK);

    const auto deadline = start + std::chrono::seconds(20);
    while (endsSeen == 0 && std::chrono::steady_clock::now() < deadline) {
        system->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (took != nullptr)
        *took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(endsSeen, 1) << driver;
    EXPECT_EQ(system->close(), FMOD_OK);
    EXPECT_EQ(system->release(), FMOD_OK);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST(SoundDevice, DiskDriverRecordsTheWholeTrack)
{
    const std::string recording = fixtureFolder() + "/mix.raw";
    playToTheEnd("disk", recording);
    const std::vector<float> mix = readRecording(recording);
    const int heard = audibleFrames(mix);
    EXPECT_GT(heard, static_cast<int>(0.9 * kTrackSeconds * kRate));
    EXPECT_LT(heard, static_cast<int>(1.1 * kTrackSeconds * kRate));
    EXPECT_GT(peak(mix), 0.2f);
    double difference = 0.0;
    for (size_t i = 0; i + 1 < mix.size(); i += 2)
        difference += std::fabs(mix[i] - mix[i + 1]);
    EXPECT_GT(difference / (mix.size() / 2), 1e-3) << "left and right differ";
}

// The silent driver takes the track's own time: not a mix run as fast as
// the processor goes, nor one that stalls (the upper bound is generous, for
// a busy machine).
TEST(SoundDevice, NoDeviceFallsBackToSilentRealTime)
{
    double took = 0.0;
    playToTheEnd("no-such-driver", fixtureFolder() + "/unused.raw", &took);
    EXPECT_GT(took, 0.9 * kTrackSeconds);
    EXPECT_LT(took, 3.0 * kTrackSeconds + 2.0);
}

} // namespace
