/*
 * Keeps the tables of voices, clips and groups and drives an audio backend through them. A voice
 * index means the same channel here and in the backend. PlaySound picks a voice, raises its serial
 * and copies that into the handle; later handle calls go through LiveVoice, which checks the
 * serial and asks the backend whether the playback has ended. Clips and groups stay in lists here
 * until ReleaseClip or ReleaseGroup deletes them. Init must succeed before sounds or groups can be
 * made.
 */
#include "platform/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "platform/OpenALBackend.h"
#include "platform/SoundFileReader.h"

namespace
{
std::mutex FactoryLock;
AudioSystem::BackendFactory Factory;

std::unique_ptr<AudioBackend> MakeBackend()
{
    // The factory runs with the lock held, so it must not call SetBackendFactory itself: a
    // std::mutex can't be locked twice by one thread.
    std::lock_guard<std::mutex> guard(FactoryLock);
    if (Factory)
        return Factory();
    return std::make_unique<OpenALBackend>();
}

unsigned FramesToMs(int64_t frames, int rate)
{
    return static_cast<unsigned>(frames * 1000 / rate);
}
}

void AudioSystem::SetBackendFactory(BackendFactory factory)
{
    std::lock_guard<std::mutex> guard(FactoryLock);
    Factory = std::move(factory);
}

AudioResult AudioSystem::Create(AudioSystem** system)
{
    if (!system)
        return AudioErrInvalidParam;
    *system = new (std::nothrow) AudioSystem();
    return *system ? AudioOk : AudioErrMemory;
}

AudioResult AudioSystem::Init(int channelCount)
{
    // A second Init succeeds without looking at channelCount; the number of voices stays as first
    // set.
    if (backend)
        return AudioOk;
    if (channelCount <= 0)
        return AudioErrInvalidParam;
    std::unique_ptr<AudioBackend> output = MakeBackend();
    if (!output)
        return AudioErrNoOutput;
    AudioResult result = output->Open(channelCount);
    if (result != AudioOk)
        return result;
    // backend is set only after Open has succeeded, so a failed Init leaves the system
    // uninitialised and can be tried again.
    backend = std::move(output);
    voices.assign(static_cast<size_t>(channelCount), Voice{});
    return AudioOk;
}

AudioResult AudioSystem::Update()
{
    if (!backend)
        return AudioErrNotInitialized;
    for (int v = 0; v < static_cast<int>(voices.size()); ++v)
        Refresh(v);
    return AudioOk;
}

AudioResult AudioSystem::Release()
{
    // Both loops end because each release takes its entry out of the list. The backend has to stay
    // open until the clips are gone, since ReleaseClip stops voices and deletes buffers through
    // it.
    while (!groups.empty())
        ReleaseGroup(groups.back());
    while (!clips.empty())
        ReleaseClip(clips.back());
    if (backend)
        backend->Close();
    backend.reset();
    // Channel handles keep a plain pointer to this object, so no handle it issued may be used from
    // here on.
    delete this;
    return AudioOk;
}

AudioResult AudioSystem::CreateSound(const char* path, AudioClipMode mode, AudioClip** clip)
{
    if (!clip)
        return AudioErrInvalidParam;
    *clip = nullptr;
    if (!backend)
        return AudioErrNotInitialized;
    if (!path)
        return AudioErrInvalidParam;
    PcmData pcm;
    AudioResult result = ReadSoundFile(path, &pcm);
    if (result != AudioOk)
        return result;
    uint32_t buffer = 0;
    result = backend->CreateBuffer(pcm, &buffer);
    if (result != AudioOk)
        return result;

    AudioClip* made = new (std::nothrow) AudioClip();
    if (!made)
    {
        // No clip owns the buffer yet, so it has to be freed here.
        backend->DeleteBuffer(buffer);
        return AudioErrMemory;
    }
    made->system = this;
    made->path = path;
    made->mode = mode;
    made->buffer = buffer;
    made->sampleRate = pcm.sampleRate;
    made->frames = pcm.frames;
    made->loopStart = 0;
    made->loopEnd = pcm.frames;
    clips.push_back(made);
    *clip = made;
    return AudioOk;
}

AudioResult AudioSystem::CreateSoundGroup(const char* name, AudioGroup** group)
{
    if (!group)
        return AudioErrInvalidParam;
    *group = nullptr;
    if (!backend)
        return AudioErrNotInitialized;
    AudioGroup* made = new (std::nothrow) AudioGroup();
    if (!made)
        return AudioErrMemory;
    made->system = this;
    made->name = name ? name : "";
    groups.push_back(made);
    *group = made;
    return AudioOk;
}

