#include "tools/demo_album/mp3_writer.h"

#include <lame/lame.h>

#include <cstdio>
#include <memory>

namespace demo {
namespace {

constexpr int kChunkFrames = 8192;
// lame's own rule for the worst-case output of one call.
constexpr int kOutBytes = kChunkFrames * 5 / 4 + 7200;

struct LameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

bool writeMp3(const std::string& path, const std::vector<float>& samples, int rate, std::string* error)
{
    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame)
        return *error = "encoder failed to start", false;
    lame_set_in_samplerate(lame.get(), rate);
    lame_set_out_samplerate(lame.get(), rate);
    lame_set_num_channels(lame.get(), 2);
    lame_set_mode(lame.get(), JOINT_STEREO);
    lame_set_brate(lame.get(), 128);
    lame_set_quality(lame.get(), 7);
    // The header frame that records the encoder's delay and padding, so that
    // a decoder gives back exactly the samples encoded.
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0)
        return *error = "encoder rejected its settings", false;

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return *error = "cannot create " + path, false;
    std::vector<unsigned char> out(kOutBytes);
    const int frames = static_cast<int>(samples.size() / 2);
    for (int done = 0; done < frames; done += kChunkFrames) {
        const int count = std::min(kChunkFrames, frames - done);
        const int bytes = lame_encode_buffer_interleaved_ieee_float(lame.get(), samples.data() + 2 * done,
                                                                    count, out.data(), kOutBytes);
        if (bytes < 0)
            return *error = "encoding failed", false;
        std::fwrite(out.data(), 1, bytes, file.get());
    }
    const int bytes = lame_encode_flush(lame.get(), out.data(), kOutBytes);
    if (bytes > 0)
        std::fwrite(out.data(), 1, bytes, file.get());
    // The encoder left room for the header frame at the start of its output.
    const size_t header = lame_get_lametag_frame(lame.get(), out.data(), out.size());
    if (header == 0 || header > out.size())
        return *error = "no header frame", false;
    std::fseek(file.get(), 0, SEEK_SET);
    std::fwrite(out.data(), 1, header, file.get());
    if (std::ferror(file.get()))
        return *error = "cannot write " + path, false;
    return true;
}

} // namespace demo
