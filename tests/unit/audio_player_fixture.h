#pragma once
// An AudioPlayer on the demo album (two-second tracks made by the demo-album
// tool), its sound mixed on a clock the test turns, its log lines and its
// panel notifications recorded.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_player.h"
#include "audio_test_support.h"

namespace sound {
class ManualClockOutput;
}

namespace audiotest {

// The folder of the demo album, made once per test program.
const fs::path& demoAlbum();
constexpr int DemoSeconds = 2;
constexpr int MixRate = 44100;

// The player's log lines of one part ("Playback: ...") written since the
// last call, without their level prefix.
class LogLines {
public:
    LogLines();
    std::vector<std::string> take(const std::string& prefix = "Playback:");

private:
    std::size_t readSoFar = 0;
};

class PanelRecorder final : public PlaybackObserver {
public:
    void onPlaybackPlaying() override { calls.push_back("Playing"); }
    void onPlaybackPaused() override { calls.push_back("Paused"); }
    void onPlaybackStopped() override { calls.push_back("Stopped"); }
    void onPlaybackTrackChange() override { calls.push_back("TrackChange"); }
    std::vector<std::string> calls;
};

// Which track's channel plays (1..13, 0 for none) and whether it is paused.
struct Sounding {
    int track = 0;
    bool paused = false;
    bool operator==(const Sounding&) const = default;
};
void PrintTo(const Sounding& sounding, std::ostream* out);

class PlayerOnDemoAlbum : public ::testing::Test {
protected:
    // Copies the album into the working directory, starts the player and
    // moves its mix onto the test's clock.
    void SetUp() override;
    // The album played: the demo album unless a test plays another.
    virtual fs::path album() { return demoAlbum(); }
    void TearDown() override;

    // Mixes `frames` of sound; returns the loudest sample.
    float mix(int frames, std::vector<float>* recorded = nullptr);
    // Mixes and updates until the current track has ended and the end has
    // been handled; false if no end came within a track's length and more.
    bool playToTheEnd();
    Sounding sounding();

    TemporaryWorkingDirectory cwd;
    ScriptedDialogs dialogs;
    std::unique_ptr<AudioPlayer> player;
    sound::ManualClockOutput* clock = nullptr;
    PanelRecorder panel;
    LogLines log;
};

} // namespace audiotest