AudioGroup* AudioSystem::GetSoundGroup(int index) const
{
    if (index < 0 || index >= static_cast<int>(groups.size()))
        return nullptr;
    return groups[static_cast<size_t>(index)];
}

bool AudioSystem::Refresh(int v)
{
    Voice& voice = voices[static_cast<size_t>(v)];
    // A paused voice isn't Stopped and so stays live. Clearing clip together with live keeps an
    // ended voice from pointing at a clip that may be deleted later.
    if (voice.live && backend->GetVoiceState(v) == VoiceState::Stopped)
    {
        voice.live = false;
        voice.clip = nullptr;
    }
    return voice.live;
}

// Tries the cheapest answer first: a voice already marked free, then one whose playback has ended
// since the last check, and last the one-shot started earliest. With three live voices started as
// 5 (looping), 7 and 6 (both one-shot), voice 2 is returned. -1 means that every voice is looping.
int AudioSystem::FindVoiceFor()
{
    const int count = static_cast<int>(voices.size());
    for (int v = 0; v < count; ++v)
    {
        if (!voices[static_cast<size_t>(v)].live)
            return v;
    }
    for (int v = 0; v < count; ++v)
    {
        if (!Refresh(v))
            return v;
    }
    int oldest = -1;
    for (int v = 0; v < count; ++v)
    {
        const Voice& voice = voices[static_cast<size_t>(v)];
        if (voice.clip && voice.clip->mode == AudioClipMode::OneShot &&
            (oldest < 0 || voice.started < voices[static_cast<size_t>(oldest)].started))
            oldest = v;
    }
    return oldest;
}

int AudioSystem::GetChannelsPlaying()
{
    if (!backend)
        return 0;
    int live = 0;
    for (int v = 0; v < static_cast<int>(voices.size()); ++v)
        live += Refresh(v) ? 1 : 0;
    return live;
}

AudioResult AudioSystem::PlaySound(AudioClip* clip, bool paused, AudioChannel* channel)
{
    if (channel)
        *channel = AudioChannel{};
    if (!backend)
        return AudioErrNotInitialized;
    if (!clip || clip->system != this)
        return AudioErrInvalidHandle;
    const int v = FindVoiceFor();
    if (v < 0)
        return AudioErrNoFreeChannel;
    Voice& voice = voices[static_cast<size_t>(v)];
    // A taken voice's old handles are spent from here on.
    ++voice.serial;
    // The voice is cleared before StartVoice, so a failed start leaves it free rather than tied to
    // the playback it replaced.
    voice.live = false;
    voice.clip = nullptr;
    AudioResult result = backend->StartVoice(v, clip->buffer, clip->mode == AudioClipMode::Loop, paused);
    if (result != AudioOk)
        return result;
    voice.live = true;
    voice.clip = clip;
    voice.started = ++startCount;
    if (channel)
    {
        channel->system = this;
        channel->voice = v;
        channel->serial = voice.serial;
    }
    return AudioOk;
}

void AudioSystem::EndVoicesOf(AudioClip* clip)
{
    for (int v = 0; v < static_cast<int>(voices.size()); ++v)
    {
        Voice& voice = voices[static_cast<size_t>(v)];
        if (voice.clip == clip)
        {
            if (voice.live)
                backend->StopVoice(v);
            voice.live = false;
            voice.clip = nullptr;
        }
    }
}

AudioResult AudioSystem::ReleaseClip(AudioClip* clip)
{
    auto it = std::find(clips.begin(), clips.end(), clip);
    if (it == clips.end())
        return AudioErrInvalidHandle;
    if (backend)
    {
        EndVoicesOf(clip);
        backend->DeleteBuffer(clip->buffer);
    }
    if (clip->group)
        --clip->group->clipCount;
    clips.erase(it);
    delete clip;
    return AudioOk;
}

AudioResult AudioSystem::MoveClipToGroup(AudioClip* clip, AudioGroup* group)
{
    if (group && std::find(groups.begin(), groups.end(), group) == groups.end())
        return AudioErrInvalidHandle;
    // The old count goes down before the new one goes up, so moving a clip into the group it is
    // already in leaves the count unchanged.
    if (clip->group)
        --clip->group->clipCount;
    clip->group = group;
    if (group)
        ++group->clipCount;
    return AudioOk;
}

