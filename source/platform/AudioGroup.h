#pragma once
#include <string>

#include "platform/AudioResult.h"

class AudioSystem;

// A named set of clips, made by AudioSystem::CreateSoundGroup. It carries no settings; it only
// says which clips belong together.
class AudioGroup
{
public:
    AudioGroup(const AudioGroup&) = delete;
    AudioGroup& operator=(const AudioGroup&) = delete;

    // Its clips fall back to no group; the pointer is dead afterwards.
    AudioResult Release();
    const std::string& GetName() const { return name; }
    int GetClipCount() const { return clipCount; }

private:
    friend class AudioSystem;
    AudioGroup() = default;
    ~AudioGroup() = default;

    AudioSystem* system = nullptr;
    std::string name;
    int clipCount = 0;
};
