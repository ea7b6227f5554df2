/*
 * Copies the player's health, item counts, gun state and checkpoint out of the leaving level and
 * writes them into the player and gun found after a switch. The level manager reaches this through
 * the CarryAcrossSwitch hook, which returns a closure holding the copy. The death and respawn
 * steps share the globals PlayerDied and LevelSwitchPending and the engine's two flags. A death
 * fades out, requests the checkpoint level and leaves respawnPending set; once no switch is
 * pending, the respawn step moves, heals and revives the player. RunLevelSteps keeps these in
 * order and has to be called each frame.
 */
#include "app/PlayerTravel.h"

#include <memory>
#include <stdexcept>

#include <glm/glm.hpp>

#include "behaviors/GunGemBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "core/GameError.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/GameStateManager.h"
#include "core/Locks.h"
#include "core/TransformComponent.h"
#include "levels/LevelManager.h"
#include "physics/CollisionUpdate.h"
#include "ui/FadeBehaviorComponent.h"

namespace
{
// Takes the last object named "Player", while RestorePlayerState takes the first of archetype
// "Player". The two lookups are separate, so changing one changes which player gives or receives
// the state.
GameObject* CarriedPlayer()
{
    return GameObjectFactory::FindLastObject("Player");
}

// The carried state is copied out at once: the leaving level's objects may be released before
// the state is given to the arriving player.
struct CarriedState
{
    // -1 stands for "no player state" and matches what GetPlayerHealth answers when it finds none.
    float health = -1.0f;
    bool hasInventory = false;
    // A plain holder for the four counts, built with a null argument and never attached to a
    // player here.
    InventoryComponent inventory{nullptr};
    bool hasGun = false;
    GunGemBehaviorComponent gun{nullptr};
    std::string checkpoint;
};

// The getters return pointers into live objects, so the values are copied field by field and no
// pointer is kept. The has-flags tell a missing component from one whose values are all zero.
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

// Without a health value (in the editor, with no player, or with no "Health" pool) an empty
// CarriedRestore is returned, and then inventory, gun and checkpoint do not travel either.
CarriedRestore CarryPlayerState()
{
    auto state = std::make_shared<CarriedState>(SaveCarriedState());
    if (state->health == -1.0f)
        return CarriedRestore();
    // The shared pointer keeps the copy alive as long as the closure exists, so the addresses
    // passed on stay valid during the call. A part that was not found is passed as null and leaves
    // the arriving object's own values alone.
    return [state](int entryDirection) {
        RestorePlayerState(state->health, state->hasInventory ? &state->inventory : nullptr,
                           state->hasGun ? &state->gun : nullptr, entryDirection, state->checkpoint);
    };
}
}

void RegisterPlayerTravel()
{
    CarryAcrossSwitch = &CarryPlayerState;
}

float GetPlayerHealth()
{
    if (GameStateManager::InEditor())
        return -1.0f;
    GameObject* player = CarriedPlayer();
    auto* health = player ? dynamic_cast<PoolComponent*>(player->GetComponentByName("Health")) : nullptr;
    return health ? health->GetCurrent() : -1.0f;
}

InventoryComponent* GetPlayerInventory()
{
    if (GameStateManager::InEditor())
        return nullptr;
    GameObject* player = CarriedPlayer();
    return player ? player->Get<InventoryComponent>() : nullptr;
}

GunGemBehaviorComponent* FindCarriedGunGem()
{
    if (GameStateManager::InEditor())
        return nullptr;
    GameObject* gun = GameObjectFactory::FindLastObject("GunGem");
    return gun ? gun->Get<GunGemBehaviorComponent>() : nullptr;
}

std::string GetPlayerCheckpoint()
{
    if (GameStateManager::InEditor())
        return std::string();
    GameObject* player = CarriedPlayer();
    auto* behavior = player ? player->Get<PlayerBehaviorComponent>() : nullptr;
    return behavior ? behavior->checkpointLevel : std::string();
}

