#pragma once
#include <cstdint>
#include <string>

#include "platform/AudioResult.h"

class AudioSystem;
class AudioGroup;

enum class AudioClipMode
{
    OneShot, // plays once and ends
    Loop,    // wraps from its loop end to its loop start until stopped
};

// One sound decoded whole into memory, made by AudioSystem::CreateSound and owned by the
// caller until Release. Every playback of it shares its loop range.
class AudioClip
{
public:
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Stops its playbacks, leaves its group and frees it; the pointer is dead afterwards.
    AudioResult Release();
    // Moves the clip into a group (null: into none).
    AudioResult SetSoundGroup(AudioGroup* group);
    AudioGroup* GetSoundGroup() const { return group; }
    // Length in milliseconds, rounded down.
    AudioResult GetLength(unsigned* milliseconds) const;

    AudioClipMode GetMode() const { return mode; }
    const std::string& GetPath() const { return path; }
    int GetSampleRate() const { return sampleRate; }
    int64_t GetFrames() const { return frames; }

private:
    friend class AudioSystem;
    AudioClip() = default;
    ~AudioClip() = default;

    AudioSystem* system = nullptr;
    std::string path;
    AudioClipMode mode = AudioClipMode::OneShot;
    uint32_t buffer = 0;
    int sampleRate = 0;
    int64_t frames = 0;
    int64_t loopStart = 0; // frames
    int64_t loopEnd = 0;   // frames, exclusive
    AudioGroup* group = nullptr;
};
