// Stereo float samples to an MP3 file (CBR 128 kbit/s, no ID3 tags), led by
// the encoder's header frame that records its delay and padding.
#pragma once

#include <string>
#include <vector>

namespace demo {

// Writes `samples` (interleaved stereo, -1..1) at `rate`; false with a
// reason in *error on failure.
bool writeMp3(const std::string& path, const std::vector<float>& samples, int rate, std::string* error);

} // namespace demo
