// The audio library interface the player calls: a system that opens MP3
// streams, plays them on channels, mixes them in software and reports the end
// of a stream from System::update on the caller's thread.
//
// Objects:
//  - FMOD::System and FMOD::Sound are real objects created by the library.
//  - FMOD::Channel* is a handle (slot and generation), never dereferenced.
//    A handle goes stale when its channel is stopped or when the end of its
//    sound has been reported by System::update; every call on a stale handle
//    returns FMOD_ERR_INVALID_HANDLE and changes nothing.
//    An FMOD_CHANNEL* and a Channel* of the same channel are the same value.
//
// Threads: all calls are made from one thread (the player's UI thread).
// Channel callbacks run only inside System::update, on that thread.
#pragma once

typedef int FMOD_RESULT;

enum FMOD_RESULT_CODE {
    FMOD_OK = 0,
    FMOD_ERR_CHANNEL_ALLOC,
    FMOD_ERR_CHANNEL_STOLEN,
    FMOD_ERR_FILE_BAD,
    FMOD_ERR_FILE_EOF,
    FMOD_ERR_FILE_NOTFOUND,
    FMOD_ERR_FORMAT,
    FMOD_ERR_INITIALIZATION,
    FMOD_ERR_INITIALIZED,
    FMOD_ERR_INTERNAL,
    FMOD_ERR_INVALID_HANDLE,
    FMOD_ERR_INVALID_PARAM,
    FMOD_ERR_MEMORY,
    FMOD_ERR_OUTPUT_INIT,
    FMOD_ERR_UNINITIALIZED,
};

typedef unsigned int FMOD_INITFLAGS;
#define FMOD_INIT_NORMAL 0x00000000u

typedef unsigned int FMOD_MODE;
#define FMOD_DEFAULT 0x00000000u
#define FMOD_LOOP_OFF 0x00000001u
#define FMOD_2D 0x00000008u
#define FMOD_SOFTWARE 0x00000040u
#define FMOD_CREATESTREAM 0x00000080u

typedef unsigned int FMOD_TIMEUNIT;
#define FMOD_TIMEUNIT_MS 0x00000001u

enum FMOD_CHANNELINDEX {
    FMOD_CHANNEL_FREE = -1,  // take a free channel
    FMOD_CHANNEL_REUSE = -2, // reuse the channel passed in, if it is live
};

enum FMOD_CHANNEL_CALLBACKTYPE {
    FMOD_CHANNEL_CALLBACKTYPE_END, // the sound played to its end
    FMOD_CHANNEL_CALLBACKTYPE_MAX,
};

enum FMOD_DSP_FFT_WINDOW {
    FMOD_DSP_FFT_WINDOW_RECT,
    FMOD_DSP_FFT_WINDOW_TRIANGLE,
    FMOD_DSP_FFT_WINDOW_HAMMING,
    FMOD_DSP_FFT_WINDOW_HANNING,
    FMOD_DSP_FFT_WINDOW_BLACKMAN,
    FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS,
    FMOD_DSP_FFT_WINDOW_MAX,
};

struct FMOD_CHANNEL;
struct FMOD_CREATESOUNDEXINFO;

typedef FMOD_RESULT (*FMOD_CHANNEL_CALLBACK)(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type,
                                             void* commanddata1, void* commanddata2);

