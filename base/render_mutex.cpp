/*
 * Defines the one mutex object behind the header's extern declaration.
 */
#include "base/render_mutex.h"

boost::mutex RenderMutex;
