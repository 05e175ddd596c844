#pragma once
// "D3D(D3DERR_INVALIDCALL)": a device result code as a log line shows it.

#include "platform/win/win_types.h"

#include <string>

std::string resultText(HRESULT result);
