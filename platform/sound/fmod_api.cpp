// The library's entry points: each checks its arguments and hands over to
// the system, the mixer or the spectrum analyser.
#include "platform/sound/fmod.h"
#include "platform/sound/sdl_output.h"
#include "platform/sound/sound_system.h"

using sound::ChannelId;
using sound::MasterGroup;
using sound::SoundSystem;
using sound::StreamSound;

// The caller owns the new system until System::release deletes it.
FMOD_RESULT FMOD_System_Create(FMOD::System** system)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = new SoundSystem;
    return FMOD_OK;
}

namespace FMOD {

// The flags and driver data are ignored. The output is always SDL's, and the unique_ptr passes its
// ownership to the system.
FMOD_RESULT System::init(int maxchannels, FMOD_INITFLAGS, void*)
{
    return SoundSystem::from(this)->start(maxchannels, std::make_unique<sound::SdlOutput>());
}

FMOD_RESULT System::createStream(const char* name, FMOD_MODE, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    // The struct is only declared, never defined, so its contents could not be honoured; a
    // non-null pointer is refused rather than silently ignored.
    if (exinfo)
        return FMOD_ERR_INVALID_PARAM;
    return SoundSystem::from(this)->openStream(name, sound);
}

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel)
{
    return SoundSystem::from(this)->play(channelid, sound, paused, channel);
}

FMOD_RESULT System::playSoundAfter(Channel* leader, Sound* sound, Channel** channel)
{
    return SoundSystem::from(this)->playAfter(leader, sound, channel);
}

FMOD_RESULT System::update() { return SoundSystem::from(this)->deliverEnds(); }

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** channelgroup)
{
    if (!channelgroup)
        return FMOD_ERR_INVALID_PARAM;
    *channelgroup = SoundSystem::from(this)->master();
    return FMOD_OK;
}

FMOD_RESULT System::close() { return SoundSystem::from(this)->shutdown(); }

FMOD_RESULT System::release()
{
    // System's destructor is protected, so the delete has to go through the full SoundSystem type.
    // The caller's pointer is dead afterwards.
    delete SoundSystem::from(this);
    return FMOD_OK;
}

FMOD_RESULT Sound::setUserData(void* userdata)
{
    StreamSound::from(this)->userData = userdata;
    return FMOD_OK;
}

FMOD_RESULT Sound::getUserData(void** userdata)
{
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = StreamSound::from(this)->userData;
    return FMOD_OK;
}

FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype)
{
    if (!length || lengthtype != FMOD_TIMEUNIT_MS)
        return FMOD_ERR_INVALID_PARAM;
    *length = StreamSound::from(this)->lengthMs;
    return FMOD_OK;
}

FMOD_RESULT Sound::release()
{
    // No system is passed in, so the sound's own owner pointer leads to the one that must release
    // it.
    StreamSound* stream = StreamSound::from(this);
    stream->owner->releaseSound(stream);
    return FMOD_OK;
}

namespace {

// The mixer behind a live-looking handle, or null.
sound::Mixer* mixerOf(const Channel* channel, ChannelId* id, SoundSystem** system = nullptr)
{
    // Decoding proves only that the handle's system is registered. Slot and generation are not
    // checked here; that is left to the mixer call that receives the id. The result is also null
    // when the system has no mixer.
    SoundSystem* owner = nullptr;
    if (!sound::decodeChannel(channel, &owner, id))
        return nullptr;
    if (system)
        *system = owner;
    return owner->mixer();
}

// Runs use(mixer, id) for a live-looking handle: its result, or
// FMOD_ERR_INVALID_HANDLE.
template <class Use> FMOD_RESULT withSlot(const Channel* channel, Use use)
{
    ChannelId id;
    sound::Mixer* mixer = mixerOf(channel, &id);
    return mixer ? use(*mixer, id) : FMOD_ERR_INVALID_HANDLE;
}

} // namespace

// In the Channel methods `this` is the encoded handle, not the address of an object, so nothing
// may be read through it; it is only passed on to be decoded.
FMOD_RESULT Channel::setUserData(void* userdata)
{
    return withSlot(this, [&](sound::Mixer& mixer, ChannelId id) { return mixer.setUserData(id, userdata); });
}

