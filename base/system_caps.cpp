/*
 * Asks the Direct3D device for its capabilities and times the processor, keeping the results in
 * one shared object that the version checks read. probe has to run first: until then both versions
 * are 0 and every version check answers false. The checks compare whole packed version words; only
 * the log lines take them apart.
 */
#include "base/system_caps.h"

#include "base/debug_console.h"
#include "base/device_pointer.h"
#include "platform/win/timer.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#else
#include <ctime>
#endif

namespace {

// The processor's cycle counter; where there is none, nanoseconds of the
// monotonic clock, which scale the same way.
std::int64_t readCycleCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    return static_cast<std::int64_t>(__rdtsc());
#else
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
#endif
}

// Going through uint8_t keeps a negative signed char from spreading its sign over the upper bits;
// 3 and 0 give 0x0300.
std::uint32_t versionBits(signed char major, signed char minor)
{
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(major)) << 8) |
           static_cast<std::uint8_t>(minor);
}

} // namespace

void SystemCaps::probe()
{
    DebugConsole& log = DebugConsole::instance();
    D3DCAPS9 caps{};
    gDevice->GetDeviceCaps(&caps);

    hardwareVertexProcessing = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    log.info("Can do hardware vertex processing: %s", hardwareVertexProcessing ? "true" : "false");

    vertexShaderVersion = caps.VertexShaderVersion;
    pixelShaderVersion = caps.PixelShaderVersion;
    // "vertsion" and "Mhz" below are spelled as these lines have always been
    // written: tools that read old logs look for them as they stand.
    log.info("Vertex shader vertsion: %d.%d", static_cast<int>((vertexShaderVersion >> 8) & 0xFF),
             static_cast<int>(vertexShaderVersion & 0xFF));
    log.info("Pixel shader vertsion: %d.%d", static_cast<int>((pixelShaderVersion >> 8) & 0xFF),
             static_cast<int>(pixelShaderVersion & 0xFF));

    const std::int64_t before = readCycleCounter();
    Sleep(250);
    const std::int64_t after = readCycleCounter();
    processorMHz = megahertzFromQuarterSecond(after - before);
    log.info("Processor speed: %d Mhz", processorMHz);
}

bool SystemCaps::pixelShaderAtLeast(signed char major, signed char minor) const
{
    // Direct3D 9 marks pixel shader versions with 0xFFFF in the upper half, so 2.0 becomes
    // 0xFFFF0200 and a plain unsigned comparison ranks major before minor.
    return pixelShaderVersion >= (0xFFFF0000u | versionBits(major, minor));
}

bool SystemCaps::vertexShaderAtLeast(signed char major, signed char minor) const
{
    // Vertex shader versions carry 0xFFFE there instead, so 2.0 is 0xFFFE0200.
    return vertexShaderVersion >= (0xFFFE0000u | versionBits(major, minor));
}

std::int32_t SystemCaps::megahertzFromQuarterSecond(std::int64_t cycles)
{
    // Multiplying before dividing loses nothing to rounding but the final fraction: 600,000,000
    // cycles become 2,400,000,000 a second, hence 2400.
    return static_cast<std::int32_t>(cycles * 4 / 1000000);
}

SystemCaps& SystemCaps::instance()
{
    static SystemCaps caps;
    return caps;
}
