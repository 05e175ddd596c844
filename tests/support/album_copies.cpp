/*
 * Builds stereo sine tones in memory and encodes them through writeSamples, the one place here
 * that calls libsndfile; MP3 music is copied from a demo track instead. Tagging is a separate step
 * that needs the file to exist already, so a test writes the music first and the tags second.
 * writeTags goes through TagLib's format-neutral property map, while writeTagsBehindPicture has
 * one routine per format because the picture is a different object in each. albumTags supplies
 * values that either of them accepts. Failures come back as false or an empty path.
 */
#include "support/album_copies.h"

#include <cmath>
#include <system_error>
#include <vector>

#include <sndfile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/xiphcomment.h>
#include <taglib/tpropertymap.h>

#include "support/demo_album.h"

namespace albumcopy {

namespace {

int sndfileFormat(Format format)
{
    switch (format) {
    case Format::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case Format::Vorbis: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case Format::Opus: return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    // MP3 gets 0, which names no container or encoding, so sf_open refuses it and writeSamples
    // returns false.
    case Format::Mp3: break;
    }
    return 0;
}

const char* const Titles[] = {"Ślad",  "Dym, nad rzeką", "Kręg",          "Miasto szkła",   "Lumnika",
                              "Tonąć", "Mirta",          "Ante Umbram",   "Melodia umowna", "Rusty Harbor",
                              "Pióra", "Bębenek",        "Ostatni dźwięk"};

} // namespace

const char* endingOf(Format format)
{
    switch (format) {
    case Format::Mp3: return "mp3";
    case Format::Flac: return "flac";
    case Format::Vorbis: return "ogg";
    case Format::Opus: return "opus";
    }
    return "";
}

namespace {

// `samples` is interleaved left, right, so its size is twice the frame count: 88200 floats make
// 44100 frames.
bool writeSamples(const std::filesystem::path& file, Format format, const std::vector<float>& samples,
                  int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = sndfileFormat(format);
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out)
        return false;
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / 2);
    const bool written = sf_writef_float(out, samples.data(), frames) == frames;
    // sf_close stands first so that the file is closed even after a short write; with `written` in
    // front, && would skip the close.
    return sf_close(out) == 0 && written;
}

} // namespace

std::filesystem::path toneAlbum(const std::filesystem::path& parent, const std::vector<std::string>& names,
                                Format format, int seconds, int hz, int rate)
{
    // The parameters are part of the name, so different tones never share a folder: FLAC, 2, 440
    // and 44100 give "tone-flac-2s-440hz-44100".
    const std::filesystem::path folder =
        parent / ("tone-" + std::string(endingOf(format)) + "-" + std::to_string(seconds) + "s-" +
                  std::to_string(hz) + "hz-" + std::to_string(rate));
    // Tracks are written in order and the first failure stops the loop, so the last name being
    // there means the earlier ones were written. `names` must hold at least one entry.
    if (std::filesystem::exists(folder / names.back()))
        return folder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const long frames = static_cast<long>(seconds) * rate;
    for (std::size_t track = 0; track < names.size(); ++track) {
        std::vector<float> samples(2 * static_cast<std::size_t>(frames));
        for (long i = 0; i < frames; ++i) {
            // The phase counts from the start of the album, not of the track, so the sine runs on
            // across file borders. With 441 Hz, rate 44100 and one second per track, frame 25 of
            // track 1 is at 441 * 44125 / 44100 = 441.25 cycles; the fraction 0.25 gives sin = 1
            // and a sample of 0.5.
            const double cycles = static_cast<double>(hz) * static_cast<double>(track * frames + i) / rate;
            const float value =
                0.5f * static_cast<float>(std::sin(2.0 * M_PI * (cycles - std::floor(cycles))));
            samples[2 * static_cast<std::size_t>(i)] = samples[2 * static_cast<std::size_t>(i) + 1] = value;
        }
        if (!writeSamples(folder / names[track], format, samples, rate))
            return {};
    }
    return folder;
}

