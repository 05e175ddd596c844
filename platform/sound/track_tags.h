// What a music file says about itself in its tags (ID3v2 in MP3, Vorbis
// comments in FLAC, Ogg Vorbis and Opus), read by TagLib. Only the few
// fields that tell which track of which album a file is.
#pragma once

#include <string>

namespace sound {

struct TrackTags {
    // UTF-8; empty when the file does not say.
    std::string album;
    std::string artist;
    std::string title;
    // The track's number on its album ("3" and "3/13" both give 3); 0 when
    // not given.
    int number = 0;
};

// The tags of the file at `path`, chosen by its name's ending (.mp3, .flac,
// .ogg, .oga, .opus, in any case). False when the file is not a regular
// file of one of these kinds or holds no tag. Reads the file's head and
// tail only (platform/sound/tag_window.h), never its music, in a few
// milliseconds whatever the file's size; a named pipe or a device is never
// waited for.
bool readTrackTags(const std::string& path, TrackTags* tags);

} // namespace sound
