#include "levels/LevelManager.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "behaviors/GunGemBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/GameStateManager.h"
#include "levels/Level.h"
#include "levels/LevelServices.h"
#include "core/Locks.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "physics/CollisionUpdate.h"
#include "levels/LevelFile.h"
#include "ui/FadeBehaviorComponent.h"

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
std::atomic<bool> ShutdownRequested{false};

void WaitAtExit()
{
    if (!WaitForLoaderThreads(std::chrono::milliseconds(5000)))
        std::fputs("Level preloading threads still running at exit\n", stdout);
}

void Report(const std::string& text)
{
    std::string line = text + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    ErrorTrace.Text(1, text);
}

void LoaderThread(std::string levelName)
{
    struct Count
    {
        ~Count() { --LiveLoaders; }
    } count;
    // PreloadLevelFromFile catches everything itself; this is the last guard before the
    // thread's end, which must never see an exception.
    try
    {
        PreloadLevelFromFile(std::move(levelName));
    }
    catch (...)
    {
    }
}

bool InEditor()
{
    return GameStateManager::GetCurrentStateName() == "GSCreateLevel";
}

GameObject* CarriedPlayer()
{
    return GameObjectFactory::FindLastObject("Player");
}

// The carried state is copied out at once: the leaving level's objects may be released before
// the state is given to the arriving player.
struct CarriedState
{
    float health = -1.0f;
    bool hasInventory = false;
    InventoryComponent inventory{nullptr};
    bool hasGun = false;
    GunGemBehaviorComponent gun{nullptr};
    std::string checkpoint;
};