AudioResult AudioSystem::ReleaseGroup(AudioGroup* group)
{
    auto it = std::find(groups.begin(), groups.end(), group);
    if (it == groups.end())
        return AudioErrInvalidHandle;
    // The clips must let go before the group is deleted, since ReleaseClip and MoveClipToGroup
    // write to the count of the group a clip points to.
    for (AudioClip* clip : clips)
    {
        if (clip->group == group)
            clip->group = nullptr;
    }
    groups.erase(it);
    delete group;
    return AudioOk;
}

int AudioSystem::LiveVoice(const AudioChannel& channel)
{
    if (!backend || channel.voice < 0 || channel.voice >= static_cast<int>(voices.size()))
        return -1;
    const Voice& voice = voices[static_cast<size_t>(channel.voice)];
    // After a voice is reused, an old handle with serial 3 no longer matches the voice's serial 4.
    // A match still needs Refresh, as the playback may have ended by itself.
    if (voice.serial != channel.serial || !Refresh(channel.voice))
        return -1;
    return channel.voice;
}

bool AudioSystem::ChannelLive(const AudioChannel& channel)
{
    return LiveVoice(channel) >= 0;
}

AudioResult AudioSystem::ChannelGetPaused(const AudioChannel& channel, bool* paused)
{
    const int v = LiveVoice(channel);
    *paused = v >= 0 && backend->GetVoiceState(v) == VoiceState::Paused;
    return AudioOk;
}

AudioResult AudioSystem::ChannelSetPaused(const AudioChannel& channel, bool paused)
{
    const int v = LiveVoice(channel);
    return v < 0 ? AudioOk : backend->SetVoicePaused(v, paused);
}

AudioResult AudioSystem::ChannelSetVolume(const AudioChannel& channel, float volume)
{
    // This test comes before LiveVoice, so a bad volume is refused even on a spent handle. Values
    // above 1 are passed on to the backend.
    if (!std::isfinite(volume) || volume < 0.0f)
        return AudioErrInvalidParam;
    const int v = LiveVoice(channel);
    return v < 0 ? AudioOk : backend->SetVoiceGain(v, volume);
}

AudioResult AudioSystem::ChannelStop(const AudioChannel& channel)
{
    const int v = LiveVoice(channel);
    if (v < 0)
        return AudioOk;
    Voice& voice = voices[static_cast<size_t>(v)];
    voice.live = false;
    voice.clip = nullptr;
    return backend->StopVoice(v);
}

AudioResult AudioSystem::ChannelGetLoopPoints(const AudioChannel& channel, unsigned* startMs, unsigned* endMs)
{
    if (!startMs || !endMs)
        return AudioErrInvalidParam;
    const int v = LiveVoice(channel);
    if (v < 0)
        return AudioErrInvalidHandle;
    const AudioClip* clip = voices[static_cast<size_t>(v)].clip;
    *startMs = FramesToMs(clip->loopStart, clip->sampleRate);
    // The end of the whole sound is reported rounded up, so that handing it back keeps every frame.
    const int64_t scaled = clip->loopEnd * 1000;
    *endMs = static_cast<unsigned>((scaled + clip->sampleRate - 1) / clip->sampleRate);
    return AudioOk;
}

AudioResult AudioSystem::ChannelSetLoopPoints(const AudioChannel& channel, unsigned startMs, unsigned endMs)
{
    const int v = LiveVoice(channel);
    if (v < 0)
        return AudioErrInvalidHandle;
    AudioClip* clip = voices[static_cast<size_t>(v)].clip;
    // Widened to 64 bits before multiplying: 100000 ms at 44100 Hz gives 4410000000, more than 32
    // bits hold.
    const int64_t start = static_cast<int64_t>(startMs) * clip->sampleRate / 1000;
    // An end past the sound is cut back to its length. A sound of 44101 frames at 44100 Hz reports
    // its end as 1001 ms; handed back, that converts to frame 44144 and is cut to 44101.
    const int64_t end = std::min<int64_t>(clip->frames, static_cast<int64_t>(endMs) * clip->sampleRate / 1000);
    if (start >= end)
        return AudioErrInvalidParam;
    // The clip's own range changes only after the backend has accepted it, so ChannelGetLoopPoints
    // keeps reporting the old range after a refusal.
    AudioResult result = backend->SetBufferLoop(clip->buffer, start, end);
    if (result == AudioOk)
    {
        clip->loopStart = start;
        clip->loopEnd = end;
    }
    return result;
}
