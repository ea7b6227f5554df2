/*
 * Keeps the process-wide list of sounds and a map of groups by type behind one lock, and turns
 * calls by name into calls on the matching sounds. The two containers exist only while System is
 * set, so an operation on sounds takes the lock, tests System and only then touches them. Loading
 * appends a sound and puts it into the group of its type. Failed library results are logged and
 * the work goes on.
 */
#include "audio/SoundManager.h"

#include <map>
#include <mutex>
#include <vector>

#include "audio/Sound.h"
#include "core/EngineGlobals.h"
#include "core/Locks.h"
#include "core/TraceLog.h"
#include "platform/AudioGroup.h"
#include "platform/AudioSystem.h"

namespace
{
// The sound list and the group map, shared by the main thread and the level loader.
std::mutex SoundListLock;

// Plain pointers, so that a loader thread still running while the process ends finds a null
// system instead of a destroyed container.
AudioSystem* System = nullptr;
int SystemResult = 0;
// Init found no output: later Init calls do not try (and report) again until Shutdown.
bool OutputMissing = false;
// The list owns its sounds: they are made with new here and deleted in Shutdown or when
// ReloadSound replaces them.
std::vector<Sound*>* Sounds = nullptr;
std::map<int, AudioGroup*>* Groups = nullptr;

constexpr int ChannelCount = 32;

void CheckSystem(int value)
{
    SystemResult = value;
    SoundManager::CheckResult(value);
}

Sound* FindSound(std::string_view name)
{
    // Sounds is used without a null test, so the caller must hold the lock and have found System
    // set.
    for (Sound* sound : *Sounds)
    {
        if (sound->name == name)
            return sound;
    }
    return nullptr;
}

// Callers hold the lock.
void AssignGroup(Sound* sound, const std::string& name, int type)
{
    auto it = Groups->find(type);
    if (it == Groups->end())
    {
        AudioGroup* group = nullptr;
        // The group takes the name of the first sound of its type; later sounds find it by the
        // type number alone. If creation fails, nothing is stored and the next sound of that type
        // tries again.
        CheckSystem(System->CreateSoundGroup(name.c_str(), &group));
        if (!group)
            return;
        it = Groups->emplace(type, group).first;
    }
    if (sound->sound)
    {
        sound->result = sound->sound->SetSoundGroup(it->second);
        SoundManager::CheckResult(sound->result);
    }
}

// PlayMusicLoop already holds the lock, which is not recursive, so it has to call this and not
// Play, which would lock again.
void PlayUnlocked(std::string_view name)
{
    for (Sound* sound : *Sounds)
    {
        if (sound->name == name && !IsSoundSuppressed())
            sound->Play();
    }
}
}

SoundManager::SoundManager()
{
    Init();
}

SoundManager::~SoundManager()
{
    Shutdown();
}

void SoundManager::Init()
{
    SpinLockGuard guard(SoundListLock);
    if (System || OutputMissing)
        return;
    AudioSystem* made = nullptr;
    CheckSystem(AudioSystem::Create(&made));
    // OutputMissing stays false here, so a later Init tries again, unlike after the failed output
    // below.
    if (!made)
        return;
    const int result = made->Init(ChannelCount);
    CheckSystem(result);
    if (result != AudioOk)
    {
        // No output: reported once above; every operation now finds no system and stays quiet.
        made->Release();
        OutputMissing = true;
        SoundTrace.Flush();
        return;
    }
    System = made;
    Sounds = new std::vector<Sound*>();
    Groups = new std::map<int, AudioGroup*>();
}

void SoundManager::Shutdown()
{
    SpinLockGuard guard(SoundListLock);
    // Cleared before the System test: after a run without output System is null, and the early
    // return would otherwise keep Init blocked for good.
    OutputMissing = false;
    if (!System)
        return;
    // Groups and sounds were made through System, so they are released before it.
    for (auto& entry : *Groups)
        entry.second->Release();
    Groups->clear();
    for (Sound* sound : *Sounds)
    {
        sound->Release();
        delete sound;
    }
    Sounds->clear();
    CheckSystem(System->Release());
    System = nullptr;
    delete Sounds;
    delete Groups;
    Sounds = nullptr;
    Groups = nullptr;
    SoundTrace.Flush();
}

