#pragma once

// Result codes of the audio layer. Every call of the layer returns one; AudioOk (0) is success.
enum AudioResult : int
{
    AudioOk = 0,
    AudioErrFileNotFound,     // the sound file does not exist or cannot be opened
    AudioErrFileFormat,       // the file is not a sound file the decoder understands
    AudioErrFileRead,         // the file broke off while it was being decoded
    AudioErrFileEmpty,        // the file holds no samples
    AudioErrChannelLayout,    // more than two channels
    AudioErrInvalidHandle,    // an empty or released handle was used
    AudioErrInvalidParam,     // an argument out of range (loop points outside the sound, ...)
    AudioErrNotInitialized,   // the system was not initialised, or its output failed to open
    AudioErrNoOutput,         // no audio output device could be opened
    AudioErrNoFreeChannel,    // every channel plays a looping sound
    AudioErrUnsupported,      // the output lacks a feature the call needs
    AudioErrDriver,           // the output driver reported an error
    AudioErrMemory,           // out of memory
    AudioResultCount
};

// A one-line English text for the code; never null. Unknown codes give a generic text.
const char* AudioErrorText(int result);
