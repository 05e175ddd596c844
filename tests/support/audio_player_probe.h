#pragma once
// What tests read and set inside an AudioPlayer that its public operations do
// not show: the audio system and streams a fixture moves onto its own clock,
// and the captions, spectra and channel state the visuals read from a player
// a render test never starts.

#include <cstddef>
#include <utility>

#include "audio/audio_player.h"

struct AudioPlayerProbe {
    static FMOD::System* system(const AudioPlayer& player) { return player.system; }
    static FMOD::Sound* sound(const AudioPlayer& player, std::size_t track) { return player.sounds[track]; }
    static const TrackInfo& trackInfo(const AudioPlayer& player, std::size_t track)
    {
        return player.trackInfos[track];
    }
    static float* spectrumLeft(AudioPlayer& player) { return player.spectrumLeft.data(); }
    static float* spectrumRight(AudioPlayer& player) { return player.spectrumRight.data(); }

    // Adds a caption record and makes it the current track's.
    static void showTrack(AudioPlayer& player, TrackInfo info)
    {
        player.trackInfos.push_back(std::move(info));
        player.current = static_cast<int>(player.trackInfos.size()) - 1;
    }
    static void setChannelPlaying(AudioPlayer& player, bool playing) { player.playing = playing; }
};
