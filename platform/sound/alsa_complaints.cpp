#include "platform/sound/alsa_complaints.h"

#include <dlfcn.h>

namespace sound {
namespace {

// The library's error handler: file, line, function, error number, format.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

void ignoreComplaint(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void dropAlsaComplaints()
{
    // Only a library that is loaded already: this never loads ALSA itself.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa)
        return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreComplaint);
    dlclose(alsa);
}

} // namespace sound
