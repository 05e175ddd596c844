// Gapless decoding and followers: a file gives back exactly the samples
// encoded, and a sound readied to follow another starts at the sample after
// the other's last, with the spectrum going on, goes with its leader until
// that end is reported, and is then taken over by the play of its sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/sound/fmod.h"
#include "platform/sound/manual_clock_output.h"
#include "platform/sound/sound_system.h"
#include "platform/sound/spectrum.h"
#include "platform/sound/stream_decoder.h"
#include "support/recording.h"
#include "unit/sound_fixtures.h"

namespace {

using namespace sound_test;
namespace fs = std::filesystem;

// Everything the decoder gives for a file, at the mix rate.
std::vector<float> decodeAll(const std::string& path)
{
    FMOD_RESULT error = FMOD_OK;
    std::unique_ptr<sound::StreamDecoder> decoder = sound::StreamDecoder::open(path, kRate, &error);
    EXPECT_TRUE(decoder) << path << ": " << FMOD_ErrorString(error);
    std::vector<float> samples;
    std::vector<float> chunk(2 * 4096);
    while (decoder) {
        const int got = decoder->read(chunk.data(), 4096);
        if (got == 0)
            break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + 2 * got);
    }
    return samples;
}

std::vector<float> joined(std::vector<float> first, const std::vector<float>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

int ends = 0;
FMOD::Channel* endedChannel = nullptr;

FMOD_RESULT countEnd(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE, void*, void*)
{
    ++ends;
    endedChannel = reinterpret_cast<FMOD::Channel*>(channel);
    return FMOD_OK;
}

class SoundFollower : public ManualClockSound {
protected:
    void SetUp() override
    {
        ends = 0;
        endedChannel = nullptr;
        ManualClockSound::SetUp();
    }
    // The first slice playing with the second readied after it.
    void startPair(const std::string& second)
    {
        leaderSound = open(toneSlicePath(0));
        followerSound = open(second);
        ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, leaderSound, false, &leader), FMOD_OK);
        ASSERT_EQ(leader->setCallback(FMOD_CHANNEL_CALLBACKTYPE_END, countEnd, 0), FMOD_OK);
        ASSERT_EQ(system->playSoundAfter(leader, followerSound, &follower), FMOD_OK);
    }
    bool live(FMOD::Channel* channel)
    {
        bool playing = false;
        return channel->isPlaying(&playing) == FMOD_OK && playing;
    }

    FMOD::Sound* leaderSound = nullptr;
    FMOD::Sound* followerSound = nullptr;
    FMOD::Channel* leader = nullptr;
    FMOD::Channel* follower = nullptr;
};

// The encoder's delay and padding, recorded in the file's header frame, are
// cut off: the decoder gives the samples encoded, in place, and the length
// is theirs.
TEST(SoundGaplessDecoding, GivesExactlyTheSamplesThatWereEncoded)
{
    const std::vector<float> decoded = decodeAll(toneSlicePath(1));
    ASSERT_EQ(decoded.size(), 2u * kToneSliceFrames);
    const ToneFlaws flaws = toneFlaws(decoded, kTonePeriod);
    EXPECT_LT(flaws.largestShift, 0.05);
    EXPECT_GT(flaws.lowestLevel, 0.45);
    EXPECT_EQ(flaws.longestQuietRun, 1);

    unsigned int ms = 0;
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    ASSERT_EQ(sound::SoundSystem::from(system)->start(4, std::make_unique<sound::ManualClockOutput>(kRate)),
              FMOD_OK);
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(system->createStream(toneSlicePath(1).c_str(), FMOD_SOFTWARE, nullptr, &sound), FMOD_OK);
    EXPECT_EQ(sound->getLength(&ms, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_EQ(ms, kToneSliceFrames * 1000u / kRate);
    system->release();
}

// The mix is the two files one after the other, sample for sample; the
// leader's end is reported once, and the play of the follower's sound in the
// end callback hands back the follower's channel, which plays on.
TEST_F(SoundFollower, StartsAtTheSampleAfterTheLeadersLast)
{
    startPair(toneSlicePath(1));
    const std::vector<float> expected = joined(decodeAll(toneSlicePath(0)), decodeAll(toneSlicePath(1)));
    std::vector<float> mix = record(kToneSliceFrames + 10);
    // Ten samples in, the follower's spectrum is that of the last samples
    // heard, most of them the leader's.
    float spectrum[64];
    float lastHeard[64];
    ASSERT_EQ(follower->getSpectrum(spectrum, 64, 0, FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS), FMOD_OK);
    std::vector<float> left;
    for (std::size_t i = mix.size() - 2 * 128; i < mix.size(); i += 2)
        left.push_back(mix[i]);
    sound::SpectrumAnalyzer().analyze(left.data(), 64, FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS, lastHeard);
    for (int band = 0; band < 64; ++band)
        EXPECT_FLOAT_EQ(spectrum[band], lastHeard[band]) << "band " << band;
    mix = joined(mix, record(5000));
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(live(leader));
    EXPECT_TRUE(live(follower));
    ASSERT_EQ(system->update(), FMOD_OK);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endedChannel, leader);

    FMOD::Channel* taken = leader;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_REUSE, followerSound, false, &taken), FMOD_OK);
    EXPECT_EQ(taken, follower);
    ASSERT_EQ(taken->setCallback(FMOD_CHANNEL_CALLBACKTYPE_END, countEnd, 0), FMOD_OK);
    mix = joined(mix, record(kToneSliceFrames));
    system->update();
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(endedChannel, follower);

    ASSERT_GE(mix.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(mix[i], expected[i]) << "frame " << i / 2;
    const ToneFlaws flaws = toneFlaws(mix, kTonePeriod);
    EXPECT_LT(flaws.largestShift, 0.05) << "at frame " << flaws.worstCycleFrame;
    EXPECT_EQ(flaws.longestQuietRun, 1);
}

