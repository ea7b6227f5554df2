#pragma once
#include <cstdint>

#include "platform/AudioResult.h"

class AudioSystem;

// A handle to one playback started by AudioSystem::PlaySound, copied freely. A default handle
// is empty: every call on it fails with AudioErrInvalidHandle. Once its playback has ended (or
// was stopped, or its voice went to a newer playback) the handle is spent: it answers "not
// playing", and stopping, pausing or changing its volume do nothing and succeed.
class AudioChannel
{
public:
    AudioChannel() = default;

    bool IsEmpty() const { return system == nullptr; }
    // A paused playback counts as playing.
    AudioResult IsPlaying(bool* playing) const;
    AudioResult GetPaused(bool* paused) const;
    AudioResult SetPaused(bool paused) const;
    // 1 is the sound's own level, 0 silence. Every playback starts at 1.
    AudioResult SetVolume(float volume) const;
    AudioResult Stop() const;
    // The loop range of the playing clip in milliseconds (shared by every playback of that
    // clip). Spent handles fail with AudioErrInvalidHandle.
    AudioResult GetLoopPoints(unsigned* startMs, unsigned* endMs) const;
    AudioResult SetLoopPoints(unsigned startMs, unsigned endMs) const;

    int GetVoice() const { return voice; }

private:
    friend class AudioSystem;
    AudioSystem* system = nullptr;
    int voice = -1;
    uint32_t serial = 0;
};
