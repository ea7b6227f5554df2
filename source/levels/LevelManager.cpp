#include "levels/LevelManager.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "core/Component.h"
#include "core/GameError.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/GameStateManager.h"
#include "levels/Level.h"
#include "levels/LevelServices.h"
#include "levels/ScreenFade.h"
#include "core/Locks.h"
#include "core/TraceLog.h"
#include "core/Utilities.h"
#include "physics/CollisionObjects.h"
#include "physics/CollisionUpdate.h"
#include "levels/LevelFile.h"

std::mutex LoadedLevelsLock;

Level* CurrentLevel = nullptr;
std::vector<Level*> LoadedLevels;
std::string PendingLevelName;
bool LevelSwitchPending = false;
int PendingEntryDirection = 0;
bool AncientZoneH4Preloaded = false;
bool PlayerDied = false;

namespace
{
std::atomic<int> LiveLoaders{0};
std::vector<Level*> DroppedLevels; // main thread only
std::atomic<bool> ShutdownRequested{false};
// The names of the levels a preloading thread has been started for and has not yet listed
// (under LoadedLevelsLock): a level requested or being read is not read a second time.
std::unordered_set<std::string> LevelsInFlight;
// The levels asked for and not yet taken up by a preloading thread, in the order they were asked
// for, and the threads reading (under LoadedLevelsLock). No more threads run at once than the
// machine has cores beside the main thread's: more would only take turns on them, the main
// thread's frames among them. A thread reads the levels waiting here until none is left.
std::deque<std::string> LevelsWaiting;
int ReadingThreads = 0;

void WaitAtExit()
{
    if (!WaitForLoaderThreads(std::chrono::milliseconds(5000)))
        PrintLine("Level preloading threads still running at exit");
}

bool ProtectedFromRelease(const std::string& name)
{
    return name == "MainMenu" || name == "RuinZone_G3_WELL" || name == "OrganicZone_F2_WELL" ||
           name == "OrganicZone_A1";
}

void AppendLoaded(Level* level)
{
    SpinLockGuard guard(LoadedLevelsLock);
    LoadedLevels.push_back(level);
}

// PreloadLevel's work; true when it started a new thread for the level.
bool StartPreload(const std::string& levelName);

// A loading thread that has just started others gives its core away once: a new thread is
// placed beside the one that started it and, with that one busy building its level, waited for
// the rest of its time slice (milliseconds) before it read a byte; along the chain of rooms from
// the first one, every second room was asked for that late. The main thread does not yield (its
// frame would wait); it starts only the first room of a chain.
void StartNeighbours(const std::vector<std::string>& levels)
{
    bool started = false;
    for (const std::string& level : levels)
        started = StartPreload(level) || started;
    if (started)
        std::this_thread::yield();
}

bool InFlight(const std::string& levelName)
{
    SpinLockGuard guard(LoadedLevelsLock);
    return LevelsInFlight.count(levelName) != 0;
}

void ReadForPreload(std::string levelName)
{
    struct Count
    {
        std::string name;
        Level* level = nullptr;
        // The level is listed and its name leaves the set in one step, so that no request in
        // between finds it neither loaded nor in flight; a read that failed just leaves the set.
        ~Count()
        {
            SpinLockGuard guard(LoadedLevelsLock);
            if (level)
                LoadedLevels.push_back(level);
            LevelsInFlight.erase(name);
        }
    } count{levelName};
    // The reader catches everything itself; this is the last guard before the thread's end,
    // which must never see an exception.
    try
    {
        // The level's sprites join the main thread's queue when the level is handed over.
        GameObjectFactory::SpriteGathering gathering;
        // The neighbours the file names are asked for at once; after the read only the exits
        // found otherwise (an exit's level from its archetype) are still asked for.
        std::vector<std::string> asked;
        PreloadedLevel read = ReadLevelForPreload(std::move(levelName), [&asked](const std::vector<std::string>& next) {
            asked = next;
            StartNeighbours(next);
        });
        if (!read.level)
            return;
        std::vector<std::string> more;
        for (const std::string& next : read.exits)
        {
            if (std::find(asked.begin(), asked.end(), next) == asked.end())
                more.push_back(next);
        }
        StartNeighbours(more);
        HandOverSprites(read.level);
        PrintLine("Successfully parsed " + read.level->GetName());
        count.level = read.level;
    }
    catch (...)
    {
    }
}

// Takes the next waiting level; false when none is left (or the program ends), and the thread
// then counts itself out in the same step, so that no level is left waiting without a reader.
bool NextWaitingLevel(std::string& levelName)
{
    SpinLockGuard guard(LoadedLevelsLock);
    if (ShutdownRequested)
    {
        for (const std::string& name : LevelsWaiting)
            LevelsInFlight.erase(name);
        LevelsWaiting.clear();
    }
    if (LevelsWaiting.empty())
    {
        --ReadingThreads;
        return false;
    }
    levelName = std::move(LevelsWaiting.front());
    LevelsWaiting.pop_front();
    return true;
}

void LoaderThread(std::string levelName)
{
    do
        ReadForPreload(std::move(levelName));
    while (NextWaitingLevel(levelName));
    --LiveLoaders;
}

void Unlist(Level* level)
{
    SpinLockGuard guard(LoadedLevelsLock);
    for (auto it = LoadedLevels.begin(); it != LoadedLevels.end();)
    {
        if (*it == level)
            it = LoadedLevels.erase(it);
        else
            ++it;
    }
}

// The current level leaves: deactivated, unlisted and deleted.
void DropCurrentLevel()
{
    if (!CurrentLevel)
        return;
    Level* old = CurrentLevel;
    CurrentLevel = nullptr;
    old->Deactivate();
    Unlist(old);
    delete old;
}

// Reads a level for a switch; null (with the reason logged and in reason) when it cannot be had.
Level* ReadForSwitch(const std::string& levelName, std::string& reason)
{
    Level* level = nullptr;
    try
    {
        level = LoadLevelFromFile(levelName, reason);
    }
    catch (const std::exception& error)
    {
        reason = LevelFilePath(levelName) + ": " + error.what();
        Report("Level not found: " + levelName + " (" + error.what() + ")");
        return nullptr;
    }
    if (!level)
        Report("Level not found: " + levelName);
    return level;
}

bool LevelFileReadable(const std::string& levelName)
{
    return IsValidLevelName(levelName) && FileExists(LevelFilePath(levelName));
}

// An object that the factory replaced by a fresh clone of its edited archetype keeps its place
// in the current level.
void FollowReplacedObject(GameObject* old, GameObject* fresh)
{
    if (!CurrentLevel)
        return;
    for (GameObject*& slot : CurrentLevel->GetObjects())
    {
        if (slot == old)
            slot = fresh;
    }
}

// The collision systems test the current level's objects.
std::vector<GameObject*>* CurrentLevelObjectList()
{
    return CurrentLevel ? &CurrentLevel->GetObjects() : nullptr;
}
}

