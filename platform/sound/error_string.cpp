/*
 * Turns a result code into a fixed sentence with a single switch. The sentences are string
 * literals, so callers must not free them and may keep the pointer.
 */
#include "platform/sound/fmod.h"

const char* FMOD_ErrorString(FMOD_RESULT result)
{
    // FMOD_RESULT is a plain int, not the enum, so any number can arrive here and the compiler
    // does not point out an enumerator without a case. A code added to the enum needs its own
    // line, or it ends up in the default.
    switch (result) {
    case FMOD_OK: return "No errors.";
    case FMOD_ERR_CHANNEL_ALLOC: return "Error trying to allocate a channel.";
    case FMOD_ERR_CHANNEL_STOLEN: return "The channel was taken over by another sound.";
    case FMOD_ERR_FILE_BAD: return "Error loading file.";
    case FMOD_ERR_FILE_EOF:
        return "End of file unexpectedly reached while trying to read essential data (truncated file?).";
    case FMOD_ERR_FILE_NOTFOUND: return "File not found.";
    case FMOD_ERR_FORMAT: return "Unsupported file or audio format.";
    case FMOD_ERR_INITIALIZATION: return "The audio system has not been initialized correctly.";
    case FMOD_ERR_INITIALIZED: return "The audio system has already been initialized.";
    case FMOD_ERR_INTERNAL: return "An internal error has occurred in the audio system.";
    case FMOD_ERR_INVALID_HANDLE: return "An invalid object handle was used.";
    case FMOD_ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
    case FMOD_ERR_MEMORY: return "Not enough memory or resources.";
    case FMOD_ERR_OUTPUT_INIT: return "Error initializing the audio output device.";
    case FMOD_ERR_UNINITIALIZED:
        return "This command failed because the audio system has not been initialized.";
    default: return "Unknown error.";
    }
}
