#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/AudioBackend.h"
#include "platform/AudioChannel.h"
#include "platform/AudioClip.h"
#include "platform/AudioGroup.h"
#include "platform/AudioResult.h"

// The game's audio library: one system object owns the output (a backend), a fixed number of
// channels (voices), the clips made from sound files and the sound groups. Create, then Init
// with the channel count; Release frees everything still alive. Not thread-safe: one caller
// at a time (the sound manager serialises its callers).
//
// When every channel is busy, a new playback takes the voice of the oldest one-shot playback;
// looping playbacks are never cut off (the call fails with AudioErrNoFreeChannel instead).
class AudioSystem
{
public:
    using BackendFactory = std::function<std::unique_ptr<AudioBackend>()>;
    // The backend the next Init opens; empty restores the default OpenAL output.
    static void SetBackendFactory(BackendFactory factory);

    static AudioResult Create(AudioSystem** system);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioResult Init(int channelCount);
    // Once per frame: notices playbacks that have ended and frees their channels.
    AudioResult Update();
    // Frees every clip and group still alive, closes the output and deletes the system.
    AudioResult Release();

    // path is a file-system path. On failure *clip is null.
    AudioResult CreateSound(const char* path, AudioClipMode mode, AudioClip** clip);
    AudioResult CreateSoundGroup(const char* name, AudioGroup** group);
    AudioResult PlaySound(AudioClip* clip, bool paused, AudioChannel* channel);

    int GetSoundGroupCount() const { return static_cast<int>(groups.size()); }
    AudioGroup* GetSoundGroup(int index) const;
    // Channels with a live (playing or paused) playback.
    int GetChannelsPlaying();
    bool IsInitialized() const { return backend != nullptr; }

private:
    friend class AudioClip;
    friend class AudioGroup;
    friend class AudioChannel;

    struct Voice
    {
        AudioClip* clip = nullptr;
        uint32_t serial = 0;
        uint64_t started = 0; // start order, for taking the oldest one-shot voice
        bool live = false;
    };

    AudioSystem() = default;
    ~AudioSystem() = default;

    // Marks the voice ended when the backend says its playback is over.
    bool Refresh(int voice);
    int FindVoiceFor();
    void EndVoicesOf(AudioClip* clip);

    AudioResult ReleaseClip(AudioClip* clip);
    AudioResult MoveClipToGroup(AudioClip* clip, AudioGroup* group);
    AudioResult ReleaseGroup(AudioGroup* group);

    // The voice of a live playback, else -1.
    int LiveVoice(const AudioChannel& channel);
    bool ChannelLive(const AudioChannel& channel);
    AudioResult ChannelGetPaused(const AudioChannel& channel, bool* paused);
    AudioResult ChannelSetPaused(const AudioChannel& channel, bool paused);
    AudioResult ChannelSetVolume(const AudioChannel& channel, float volume);
    AudioResult ChannelStop(const AudioChannel& channel);
    AudioResult ChannelGetLoopPoints(const AudioChannel& channel, unsigned* startMs, unsigned* endMs);
    AudioResult ChannelSetLoopPoints(const AudioChannel& channel, unsigned startMs, unsigned endMs);

    std::unique_ptr<AudioBackend> backend;
    std::vector<Voice> voices;
    std::vector<AudioClip*> clips;
    std::vector<AudioGroup*> groups;
    uint64_t startCount = 0;
};
