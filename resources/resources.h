#pragma once
// The program's resources, compiled into the binary: the icon, the two
// cursors and the accelerator table, in the window layer's table format. The
// program hands the table to the layer once, before it makes its window:
//
//   useProgramResources(&programResources);

#include "platform/win/program_resources.h"
#include "resources/resource_ids.h"

extern const ProgramResources programResources;
