#pragma once
// Everything the player calls of the window layer.

#include "platform/win/accelerators.h"
#include "platform/win/bitmap.h"
#include "platform/win/cursor.h"
#include "platform/win/device_context.h"
#include "platform/win/display.h"
#include "platform/win/gdi_object.h"
#include "platform/win/layer_errors.h"
#include "platform/win/messages.h"
#include "platform/win/program_resources.h"
#include "platform/win/region.h"
#include "platform/win/timer.h"
#include "platform/win/win_types.h"
#include "platform/win/window.h"