void RegisterLevelManager()
{
    GameObjectFactory::AddObjectReplacedHook(&FollowReplacedObject);
}

std::vector<GameObject*>* LevelCollisionWorld::Objects()
{
    return CurrentLevelObjectList();
}

bool LevelCollisionWorld::SwitchPending()
{
    return LevelSwitchPending;
}

Level* GetCurrentLevel()
{
    return CurrentLevel;
}

std::string GetCurrentLevelName()
{
    return CurrentLevel ? CurrentLevel->GetName() : std::string();
}

Level* FindLoadedLevel(const std::string& levelName)
{
    SpinLockGuard guard(LoadedLevelsLock);
    for (Level* level : LoadedLevels)
    {
        if (level && level->GetName() == levelName)
            return level;
    }
    return nullptr;
}

void RequestLevelSwitch(const std::string& levelName, int entryDirection)
{
    GameObject* fadeObject = GameObjectFactory::FindObjectByArchetype("Fade");
    if (!fadeObject)
        return;
    PendingLevelName = levelName;
    LevelSwitchPending = true;
    if (ScreenFade* fade = FindComponentAs<ScreenFade>(fadeObject))
        fade->StartFadeOut(0.05f);
    PendingEntryDirection = entryDirection;
}

bool SwitchToPendingLevel(std::string* problem)
{
    std::string reason;
    const std::string target = PendingLevelName;
    SwitchCarry* carry = FindService<SwitchCarry>();
    CarriedRestore restore = carry ? carry->Carry() : CarriedRestore();

    // A level still being preloaded is waited for (the screen is covered) rather than read a
    // second time beside it (or waiting for a thread to read it).
    while (InFlight(target))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Level* arriving = FindLoadedLevel(target);
    // A level that is neither loaded nor readable: nothing is touched.
    if (!arriving && !LevelFileReadable(target))
    {
        Report("Level not found: " + target);
        if (problem)
            *problem = IsValidLevelName(target) ? LevelFilePath(target) + " does not exist"
                                                : "the level name \"" + target + "\" is refused";
        LevelSwitchPending = false;
        return false;
    }

    Level* leaving = CurrentLevel;
    if (leaving)
        leaving->Deactivate();
    CurrentLevel = nullptr;

    if (arriving)
    {
        CurrentLevel = arriving;
        arriving->Activate();
        // A preloaded room's sprites are set up a few dozen a frame; those still waiting are set
        // up now, behind the black screen, so the room shows whole from its first frame.
        GameObjectFactory::FinishDeferredSprites();
    }
    else
    {
        arriving = ReadForSwitch(target, reason);
        if (!arriving)
        {
            if (problem)
                *problem = reason;
            // The switch is called off: the level that was left comes back as it was.
            if (leaving)
            {
                leaving->Activate();
                CurrentLevel = leaving;
            }
            LevelSwitchPending = false;
            return false;
        }
        AppendLoaded(arriving);
        CurrentLevel = arriving;
        AddSpawnedObjectsToCurrentLevel();
    }

    CollisionUpdate::SetAbort(true);
    LevelSwitchPending = false;
    if (restore)
    {
        try
        {
            restore(PendingEntryDirection);
        }
        catch (const std::exception& error)
        {
            Report(std::string("Switch to ") + target + ": " + error.what());
        }
    }
    return true;
}

