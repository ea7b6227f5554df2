/*
 * Loads one audio file and plays it on channels of the AudioSystem. SFX sounds share five channel
 * slots so that plays can overlap, while music loops on a single channel. Volume, stop, pause and
 * loop points act on channels that Play has already filled, so calling them earlier changes
 * nothing. Results mostly pass through Check to SoundManager.
 */
#include "audio/Sound.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "platform/AudioClip.h"
#include "platform/AudioSystem.h"
#include "platform/FilePath.h"

Sound::Sound(AudioSystem* owner, const std::string& soundPath, const std::string& soundName, int soundType)
    : path(soundPath), name(soundName), system(owner), type(soundType)
{
    const AudioClipMode mode =
        type == static_cast<int>(SoundType::Music) ? AudioClipMode::Loop : AudioClipMode::OneShot;
    result = system ? system->CreateSound(ToFilePath(path).c_str(), mode, &sound) : AudioErrNotInitialized;
    if (result != AudioOk)
    {
        // A null sound marks the failed load; Play and Release test for it.
        sound = nullptr;
        SoundManager::CheckResult(result, "\"" + path + "\" (sound \"" + name + "\")");
    }
    if (type != static_cast<int>(SoundType::Music))
    {
        slotCount = 5;
        channelSlots.assign(static_cast<size_t>(slotCount), AudioChannel{});
    }
}

// Keeps the latest result, so a success overwrites an earlier error.
void Sound::Check(int value)
{
    result = value;
    SoundManager::CheckResult(value);
}

// An empty slot counts as free, and so does one whose query fails without writing an answer.
bool Sound::SlotPlaying(const AudioChannel& slot)
{
    if (slot.IsEmpty())
        return false;
    bool playing = false;
    Check(slot.IsPlaying(&playing));
    return playing;
}

void Sound::Play()
{
    // A sound whose file did not load was reported when it was loaded; it stays silent.
    if (!sound)
        return;
    if (type == static_cast<int>(SoundType::SFX))
    {
        for (AudioChannel& slot : channelSlots)
        {
            if (!SlotPlaying(slot))
            {
                Check(system->PlaySound(sound, false, &slot));
                return;
            }
        }
        return; // all five play: the request is dropped
    }
    Check(system->PlaySound(sound, false, &channel));
}

bool Sound::IsPlaying()
{
    if (type == static_cast<int>(SoundType::SFX))
    {
        for (const AudioChannel& slot : channelSlots)
        {
            if (SlotPlaying(slot))
                return true;
        }
        return false;
    }
    return SlotPlaying(channel);
}

void Sound::SetVolume(float volume)
{
    if (type == static_cast<int>(SoundType::SFX))
    {
        for (const AudioChannel& slot : channelSlots)
        {
            if (!slot.IsEmpty())
                Check(slot.SetVolume(volume));
        }
        return;
    }
    if (!channel.IsEmpty())
        Check(channel.SetVolume(volume));
}

void Sound::Stop()
{
    if (type == static_cast<int>(SoundType::SFX))
    {
        for (const AudioChannel& slot : channelSlots)
        {
            if (!slot.IsEmpty())
                Check(slot.Stop());
        }
        return;
    }
    if (!channel.IsEmpty())
        Check(channel.Stop());
}

// Music is left out; TogglePause silences it by setting its volume to 0.
void Sound::SetPaused(bool paused)
{
    if (type != static_cast<int>(SoundType::SFX))
        return;
    for (const AudioChannel& slot : channelSlots)
    {
        if (SlotPlaying(slot))
            Check(slot.SetPaused(paused));
    }
}

// Counts four beats to a bar: 30 bars at 120 beats per minute are 120 beats, one minute, 60000 ms.
// Returns -1 for unusable input or a time that would not fit the 32-bit value SetLoopPoints passes
// on.
long long Sound::LoopStartMs(int bars, int beatsPerMinute)
{
    if (bars < 0 || beatsPerMinute <= 0)
        return -1;
    const float beats = static_cast<float>(bars) * 4.0f;
    const float minutes = beats / static_cast<float>(beatsPerMinute);
    const float milliseconds = minutes * 60000.0f;
    if (!std::isfinite(milliseconds) || milliseconds >= 4294967295.0f)
        return -1;
    return static_cast<long long>(milliseconds);
}

// Moves the loop's start and keeps its end, so the old points are read first.
void Sound::SetLoopPoints(int bars, int beatsPerMinute)
{
    if (channel.IsEmpty())
        return;
    const long long start = LoopStartMs(bars, beatsPerMinute);
    if (start < 0)
        return;
    unsigned oldStart = 0;
    unsigned oldEnd = 0;
    if (channel.GetLoopPoints(&oldStart, &oldEnd) != AudioOk)
        return;
    channel.SetLoopPoints(static_cast<unsigned>(start), oldEnd);
}

// Clearing the pointer and handles makes a second Release harmless and later Play calls silent.
void Sound::Release()
{
    if (sound)
        Check(sound->Release());
    sound = nullptr;
    channel = AudioChannel{};
    for (AudioChannel& slot : channelSlots)
        slot = AudioChannel{};
}
