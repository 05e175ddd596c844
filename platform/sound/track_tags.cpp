#include "platform/sound/track_tags.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>

#include "platform/sound/regular_file.h"
#include "platform/sound/tag_window.h"

namespace sound {
namespace {

// How far past its tags TagLib may look for an MP3's first frame or FLAC's
// marker, which follow the tags at once in a sound file; TagLib searches on
// until it finds one, at some 4 MB/s for an MP3.
constexpr long kSearchBytes = 16L << 10;
// An Ogg file is read page by page from its start, never searched, as long
// as it starts with a page; its comments may hold a large picture.
constexpr long kOggHead = 64L << 20;
// ID3v1 and APE tags at an MP3's end (an MP3's search runs through the
// tail too).
constexpr long kTailBytes = 16L << 10;

std::string lowerEnding(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ending = path.substr(dot + 1);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending;
}

// The file kind TagLib is to read the stream as; null for another ending.
std::unique_ptr<TagLib::File> openTagged(TagLib::IOStream* stream, const std::string& ending)
{
    if (ending == "mp3")
        return std::make_unique<TagLib::MPEG::File>(stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (ending == "flac")
        return std::make_unique<TagLib::FLAC::File>(stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (ending == "ogg" || ending == "oga")
        return std::make_unique<TagLib::Ogg::Vorbis::File>(stream, false);
    if (ending == "opus")
        return std::make_unique<TagLib::Ogg::Opus::File>(stream, false);
    return nullptr;
}

// How much of the file's head TagLib is shown.
long headOf(int fd, const std::string& ending)
{
    if (ending == "mp3" || ending == "flac")
        return TagWindow::tagsEnd(fd, ending == "flac") + kSearchBytes;
    return TagWindow::startsWith(fd, "OggS") ? kOggHead : kSearchBytes;
}

std::string first(const TagLib::PropertyMap& properties, const char* key)
{
    const auto found = properties.find(key);
    if (found == properties.end() || found->second.isEmpty())
        return {};
    return found->second.front().to8Bit(true);
}

} // namespace

bool readTrackTags(const std::string& path, TrackTags* tags)
{
    const std::string ending = lowerEnding(path);
    if (ending != "mp3" && ending != "flac" && ending != "ogg" && ending != "oga" && ending != "opus")
        return false;
    FMOD_RESULT ignored = FMOD_OK;
    const int fd = openRegularFile(path, &ignored);
    if (fd < 0)
        return false;
    TagWindow stream(fd, headOf(fd, ending), kTailBytes); // closes fd
    std::unique_ptr<TagLib::File> file = openTagged(&stream, ending);
    if (!file || !file->isValid())
        return false;
    const TagLib::PropertyMap properties = file->properties();
    if (properties.isEmpty())
        return false;
    tags->album = first(properties, "ALBUM");
    tags->artist = first(properties, "ARTIST");
    tags->title = first(properties, "TITLE");
    tags->number = std::atoi(first(properties, "TRACKNUMBER").c_str());
    return true;
}

} // namespace sound