bool writeMusic(const std::filesystem::path& file, Format format, int frames, int rate)
{
    // The error is not looked at here: if the folder could not be made, writing the file into it
    // fails and that gives the false result.
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    if (format == Format::Mp3) {
        const std::filesystem::path demo = demoAlbum(2);
        return !demo.empty() &&
               std::filesystem::copy_file(demo / "01 - Slad.mp3", file,
                                          std::filesystem::copy_options::overwrite_existing, error);
    }
    std::vector<float> samples(2 * static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const float value = 0.25f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / rate));
        samples[2 * static_cast<std::size_t>(i)] = value;
        samples[2 * static_cast<std::size_t>(i) + 1] = value;
    }
    return writeSamples(file, format, samples, rate);
}

bool writeTags(const std::filesystem::path& file, const Tags& tags)
{
    // `false` skips reading the audio properties, which tagging does not need.
    TagLib::FileRef ref(file.c_str(), false);
    if (ref.isNull())
        return false;
    TagLib::PropertyMap properties;
    // An empty string is left out of the map, so the file ends up without that field rather than
    // with a blank one.
    auto put = [&](const char* key, const std::string& value) {
        if (!value.empty())
            properties.insert(key, TagLib::StringList(TagLib::String(value, TagLib::String::UTF8)));
    };
    put("ALBUM", tags.album);
    put("ARTIST", tags.artist);
    put("TITLE", tags.title);
    // Written with the album's total: number 3 becomes "3/13".
    if (tags.number > 0)
        put("TRACKNUMBER", std::to_string(tags.number) + "/13");
    ref.file()->setProperties(properties);
    return ref.save();
}

namespace {

// Works on TagLib's common base class, so ID3v2 tags and Vorbis comments share it. Unlike
// writeTags it writes the bare number, "3" and not "3/13"; TagLib takes 0 as removing the field.
void putTags(TagLib::Tag* tag, const Tags& tags)
{
    tag->setAlbum(TagLib::String(tags.album, TagLib::String::UTF8));
    tag->setArtist(TagLib::String(tags.artist, TagLib::String::UTF8));
    tag->setTitle(TagLib::String(tags.title, TagLib::String::UTF8));
    tag->setTrack(tags.number);
}

bool writeMp3TagsBehindPicture(const std::filesystem::path& file, const Tags& tags, unsigned int pictureBytes)
{
    TagLib::MPEG::File mp3(file.c_str(), false);
    // strip() takes the old tags out of the file at once, so that no earlier text frame can stand
    // before the picture.
    if (!mp3.isValid() || !mp3.strip())
        return false;
    TagLib::ID3v2::Tag* tag = mp3.ID3v2Tag(true);
    auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
    picture->setMimeType("image/jpeg");
    // The data is only the letter p repeated: it gives the frame its size and does not decode as a
    // JPEG.
    picture->setPicture(TagLib::ByteVector(pictureBytes, 'p'));
    // The tag owns the frame from here on, so it is not deleted here.
    tag->addFrame(picture); // the text frames are added after it
    putTags(tag, tags);
    return mp3.save(TagLib::MPEG::File::ID3v2);
}

bool writeFlacTagsBehindPicture(const std::filesystem::path& file, const Tags& tags,
                                unsigned int pictureBytes)
{
    TagLib::FLAC::File flac(file.c_str(), false);
    if (!flac.isValid())
        return false;
    auto* picture = new TagLib::FLAC::Picture;
    picture->setMimeType("image/jpeg");
    picture->setData(TagLib::ByteVector(pictureBytes, 'p'));
    // The file object takes ownership of the picture.
    flac.addPicture(picture);
    putTags(flac.xiphComment(true), tags); // saved as the last block but padding
    return flac.save();
}

} // namespace

bool writeTagsBehindPicture(const std::filesystem::path& file, Format format, const Tags& tags,
                            unsigned int pictureBytes)
{
    if (format == Format::Mp3)
        return writeMp3TagsBehindPicture(file, tags, pictureBytes);
    if (format == Format::Flac)
        return writeFlacTagsBehindPicture(file, tags, pictureBytes);
    return false;
}

// The number is not checked and counts from 1, so titleOf(5) reads Titles[4], "Lumnika".
const char* titleOf(int number) { return Titles[number - 1]; }

Tags albumTags(int number) { return {"Lumnika", "Kestrava", titleOf(number), number}; }

} // namespace albumcopy
