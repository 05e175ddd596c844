#pragma once
// What the device and the processor can do, learnt once at start-up and
// read by the effects that scale their work to the machine.

#include <cstdint>

class SystemCaps {
public:
    static SystemCaps& instance();

    // Reads the device's capabilities, measures the processor clock (250 ms)
    // and logs the four findings. Needs gDevice.
    void probe();

    bool pixelShaderAtLeast(signed char major, signed char minor) const;
    bool vertexShaderAtLeast(signed char major, signed char minor) const;

    // Cycles counted over a quarter of a second, as whole MHz.
    static std::int32_t megahertzFromQuarterSecond(std::int64_t cycles);

    bool hardwareVertexProcessing = false;
    std::int32_t processorMHz = 0;
    std::uint32_t pixelShaderVersion = 0;
    std::uint32_t vertexShaderVersion = 0;
};
