#pragma once
// The screen's display mode.

#include "platform/win/win_types.h"

constexpr DWORD ENUM_CURRENT_SETTINGS = static_cast<DWORD>(-1);

// Fields of the display mode record that this platform fills in.
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;

struct DEVMODEW {
    char16_t dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
};

// Only the current mode of the first screen (null device name) is known.
// FALSE when there is no display.
BOOL EnumDisplaySettingsW(LPCWSTR deviceName, DWORD modeNumber, DEVMODEW* mode);

#define EnumDisplaySettings EnumDisplaySettingsW
