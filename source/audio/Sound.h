#pragma once
#include <string>
#include <vector>

#include "platform/AudioChannel.h"

class AudioSystem;
class AudioClip;

// One loaded sound of the sound manager, found by its name. Only SoundManager uses it; game
// code passes names.
class Sound
{
public:
    // Loads the file at path (a stored data path, backslashes allowed). A file that cannot be
    // loaded is reported once with its path; the record stays, without a clip, and is silent.
    Sound(AudioSystem* system, const std::string& path, const std::string& name, int type);
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    void Play();
    // A paused playback counts as playing. SFX: any of its slots; Music and UI: the newest
    // playback.
    bool IsPlaying();
    void SetVolume(float volume);
    void Stop();
    // SFX slots only: music and UI playbacks keep running.
    void SetPaused(bool paused);
    // Loop start = bars x 4 / beats per minute x 60000 ms (single precision, truncated); the
    // loop end stays where it was.
    void SetLoopPoints(int bars, int beatsPerMinute);
    void Release();
    int GetType() const { return type; }
    const std::string& GetName() const { return name; }
    bool IsLoaded() const { return sound != nullptr; }

    // Whole milliseconds of the loop start for bars of 4 beats at a tempo; -1 for a tempo or
    // bar count that gives no loop start.
    static long long LoopStartMs(int bars, int beatsPerMinute);

    std::string path;
    std::string name;
    AudioSystem* system = nullptr;
    AudioClip* sound = nullptr;
    std::vector<AudioChannel> channelSlots;
    AudioChannel channel;
    int result = 0;
    int type = 0;
    int slotCount = 0;

private:
    bool SlotPlaying(const AudioChannel& slot);
    void Check(int value);
};