CarriedState SaveCarriedState()
{
    CarriedState state;
    state.health = GetPlayerHealth();
    if (InventoryComponent* inventory = GetPlayerInventory())
    {
        state.hasInventory = true;
        for (int i = 0; i < 4; ++i)
            state.inventory.counts[i] = inventory->counts[i];
    }
    if (GunGemBehaviorComponent* gun = FindCarriedGunGem())
    {
        state.hasGun = true;
        state.gun.currentGem = gun->currentGem;
        state.gun.earthLocked = gun->earthLocked;
        state.gun.fireLocked = gun->fireLocked;
    }
    state.checkpoint = GetPlayerCheckpoint();
    return state;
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

// Reads a level for a switch; null (with the reason logged) when it cannot be had.
Level* ReadForSwitch(const std::string& levelName)
{
    std::string reason;
    Level* level = nullptr;
    try
    {
        level = LoadLevelFromFile(levelName);
    }
    catch (const std::exception& error)
    {
        reason = error.what();
    }
    if (!level)
        Report("Level not found: " + levelName + (reason.empty() ? "" : " (" + reason + ")"));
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

const bool FollowingReplacedObjects = (GameObjectFactory::ObjectReplaced = &FollowReplacedObject, true);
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
    if (auto* fade = fadeObject->Get<FadeBehaviorComponent>("FadeBehaviorComponent"))
        fade->StartFadeOut(0.05f);
    PendingEntryDirection = entryDirection;
}

bool SwitchToPendingLevel()
{
    const std::string target = PendingLevelName;
    CarriedState state = SaveCarriedState();

    Level* arriving = FindLoadedLevel(target);
    // A level that is neither loaded nor readable: nothing is touched.
    if (!arriving && !LevelFileReadable(target))
    {
        Report("Level not found: " + target);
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
    }
    else
    {
        arriving = ReadForSwitch(target);
        if (!arriving)
        {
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
    if (state.health != -1.0f)
    {
        try
        {
            RestorePlayerState(state.health, state.hasInventory ? &state.inventory : nullptr,
                               state.hasGun ? &state.gun : nullptr, PendingEntryDirection, state.checkpoint);
        }
        catch (const std::exception& error)
        {
            Report(std::string("Switch to ") + target + ": " + error.what());
        }
    }
    return true;
}

void PreloadLevel(const std::string& levelName)
{
    {
        SpinLockGuard guard(LoadedLevelsLock);
        if (levelName == "AncientZone_H4")
        {
            if (AncientZoneH4Preloaded)
                return;
            AncientZoneH4Preloaded = true;
        }
        for (Level* level : LoadedLevels)
        {
            if (level && level->GetName() == levelName)
                return;
        }
    }
    if (ShutdownRequested)
        return;
    // The threads are waited for before the program's static objects go.
    static const bool registered = (std::atexit(WaitAtExit) == 0);
    (void)registered;
    ++LiveLoaders;
    try
    {
        std::thread(LoaderThread, levelName).detach();
    }
    catch (const std::exception& error)
    {
        --LiveLoaders;
        Report("Preloading level " + levelName + " failed: " + error.what());
    }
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
        throw std::runtime_error("Level not found");
    DropCurrentLevel();
    Level* level = LoadLevelFromFile(levelName);
    if (!level)
        throw std::runtime_error("Level not found");
    CurrentLevel = level;
    // The particle objects of the level's emitters belong to it, as on every other load.
    AddSpawnedObjectsToCurrentLevel();
    CollisionUpdate::SetAbort(true);
    LevelSwitchPending = false;
    return level;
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
        if (!object || !LevelServices::EmitterParticles)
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
    std::printf("%zu\n", objects.size());
    std::fflush(stdout);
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

float GetPlayerHealth()
{
    if (InEditor())
        return -1.0f;
    GameObject* player = CarriedPlayer();
    auto* health = player ? dynamic_cast<PoolComponent*>(player->GetComponentByName("Health")) : nullptr;
    return health ? health->GetCurrent() : -1.0f;
}

InventoryComponent* GetPlayerInventory()
{
    if (InEditor())
        return nullptr;
    GameObject* player = CarriedPlayer();
    return player ? player->Get<InventoryComponent>("InventoryComponent") : nullptr;
}

GunGemBehaviorComponent* FindCarriedGunGem()
{
    if (InEditor())
        return nullptr;
    GameObject* gun = GameObjectFactory::FindLastObject("GunGem");
    return gun ? gun->Get<GunGemBehaviorComponent>("GunGemBehaviorComponent") : nullptr;
}

std::string GetPlayerCheckpoint()
{
    if (InEditor())
        return std::string();
    GameObject* player = CarriedPlayer();
    auto* behavior = player ? player->Get<PlayerBehaviorComponent>("PlayerBehaviorComponent") : nullptr;
    return behavior ? behavior->checkpointLevel : std::string();
}

void RestorePlayerState(float health, InventoryComponent* inventory, GunGemBehaviorComponent* gunGem,
                        int entryDirection, const std::string& checkpoint)
{
    static const glm::vec2 EntryPoints[4] = {{690.0f, 0.0f}, {-690.0f, 0.0f}, {0.0f, -370.0f}, {0.0f, 370.0f}};
    if (GameObject* player = GameObjectFactory::FindObjectByArchetype("Player"))
    {
        if (auto* pool = dynamic_cast<PoolComponent*>(player->GetComponentByName("Health")))
        {
            // God Mode from the cheat window: the player's own maximum is at most 20.
            if (health > 20.0f)
                pool->SetMax(100000.0f);
            pool->SetCurrent(health);
        }
        if (auto* behavior = player->Get<PlayerBehaviorComponent>("PlayerBehaviorComponent"))
        {
            behavior->SetEntryDirection(entryDirection);
            behavior->checkpointLevel = checkpoint;
        }
        auto* own = player->Get<InventoryComponent>("InventoryComponent");
        if (own && inventory && own != inventory)
        {
            for (int i = 0; i < 4; ++i)
                own->counts[i] = inventory->counts[i];
        }
        if (auto* transform = player->Get<TransformComponent>("TransformComponent"))
        {
            if (entryDirection < 0 || entryDirection > 3)
                throw std::runtime_error("What even happened, somehow direction is missing??");
            transform->SetTranslation(EntryPoints[entryDirection]);
        }
    }
    if (GameObject* gunObject = GameObjectFactory::FindLastObject("GunGem"))
    {
        auto* gun = gunObject->Get<GunGemBehaviorComponent>("GunGemBehaviorComponent");
        if (gun && gunGem)
        {
            const int gem = gunGem->currentGem;
            gun->SetEarthLocked(gunGem->earthLocked);
            gun->SetFireLocked(gunGem->fireLocked);
            gun->SwitchGem(gem);
        }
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

void RunDeathStep(FadeBehaviorComponent* fade, bool& deathFadeStarted, bool& respawnPending)
{
    if (!fade)
        return;
    if (fade->IsIdle() && !deathFadeStarted)
    {
        fade->StartFadeOut(0.02f);
        deathFadeStarted = true;
    }
    if (!fade->IsIdle())
        return;
    std::string checkpoint;
    if (GameObject* player = GameObjectFactory::FindObjectByArchetype("Player"))
    {
        if (auto* behavior = player->Get<PlayerBehaviorComponent>("PlayerBehaviorComponent"))
            checkpoint = behavior->checkpointLevel;
    }
    RespawnPlan plan = PlanRespawn(checkpoint);
    ReleaseZoneLevels(plan.zone);
    {
        SpinLockGuard guard(LoadedLevelsLock);
        AncientZoneH4Preloaded = false;
    }
    PreloadLevel(plan.preload);
    RequestLevelSwitch(plan.switchTo, 2);
    PlayerDied = false;
    respawnPending = true;
    deathFadeStarted = false;
}

void RunRespawnStep(bool& respawnPending)
{
    respawnPending = false;
    GameObject* player = GameObjectFactory::FindObjectByArchetype("Player");
    if (!player)
        return;
    if (auto* transform = player->Get<TransformComponent>("TransformComponent"))
        transform->SetTranslation(glm::vec2(0.0f, -300.0f));
    CollisionUpdate::SetEnabled(true);
    if (auto* health = dynamic_cast<PoolComponent*>(player->GetComponentByName("Health")))
        health->SetCurrent(health->GetMax());
    // The checkpoint level's own player may be the one that died (a death in that level).
    if (auto* behavior = player->Get<PlayerBehaviorComponent>("PlayerBehaviorComponent"))
        behavior->Revive();
}
