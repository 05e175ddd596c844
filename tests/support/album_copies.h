#pragma once
// Copies of the album as listeners keep them: short music files in MP3,
// FLAC, Ogg Vorbis or Opus, named and tagged as a test wants. FLAC, Vorbis
// and Opus are encoded by libsndfile, the MP3s come from the demo-album tool,
// and the tags are written by TagLib.

#include <filesystem>
#include <string>
#include <vector>

namespace albumcopy {

enum class Format { Mp3, Flac, Vorbis, Opus };

// "mp3", "flac", "ogg" or "opus".
const char* endingOf(Format format);

// Writes `frames` stereo frames of a quiet tone at `rate` to `file` (for
// MP3: a copy of a demo track; `frames` and `rate` then do not apply).
// False when the encoder failed.
bool writeMusic(const std::filesystem::path& file, Format format, int frames = 44100, int rate = 44100);

// One endless sine of `hz` at half of full scale, cut into one file of
// `seconds` per name, in that order, at `rate`; made once per folder
// (named after its arguments, under `parent`). Empty when the encoder failed.
std::filesystem::path toneAlbum(const std::filesystem::path& parent, const std::vector<std::string>& names,
                                Format format, int seconds, int hz, int rate);

struct Tags {
    std::string album;
    std::string artist;
    std::string title;
    int number = 0; // 0: none written
};

// Replaces the file's tags by these (ID3v2 in MP3, Vorbis comments
// otherwise). False when TagLib could not write them.
bool writeTags(const std::filesystem::path& file, const Tags& tags);

// Replaces the file's tags by these behind a picture of `pictureBytes`
// bytes: an ID3v2 picture frame before the text frames in MP3, a picture
// block before the comment block in FLAC (no other format). False when
// TagLib could not write them.
bool writeTagsBehindPicture(const std::filesystem::path& file, Format format, const Tags& tags,
                            unsigned int pictureBytes);

// Track `number`'s (1..13) title as the band wrote it: "Ślad".
const char* titleOf(int number);

// The band's tags for track `number` (1..13) of the album.
Tags albumTags(int number);

} // namespace albumcopy