// Each part is written only if the arriving object has the matching component. The entry side is
// checked late: when it throws, health, checkpoint and inventory are already set, but the position
// and the gun are not.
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
        if (auto* behavior = player->Get<PlayerBehaviorComponent>())
        {
            behavior->SetEntryDirection(entryDirection);
            behavior->checkpointLevel = checkpoint;
        }
        auto* own = player->Get<InventoryComponent>();
        if (own && inventory && own != inventory)
        {
            for (int i = 0; i < 4; ++i)
                own->counts[i] = inventory->counts[i];
        }
        if (auto* transform = player->Get<TransformComponent>())
        {
            // Must come before the table lookup, since EntryPoints has just the indices 0 to 3.
            if (entryDirection < 0 || entryDirection > 3)
                throw GameError("What even happened, somehow direction is missing??");
            transform->SetTranslation(EntryPoints[entryDirection]);
        }
    }
    if (GameObject* gunObject = GameObjectFactory::FindLastObject("GunGem"))
    {
        auto* gun = gunObject->Get<GunGemBehaviorComponent>();
        if (gun && gunGem)
        {
            // Read before the lock setters run, so SwitchGem gets the carried gem even if gunGem
            // is this same gun.
            const int gem = gunGem->currentGem;
            gun->SetEarthLocked(gunGem->earthLocked);
            gun->SetFireLocked(gunGem->fireLocked);
            gun->SwitchGem(gem);
        }
    }
}

// Spread over several frames. The first idle frame starts the fade-out and sets deathFadeStarted;
// frames in which the fade is busy return early; the next idle frame finds the flag set, does not
// start another fade, and goes on to plan the respawn.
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
        if (auto* behavior = player->Get<PlayerBehaviorComponent>())
            checkpoint = behavior->checkpointLevel;
    }
    RespawnPlan plan = PlanRespawn(checkpoint);
    ReleaseZoneLevels(plan.zone);
    {
        // The inner block ends the lock before PreloadLevel is called.
        SpinLockGuard guard(LoadedLevelsLock);
        AncientZoneH4Preloaded = false;
    }
    PreloadLevel(plan.preload);
    RequestLevelSwitch(plan.switchTo, 2);
    PlayerDied = false;
    respawnPending = true;
    deathFadeStarted = false;
}

// The flag is cleared before the player is looked up, so a level without a player is not tried
// again in the next frame.
void RunRespawnStep(bool& respawnPending)
{
    respawnPending = false;
    // A death in the checkpoint level itself brings the dead player back with that level: its
    // update in this frame has already told of its death once more. That is the death being
    // undone here, not a new one; left set, it would run the whole sequence a second time.
    PlayerDied = false;
    GameObject* player = GameObjectFactory::FindObjectByArchetype("Player");
    if (!player)
        return;
    if (auto* transform = player->Get<TransformComponent>())
        transform->SetTranslation(glm::vec2(0.0f, -300.0f));
    CollisionUpdate::SetEnabled(true);
    if (auto* health = dynamic_cast<PoolComponent*>(player->GetComponentByName("Health")))
        health->SetCurrent(health->GetMax());
    // The checkpoint level's own player may be the one that died (a death in that level).
    if (auto* behavior = player->Get<PlayerBehaviorComponent>())
        behavior->Revive();
}

// The respawn check stands before the switch, so a switch made in this call is followed by the
// respawn step in the next one. False means either that no switch was due or that it failed;
// failedLevel and problem tell the two apart.
bool RunLevelSteps(FadeBehaviorComponent* fade, bool& deathFadeStarted, bool& respawnPending,
                   std::string* failedLevel, std::string* problem)
{
    if (PlayerDied)
        RunDeathStep(fade, deathFadeStarted, respawnPending);
    if (!LevelSwitchPending && respawnPending)
        RunRespawnStep(respawnPending);
    if (!LevelSwitchPending || !fade || !fade->IsIdle())
        return false;
    // The name is copied only when the switch fails: a switch replaces the pending name.
    const bool switched = SwitchToPendingLevel(problem);
    if (!switched && failedLevel)
        *failedLevel = PendingLevelName;
    // Runs after a failed switch too, so the picture comes back in either case.
    fade->StartFadeIn(0.05f);
    return switched;
}