void ResetLoadedLevels()
{
    if (CurrentLevel)
        CurrentLevel->Deactivate();
    {
        SpinLockGuard guard(LoadedLevelsLock);
        std::vector<Level*> kept;
        for (Level* level : LoadedLevels)
        {
            if (!level)
                continue;
            if (level->GetName() == "WinScreen")
            {
                kept.push_back(level);
            }
            else
            {
                // The kept level may be current: it was deactivated above and stays loaded.
                DroppedLevels.push_back(level);
            }
        }
        LoadedLevels = std::move(kept);
    }
    // A current level that was never listed (loaded by the editor's loaders) goes too.
    if (CurrentLevel && CurrentLevel->GetName() != "WinScreen")
    {
        bool listed = false;
        for (Level* level : DroppedLevels)
            listed = listed || level == CurrentLevel;
        if (!listed)
            DroppedLevels.push_back(CurrentLevel);
    }
    CurrentLevel = nullptr;
}

void DeleteDroppedLevels()
{
    std::vector<Level*> dropped;
    dropped.swap(DroppedLevels);
    for (Level* level : dropped)
        delete level;
}

size_t DroppedLevelCount()
{
    return DroppedLevels.size();
}

namespace
{
bool StartPreload(const std::string& levelName)
{
    {
        SpinLockGuard guard(LoadedLevelsLock);
        if (levelName == "AncientZone_H4")
        {
            if (AncientZoneH4Preloaded)
                return false;
            AncientZoneH4Preloaded = true;
        }
        for (Level* level : LoadedLevels)
        {
            if (level && level->GetName() == levelName)
                return false;
        }
        if (ShutdownRequested || !LevelsInFlight.insert(levelName).second)
            return false;
        if (ReadingThreads >= LoaderThreadLimit())
        {
            LevelsWaiting.push_back(levelName);
            return false;
        }
        ++ReadingThreads;
        ++LiveLoaders;
    }
    // The threads are waited for before the program's static objects go.
    static const bool registered = (std::atexit(WaitAtExit) == 0);
    (void)registered;
    try
    {
        std::thread(LoaderThread, levelName).detach();
        return true;
    }
    catch (const std::exception& error)
    {
        {
            SpinLockGuard guard(LoadedLevelsLock);
            LevelsInFlight.erase(levelName);
            --ReadingThreads;
        }
        --LiveLoaders;
        Report("Preloading level " + levelName + " failed: " + error.what());
    }
    return false;
}
}

void PreloadLevel(const std::string& levelName)
{
    StartPreload(levelName);
}

int LoaderThreadLimit()
{
    static const int limit = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
    return limit;
}

int LiveLoaderThreads()
{
    return LiveLoaders;
}