FMOD_RESULT Channel::getUserData(void** userdata)
{
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    return withSlot(this, [&](sound::Mixer& mixer, ChannelId id) { return mixer.getUserData(id, userdata); });
}

FMOD_RESULT Channel::setCallback(FMOD_CHANNEL_CALLBACKTYPE type, FMOD_CHANNEL_CALLBACK callback, int)
{
    // There is one callback type to set, the end of the sound; anything else is refused before the
    // handle is looked at.
    if (type != FMOD_CHANNEL_CALLBACKTYPE_END)
        return FMOD_ERR_INVALID_PARAM;
    return withSlot(this, [&](sound::Mixer& mixer, ChannelId id) { return mixer.setCallback(id, callback); });
}

FMOD_RESULT Channel::setPaused(bool paused)
{
    return withSlot(this, [&](sound::Mixer& mixer, ChannelId id) { return mixer.setPaused(id, paused); });
}

FMOD_RESULT Channel::getPaused(bool* paused)
{
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    return withSlot(this, [&](sound::Mixer& mixer, ChannelId id) { return mixer.getPaused(id, paused); });
}

FMOD_RESULT Channel::isPlaying(bool* isplaying)
{
    if (!isplaying)
        return FMOD_ERR_INVALID_PARAM;
    return withSlot(this, [&](sound::Mixer& mixer, ChannelId id) { return mixer.isPlaying(id, isplaying); });
}

FMOD_RESULT Channel::stop()
{
    return withSlot(this, [&](sound::Mixer& mixer, ChannelId id) { return mixer.stop(id); });
}

FMOD_RESULT Channel::getSpectrum(float* spectrumarray, int numvalues, int channeloffset,
                                 FMOD_DSP_FFT_WINDOW windowtype)
{
    // Arguments are checked before the handle, so a bad argument on a stale handle gives
    // FMOD_ERR_INVALID_PARAM. The window type is bounded on both sides because a cast can put any
    // number in the enum.
    if (!spectrumarray || !sound::SpectrumAnalyzer::validBandCount(numvalues) || channeloffset < 0 ||
        channeloffset > 1 || windowtype < FMOD_DSP_FFT_WINDOW_RECT || windowtype >= FMOD_DSP_FFT_WINDOW_MAX)
        return FMOD_ERR_INVALID_PARAM;
    ChannelId id;
    SoundSystem* system = nullptr;
    sound::Mixer* mixer = mixerOf(this, &id, &system);
    if (!mixer)
        return FMOD_ERR_INVALID_HANDLE;
    // The sample buffer comes from the system's analyzer, not from this call, so it is not freed
    // here.
    sound::SpectrumAnalyzer& analyzer = system->spectrum();
    float* samples = analyzer.sampleBuffer(numvalues);
    // A spectrum of n bands needs 2n samples: 512 bands read 1024, and the largest request, 8192,
    // reads 16384, exactly SampleHistory::kLength. Allowing more bands would need a longer
    // history.
    const FMOD_RESULT result = mixer->history(id, channeloffset, 2 * numvalues, samples);
    // On failure spectrumarray is left unwritten.
    if (result != FMOD_OK)
        return result;
    analyzer.analyze(samples, numvalues, windowtype, spectrumarray);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    // Unlike a channel, the group is a real object, and its owner pointer leads to the mixer. A
    // system without one gives FMOD_ERR_UNINITIALIZED, where a channel call gives
    // FMOD_ERR_INVALID_HANDLE.
    sound::Mixer* mixer = MasterGroup::from(this)->owner->mixer();
    if (!mixer)
        return FMOD_ERR_UNINITIALIZED;
    // The value is passed on as it came; no clamping to 0..1 happens at this level.
    mixer->setVolume(volume);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getVolume(float* volume)
{
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    sound::Mixer* mixer = MasterGroup::from(this)->owner->mixer();
    if (!mixer)
        return FMOD_ERR_UNINITIALIZED;
    *volume = mixer->volume();
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::stop()
{
    sound::Mixer* mixer = MasterGroup::from(this)->owner->mixer();
    if (!mixer)
        return FMOD_ERR_UNINITIALIZED;
    // This reaches the channels through the mixer, without decoding any handle, and reports
    // success even if nothing was playing.
    mixer->stopAll();
    return FMOD_OK;
}

} // namespace FMOD