void SoundManager::Update()
{
    SpinLockGuard guard(SoundListLock);
    if (System)
        CheckSystem(System->Update());
}

void SoundManager::LoadSound(const std::string& path, const std::string& name, int type)
{
    SpinLockGuard guard(SoundListLock);
    // The search and the insertion share one hold of the lock, so two threads loading the same
    // name cannot both add it. The constructor reads the file under that lock too, and a play on
    // another thread waits meanwhile.
    if (!System || FindSound(name))
        return;
    Sound* sound = new Sound(System, path, name, type);
    Sounds->push_back(sound);
    AssignGroup(sound, name, type);
}

void SoundManager::ReloadSound(const std::string& name, const std::string& path)
{
    SpinLockGuard guard(SoundListLock);
    if (!System)
        return;
    for (auto it = Sounds->begin(); it != Sounds->end(); ++it)
    {
        if ((*it)->name != name)
            continue;
        // The pointer is saved first because erase invalidates the iterator. For the same reason
        // the function returns after the replacement, which goes to the end of the list, instead
        // of continuing the loop.
        Sound* old = *it;
        Sounds->erase(it);
        old->Release();
        delete old;
        const int type = static_cast<int>(SoundType::SFX);
        Sound* sound = new Sound(System, path, name, type);
        Sounds->push_back(sound);
        AssignGroup(sound, name, type);
        return;
    }
}

void SoundManager::PlayMusicLoop(const std::string& path, const std::string& name, int bars, int beatsPerMinute)
{
    SpinLockGuard guard(SoundListLock);
    if (!System)
        return;
    // Music that is loaded but not playing is reused: its path is ignored and it starts again
    // below.
    Sound* music = FindSound(name);
    if (music)
    {
        // Asked again: the music that plays goes on, and no second track starts over it.
        for (Sound* sound : *Sounds)
        {
            if (sound->name == name && sound->IsPlaying())
                return;
        }
    }
    else
    {
        const int type = static_cast<int>(SoundType::Music);
        music = new Sound(System, path, name, type);
        Sounds->push_back(music);
        AssignGroup(music, name, type);
    }
    PlayUnlocked(name);
    // Two bars at 128 beats per minute put the loop start at 8 / 128 x 60000 = 3750 ms. This is
    // set even when suppression kept the music from starting.
    music->SetLoopPoints(bars, beatsPerMinute);
}

void SoundManager::Play(std::string_view name)
{
    SpinLockGuard guard(SoundListLock);
    if (System)
        PlayUnlocked(name);
}

bool SoundManager::IsPlaying(std::string_view name)
{
    SpinLockGuard guard(SoundListLock);
    if (!System)
        return false;
    Sound* sound = FindSound(name);
    return sound && sound->IsPlaying();
}

void SoundManager::SetVolume(float volume, std::string_view name)
{
    SpinLockGuard guard(SoundListLock);
    if (!System)
        return;
    for (Sound* sound : *Sounds)
    {
        if (sound->name == name)
            sound->SetVolume(volume);
    }
}

void SoundManager::Stop(std::string_view name)
{
    SpinLockGuard guard(SoundListLock);
    if (!System)
        return;
    for (Sound* sound : *Sounds)
    {
        if (sound->name == name)
            sound->Stop();
    }
}

void SoundManager::PauseAll(bool paused)
{
    SpinLockGuard guard(SoundListLock);
    if (!System)
        return;
    for (Sound* sound : *Sounds)
        sound->SetPaused(paused);
}

void SoundManager::CheckResult(int result)
{
    // Takes no lock, so code that already holds SoundListLock can report through it.
    if (result != AudioOk)
        SoundTrace.Message(2, "FMOD_error: %s", AudioErrorText(result));
}

void SoundManager::CheckResult(int result, const std::string& detail)
{
    if (result != AudioOk)
        SoundTrace.Message(2, "FMOD_error: %s %s", AudioErrorText(result), detail.c_str());
}

AudioSystem* SoundManager::GetSystem()
{
    // Read without the lock: the caller has to know that neither Init nor Shutdown runs at the
    // same time.
    return System;
}
