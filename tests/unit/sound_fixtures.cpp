#include "unit/sound_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "tools/demo_album/mp3_writer.h"

namespace sound_test {
namespace {

namespace fs = std::filesystem;

std::string sineName(int rate) { return "sine" + std::to_string(rate) + ".mp3"; }

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void makeSine(const fs::path& path, int rate) {
  const int frames = rate;  // one second
  std::vector<float> samples(2 * frames);
  const double leftHz = kSineLeftBand * kRate / 128.0;
  const double rightHz = kSineRightBand * kRate / 128.0;
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    samples[2 * i] = kSineAmplitude * static_cast<float>(std::sin(2 * std::numbers::pi * leftHz * t));
    samples[2 * i + 1] = kSineAmplitude * static_cast<float>(std::sin(2 * std::numbers::pi * rightHz * t));
  }
  std::string error;
  if (!demo::writeMp3(path.string(), samples, rate, &error)) throw std::runtime_error(error);
}

void makeTruncated(const fs::path& source, const fs::path& path) {
  std::ifstream in(source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  writeBytes(path, bytes.substr(0, bytes.size() / 2 + 77));  // cut inside a frame
}

std::string makeNoise() {
  std::string bytes(20000, '\0');
  uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

struct Folder {
  Folder() {
    char pattern[] = "/tmp/lumnika-sound-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
    path = pattern;
    const std::string command = std::string("'") + DEMO_ALBUM_TOOL + "' --out '" + path.string() +
                                "' --seconds " + std::to_string(kTrackSeconds);
    if (std::system(command.c_str()) != 0) throw std::runtime_error("demo-album failed");
    for (int rate : kSineFileRates) makeSine(path / sineName(rate), rate);
    makeTruncated(path / "01 - Slad.mp3", path / "truncated.mp3");
    writeBytes(path / "text.mp3", "This is not music, only a few words of text.\n");
    writeBytes(path / "empty.mp3", "");
    writeBytes(path / "noise.mp3", makeNoise());
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

std::string inFolder(const std::string& name) { return (fs::path(fixtureFolder()) / name).string(); }

}  // namespace

const std::string& fixtureFolder() {
  static Folder folder;
  static const std::string path = folder.path.string();
  return path;
}

std::string trackPath(const char* fileName) { return inFolder(fileName); }
std::string sinePath(int fileRate) { return inFolder(sineName(fileRate)); }
std::string truncatedPath() { return inFolder("truncated.mp3"); }
std::string textPath() { return inFolder("text.mp3"); }
std::string emptyPath() { return inFolder("empty.mp3"); }
std::string noisePath() { return inFolder("noise.mp3"); }

std::vector<float> readFloats(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> values(bytes.size() / sizeof(float));
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
  return values;
}

int audibleFrames(const std::vector<float>& stereo, float floor) {
  long first = -1;
  long last = -1;
  for (size_t i = 0; i < stereo.size(); ++i) {
    if (std::fabs(stereo[i]) <= floor) continue;
    if (first < 0) first = static_cast<long>(i / 2);
    last = static_cast<long>(i / 2);
  }
  return first < 0 ? 0 : static_cast<int>(last - first + 1);
}

float peak(const std::vector<float>& stereo) {
  float most = 0.0f;
  for (float v : stereo) most = std::max(most, std::fabs(v));
  return most;
}

}  // namespace sound_test
