#pragma once
#include <string>
#include <string_view>

class AudioSystem;

// The kinds of sound, stored as ints in every loaded sound.
enum class SoundType : int
{
    Music = 0, // looping, one playback at a time is kept
    SFX = 1,   // one-shot, up to 5 overlapping playbacks
    UI = 2,    // one-shot, the newest playback is kept
};

// The game's sound layer. Sounds are global and found by name: the first load of a name
// decides its file and type for the whole run; game code never holds a sound. All state is
// process-wide; the engine holds one SoundManager (constructing it is Init, destroying it is
// Shutdown) and every operation is static. Failures of the audio library go to the "sound"
// trace channel as "FMOD_error: <text>"; nothing is thrown. Without an audio device Init logs
// that once and every operation does nothing: the game runs silently.
//
// Threads: the level loader may call LoadSound while the main thread plays; one lock guards
// the sound list and the groups for the whole of every operation.
class SoundManager
{
public:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Opens the audio output with 32 channels. A second call while running, or after it found
    // no output, does nothing.
    static void Init();
    // Releases every group and sound, then the output. Safe to call twice; afterwards every
    // operation (also a late LoadSound from the loader thread) does nothing.
    static void Shutdown();
    // Once per frame.
    static void Update();

    // Does nothing when a sound of that name exists, whatever the path.
    static void LoadSound(const std::string& path, const std::string& name, int type);
    // Replaces an existing sound by an SFX sound from the new path; nothing for an unknown name.
    static void ReloadSound(const std::string& name, const std::string& path);
    // Starts the named music on its loop: the first time a Music sound is made from the path;
    // music of that name that already plays is left alone. The loop start is bars of 4 beats
    // at that tempo from the beginning; the loop end is the end of the file.
    static void PlayMusicLoop(const std::string& path, const std::string& name, int bars, int beatsPerMinute);
    // Every sound of that name, unless sound is suppressed (IsSoundSuppressed).
    // (The operations by name take a view: behaviours play and ask by names written in the code,
    // every frame, and those are compared in place, never copied.)
    static void Play(std::string_view name);
    // The first sound of that name; a paused playback counts as playing.
    static bool IsPlaying(std::string_view name);
    // 1 = the file's level. A playback started later begins at 1 again.
    static void SetVolume(float volume, std::string_view name);
    static void Stop(std::string_view name);
    // Pauses or resumes the SFX playbacks of every sound; music and UI keep running.
    static void PauseAll(bool paused);

    // Logs a failed library result to the "sound" channel at level 2; nothing for success.
    static void CheckResult(int result);
    // The same, with what failed (a path) after the library's text.
    static void CheckResult(int result, const std::string& detail);

    // The library's system object while running, else null (tools and tests).
    static AudioSystem* GetSystem();
};
