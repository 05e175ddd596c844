#pragma once
// What tests of the AudioPlayer read inside it that its public operations
// do not show: the audio system and streams a fixture moves onto its own
// clock, and the caption records init reads from the tags.

#include <cstddef>

#include "audio/audio_player.h"

struct AudioPlayerProbe {
    static FMOD::System* system(const AudioPlayer& player) { return player.system; }
    static FMOD::Sound* sound(const AudioPlayer& player, std::size_t track) { return player.sounds[track]; }
    static const TrackInfo& trackInfo(const AudioPlayer& player, std::size_t track)
    {
        return player.trackInfos[track];
    }
};
