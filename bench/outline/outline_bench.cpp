// Prints how long reading a mask and building the window's outline from it
// takes: the pack's own mask (the reference) and black-and-white
// checkerboards of 512 x 512 and 1024 x 1024, whose every black pixel is a
// run of its own. Medians of a few rounds, and each as a ratio to the
// reference measured in the same run. Needs no display.
//
//   bench-outline [rounds]     (default 5)

#include "app/bitmap_loader.h"
#include "app/window_outline.h"
#include "archive/memory_stream.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void put32(std::vector<BYTE>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
}

// A 24-bit BMP, bottom-up, black where (x + y) is even.
std::vector<BYTE> checkerboard(int side)
{
    const std::size_t rowBytes = (static_cast<std::size_t>(side) * 3 + 3) / 4 * 4;
    std::vector<BYTE> bytes(54 + rowBytes * side, 0xFF);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    put32(bytes, 6, 0);
    put32(bytes, 10, 54);
    put32(bytes, 14, 40);
    put32(bytes, 18, side);
    put32(bytes, 22, side);
    put32(bytes, 26, 1 | (24 << 16));
    for (std::size_t at = 30; at < 54; at += 4)
        put32(bytes, at, 0);
    for (int y = 0; y < side; ++y)
        for (int x = (side - 1 - y) % 2; x < side; x += 2)
            for (int c = 0; c < 3; ++c)
                bytes[54 + rowBytes * y + 3 * x + c] = 0;
    return bytes;
}

// Milliseconds for reading the mask and building its outline, median of the rounds.
double outlineMilliseconds(const std::vector<BYTE>& mask, int rounds)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        MemoryStream stream(mask.data(), static_cast<std::uint32_t>(mask.size()));
        HBITMAP bitmap = loadBitmapFromStream(&stream);
        HRGN outline = bitmap != nullptr ? outlineOf(bitmap) : nullptr;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (outline == nullptr) {
            std::fprintf(stderr, "bench-outline: no outline\n");
            std::exit(1);
        }
        DeleteObject(outline);
        DeleteObject(bitmap);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::ifstream file(std::string(LUMNIKA_SOURCE_DIR) + "/pack/vqrn/tolek407.wuz", std::ios::binary);
    const std::vector<BYTE> packMask{std::istreambuf_iterator<char>(file), {}};
    if (packMask.empty()) {
        std::fprintf(stderr, "bench-outline: the pack's mask cannot be read\n");
        return 1;
    }
    const double reference = outlineMilliseconds(packMask, rounds);
    std::printf("%-32s %10s %12s\n", "mask", "ms", "x the pack's");
    std::printf("%-32s %10.1f %12.2f\n", "the pack's mask (512 x 512)", reference, 1.0);
    for (int side : {512, 1024}) {
        const double ms = outlineMilliseconds(checkerboard(side), rounds);
        const std::string name = "checkerboard " + std::to_string(side) + " x " + std::to_string(side);
        std::printf("%-32s %10.1f %12.2f\n", name.c_str(), ms, ms / reference);
    }
    return 0;
}