namespace FMOD {

class Sound;
class Channel;
class ChannelGroup;

class System {
public:
    // Opens the output (SDL audio device, stereo float; falls back to SDL's
    // dummy driver when no device opens). maxchannels: 1 to 4096.
    FMOD_RESULT init(int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata);
    // Opens an MP3 file that is decoded while it plays; it plays once, without
    // looping. The mode bits are accepted and otherwise ignored; exinfo must be
    // null. Not an MP3: FMOD_ERR_FORMAT; missing file: FMOD_ERR_FILE_NOTFOUND.
    FMOD_RESULT createStream(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    // Plays the sound from its start. With FMOD_CHANNEL_REUSE, *channel is
    // reused if it is a live channel, otherwise a free one is taken; with
    // FMOD_CHANNEL_FREE a free one is taken. The channel used is written back.
    // A sound that is a stream plays on one channel at a time: starting it
    // again stops (without an end report) the channel it was playing on.
    // A sound that already sounds as a follower (below) is not started again:
    // the follower's channel is written back and plays on, paused as asked,
    // provided the file is still the one it opened; otherwise the follower
    // is stopped and the sound starts afresh.
    FMOD_RESULT playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel);
    // Readies `sound` on a channel of its own, the follower, which starts at
    // the sample after the last of `leader`'s sound, in the same mix, so that
    // the two sound as one piece. The file is opened and its start decoded
    // now; the follower's channel is written back. Until the leader's end has
    // been reported by update, the follower goes with its leader: pausing,
    // resuming or stopping the leader does the same to it. A leader has one
    // follower; a new one replaces the old. The leader's own sound cannot
    // follow it (FMOD_ERR_INVALID_PARAM), nor can anything follow a leader
    // whose sound has ended (FMOD_ERR_INVALID_HANDLE). Opening fails as in
    // playSound, without a warning.
    FMOD_RESULT playSoundAfter(Channel* leader, Sound* sound, Channel** channel);
    // Delivers the end callbacks of channels whose sound has ended since the
    // last call, each once, on the calling thread, then frees those channels.
    FMOD_RESULT update();
    FMOD_RESULT getMasterChannelGroup(ChannelGroup** channelgroup);
    // Stops every channel and closes the output; init may be called again.
    FMOD_RESULT close();
    // Closes, frees every sound created by this system and the system itself.
    FMOD_RESULT release();

protected:
    System() = default;
    ~System() = default;
};

class Sound {
public:
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);
    // The playing time of the whole file, known from when it was opened (0
    // when the file does not tell). Only FMOD_TIMEUNIT_MS is understood.
    FMOD_RESULT getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype);
    // Stops the channels playing this sound (without an end report) and frees it.
    FMOD_RESULT release();

protected:
    Sound() = default;
    ~Sound() = default;
};

class Channel {
public:
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);
    // One callback per channel; command is ignored. A null callback removes it.
    FMOD_RESULT setCallback(FMOD_CHANNEL_CALLBACKTYPE type, FMOD_CHANNEL_CALLBACK callback, int command);
    // Pausing keeps the position; resuming continues from there.
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    // True while the sound has more to play (also while paused); false once
    // the mixer has played it to its end.
    FMOD_RESULT isPlaying(bool* isplaying);
    // Silences the channel; its end is never reported. The handle goes stale.
    FMOD_RESULT stop();
    // Spectrum of the last 2 * numvalues samples this channel sent to speaker
    // channeloffset (0 left, 1 right), before the master volume, windowed by
    // windowtype. numvalues: a power of two from 64 to 8192.
    // spectrumarray[k] is the magnitude of band k (frequency k * rate / (2 *
    // numvalues)), lowest band first, scaled by 2 / sum(window): a full-scale
    // sine (amplitude 1.0) gives about 1.0 in its band, silence gives 0.
    FMOD_RESULT getSpectrum(float* spectrumarray, int numvalues, int channeloffset,
                            FMOD_DSP_FFT_WINDOW windowtype);

private:
    Channel() = delete;
};

class ChannelGroup {
public:
    // Scales the whole mix: 0 silent, 1 full; values are clamped to 0..1.
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    // Stops every channel; no end is reported for them.
    FMOD_RESULT stop();

protected:
    ChannelGroup() = default;
    ~ChannelGroup() = default;
};

} // namespace FMOD

FMOD_RESULT FMOD_System_Create(FMOD::System** system);

// One English sentence per result code: "No errors." for FMOD_OK,
// "Unknown error." for a value that is not a result code.
const char* FMOD_ErrorString(FMOD_RESULT result);