bool WaitForLoaderThreads(std::chrono::milliseconds limit)
{
    ShutdownRequested = true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (LiveLoaders > 0)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool LoaderShutdownRequested()
{
    return ShutdownRequested;
}

Level* LoadLevelNow(const std::string& levelName)
{
    if (!LevelFileReadable(levelName))
        throw GameError(LevelNotFoundText);
    DropCurrentLevel();
    Level* level = LoadLevelFromFile(levelName);
    if (!level)
        throw GameError(LevelNotFoundText);
    CurrentLevel = level;
    // The particle objects of the level's emitters belong to it, as on every other load.
    AddSpawnedObjectsToCurrentLevel();
    CollisionUpdate::SetAbort(true);
    LevelSwitchPending = false;
    return level;
}

std::vector<Level*> ListedLevels()
{
    SpinLockGuard guard(LoadedLevelsLock);
    return LoadedLevels;
}

void ReleaseLevel(Level* level)
{
    if (!level)
        return;
    if (CurrentLevel == level)
        CurrentLevel = nullptr;
    level->Deactivate();
    Unlist(level);
    delete level;
}

void LoadLevel(const std::string& levelName)
{
    PendingLevelName = levelName;
    LoadLevelNow(levelName);
}

void AddSpawnedObjectsToCurrentLevel()
{
    Level* level = CurrentLevel;
    if (!level)
        return;
    std::vector<GameObject*> own = level->GetObjects();
    std::unordered_set<GameObject*> listed(own.begin(), own.end());
    for (GameObject* object : own)
    {
        if (!object)
            continue;
        for (Component* c : object->GetComponents())
        {
            for (GameObject* particle : LevelServices::ParticlesOf(c))
            {
                if (particle && listed.insert(particle).second)
                    level->AddObject(particle);
            }
        }
    }
    for (size_t i = 0;; ++i)
    {
        GameObject* object = nullptr;
        if (!GameObjectFactory::WorldObjectAt(i, object))
            break;
        if (!object || listed.count(object))
            continue;
        const std::string& name = object->GetName();
        if (name.find("Brasier_FX_Fire") != std::string::npos ||
            name.find("Braiser_Lights_FlameLight") != std::string::npos ||
            name.find("Enemy_Dummy") != std::string::npos)
        {
            listed.insert(object);
            level->AddObject(object);
        }
    }
}

void PurgeDestroyedObjects()
{
    Level* level = CurrentLevel;
    if (!level)
        return;
    std::vector<GameObject*>& objects = level->GetObjects();
    for (size_t i = 0; i < objects.size();)
    {
        GameObject* object = objects[i];
        if (object && object->IsMarkedForDestroy())
            level->RemoveObjectAt(object, static_cast<int>(i));
        else
            ++i;
    }
}

void RemoveFromCurrentLevel(GameObject* object)
{
    Level* level = CurrentLevel;
    if (!level)
        return;
    std::vector<GameObject*>& objects = level->GetObjects();
    PrintLine(std::to_string(objects.size()));
    for (size_t i = objects.size(); i-- > 0;)
    {
        if (objects[i] == object)
        {
            objects.erase(objects.begin() + static_cast<long>(i));
            return;
        }
    }
}

void SetCurrentLevelActive(bool value)
{
    if (!CurrentLevel)
        return;
    std::vector<GameObject*> objects = CurrentLevel->GetObjects();
    for (GameObject* object : objects)
    {
        if (object)
            object->SetActive(value);
    }
}

void SetCurrentLevelRunning(bool value)
{
    if (!CurrentLevel)
        return;
    std::vector<GameObject*> objects = CurrentLevel->GetObjects();
    for (GameObject* object : objects)
    {
        if (object)
            object->SetRunning(value);
    }
}

void NotifyPlayerDeath()
{
    PlayerDied = true;
}

RespawnPlan PlanRespawn(const std::string& checkpoint)
{
    if (checkpoint.empty() || checkpoint == "OrganicZone_A1")
        return {"OrganicZone_B1", "OrganicZone", "OrganicZone_A1"};
    if (checkpoint == "OrganicZone_F2_WELL")
        return {"RuinZone_G2", "RuinZone", "OrganicZone_F2_WELL"};
    if (checkpoint == "RuinZone_G3_WELL")
        return {"AncientZone_H3", "AncientZone", "RuinZone_G3_WELL"};
    std::string switchTo = checkpoint;
    if (checkpoint == "RuinZone_G2")
        switchTo = "OrganicZone_F2_WELL";
    else if (checkpoint == "AncientZone_H3")
        switchTo = "RuinZone_G3_WELL";
    else if (checkpoint == "OrganicZone_B1")
        switchTo = "OrganicZone_A1";
    return {checkpoint, "OrganicZone", switchTo};
}

void ReleaseZoneLevels(const std::string& zone)
{
    if (CurrentLevel)
        CurrentLevel->Deactivate();
    std::vector<Level*> doomed;
    {
        SpinLockGuard guard(LoadedLevelsLock);
        std::vector<Level*> kept;
        for (Level* level : LoadedLevels)
        {
            if (!level)
                continue;
            const std::string name = level->GetName();
            if (!ProtectedFromRelease(name) && name.find(zone) != std::string::npos)
                doomed.push_back(level);
            else
                kept.push_back(level);
        }
        LoadedLevels.swap(kept);
    }
    CurrentLevel = nullptr;
    // A level listed twice is deleted once.
    std::unordered_set<Level*> deleted;
    for (Level* level : doomed)
    {
        if (deleted.insert(level).second)
            delete level;
    }
}

void ReleaseAllLevels()
{
    DeleteDroppedLevels();
    std::unordered_set<Level*> levels;
    {
        SpinLockGuard guard(LoadedLevelsLock);
        levels.insert(LoadedLevels.begin(), LoadedLevels.end());
        LoadedLevels.clear();
    }
    if (CurrentLevel)
        levels.insert(CurrentLevel);
    CurrentLevel = nullptr;
    for (Level* level : levels)
        delete level;
}