// Until the leader's end is reported the follower goes with it; once it is,
// the follower is on its own.
TEST_F(SoundFollower, GoesWithItsLeaderUntilTheEndIsReported)
{
    startPair(toneSlicePath(1));
    bool paused = false;
    ASSERT_EQ(leader->setPaused(true), FMOD_OK);
    EXPECT_EQ(follower->getPaused(&paused), FMOD_OK);
    EXPECT_TRUE(paused);
    EXPECT_EQ(peak(record(kToneSliceFrames + 1000)), 0.0f);
    ASSERT_EQ(leader->setPaused(false), FMOD_OK);
    EXPECT_EQ(follower->getPaused(&paused), FMOD_OK);
    EXPECT_FALSE(paused);
    record(kToneSliceFrames / 2);
    ASSERT_EQ(leader->stop(), FMOD_OK); // while the follower waits
    EXPECT_FALSE(live(follower));
    EXPECT_EQ(peak(record(kToneSliceFrames)), 0.0f);

    // Stopped after the follower took over but before update: both go, no end.
    startPair(toneSlicePath(1));
    record(kToneSliceFrames + 1000);
    ASSERT_TRUE(live(follower));
    ASSERT_EQ(leader->stop(), FMOD_OK);
    EXPECT_FALSE(live(follower));
    EXPECT_EQ(peak(record(4096)), 0.0f);
    system->update();
    EXPECT_EQ(ends, 0);

    // Once the end is reported, stopping or pausing the leader is nothing to it.
    startPair(toneSlicePath(1));
    record(kToneSliceFrames + 1000);
    system->update();
    EXPECT_EQ(leader->setPaused(true), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(leader->stop(), FMOD_ERR_INVALID_HANDLE);
    EXPECT_TRUE(live(follower));
    EXPECT_GT(peak(record(4096)), 0.4f);
}

// A follower's file that changed or went away after it was readied: the play
// of its sound is what it would have been without the follower.
TEST_F(SoundFollower, WhoseFileChangedIsNotTakenOver)
{
    const fs::path path = fs::path(fixtureFolder()) / "changing-follower.mp3";
    fs::copy_file(toneSlicePath(1), path, fs::copy_options::overwrite_existing);
    startPair(path.string());
    record(kToneSliceFrames + 1000);
    system->update();
    const fs::path replacement = path.string() + ".new";
    fs::copy_file(toneSlicePath(2), replacement, fs::copy_options::overwrite_existing);
    fs::rename(replacement, path);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, followerSound, false, &channel), FMOD_OK);
    EXPECT_FALSE(live(follower));
    const std::vector<float> start = decodeAll(toneSlicePath(2));
    const std::vector<float> heard = record(1024);
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), start.begin())) << "the new file from its start";
    channel->stop();

    startPair(path.string());
    record(kToneSliceFrames + 1000);
    system->update();
    fs::remove(path);
    EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, followerSound, false, &channel), FMOD_ERR_FILE_NOTFOUND);
    EXPECT_FALSE(live(follower));
    EXPECT_EQ(peak(record(1024)), 0.0f);
}

TEST_F(SoundFollower, RefusesWhatCannotFollow)
{
    startPair(toneSlicePath(1));
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(system->playSoundAfter(leader, leaderSound, &channel), FMOD_ERR_INVALID_PARAM);
    const fs::path vanishing = fs::path(fixtureFolder()) / "vanishing.mp3";
    fs::copy_file(toneSlicePath(2), vanishing, fs::copy_options::overwrite_existing);
    FMOD::Sound* gone = open(vanishing.string());
    fs::remove(vanishing);
    EXPECT_EQ(system->playSoundAfter(leader, gone, &channel), FMOD_ERR_FILE_NOTFOUND);
    EXPECT_TRUE(live(follower)) << "a refused follower leaves the old one";
    // A new follower replaces the old.
    ASSERT_EQ(system->playSoundAfter(leader, open(toneSlicePath(2)), &channel), FMOD_OK);
    EXPECT_FALSE(live(follower));
    EXPECT_TRUE(live(channel));
    // Nothing follows a leader that is gone, or whose sound has ended.
    FMOD::Channel* stale = leader;
    leader->stop();
    EXPECT_EQ(system->playSoundAfter(stale, followerSound, &channel), FMOD_ERR_INVALID_HANDLE);
    FMOD::Channel* ending = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, leaderSound, false, &ending), FMOD_OK);
    record(kToneSliceFrames + 1000);
    EXPECT_EQ(system->playSoundAfter(ending, followerSound, &channel), FMOD_ERR_INVALID_HANDLE);
}

} // namespace
