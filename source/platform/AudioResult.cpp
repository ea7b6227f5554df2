/*
 * Maps a result code to a fixed English sentence with one switch.
 */
#include "platform/AudioResult.h"

// Takes a plain int, so a value outside the enum can be passed in too. The texts are string
// literals: they live as long as the program, and the caller must not free them.
const char* AudioErrorText(int result)
{
    switch (result)
    {
    case AudioOk: return "No errors.";
    case AudioErrFileNotFound: return "The sound file could not be found or opened.";
    case AudioErrFileFormat: return "The file is not a supported sound format.";
    case AudioErrFileRead: return "The sound file could not be read to its end.";
    case AudioErrFileEmpty: return "The sound file holds no samples.";
    case AudioErrChannelLayout: return "Only mono and stereo sounds are supported.";
    case AudioErrInvalidHandle: return "An invalid or released handle was used.";
    case AudioErrInvalidParam: return "An invalid parameter was passed.";
    case AudioErrNotInitialized: return "The sound system is not initialised.";
    case AudioErrNoOutput: return "No audio output device could be opened; sound is off.";
    case AudioErrNoFreeChannel: return "Every channel is busy.";
    case AudioErrUnsupported: return "The audio output lacks a feature this call needs.";
    case AudioErrDriver: return "The audio driver reported an error.";
    case AudioErrMemory: return "Not enough memory.";
    // AudioResultCount and negative numbers also land here.
    default: return "Unknown audio error.";
    }
}
