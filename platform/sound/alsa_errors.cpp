/*
 * Replaces ALSA's library-wide error handler with one that discards its arguments and prints
 * nothing.
 */
#include "platform/sound/alsa_errors.h"

#include <alsa/asoundlib.h>

namespace sound {
namespace {

void dropAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void keepAlsaErrorsOffTheTerminal() { snd_lib_error_set_handler(&dropAlsaError); }

} // namespace sound
