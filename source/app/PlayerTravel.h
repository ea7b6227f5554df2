#pragma once
#include <string>

#include "levels/LevelServices.h"

class FadeBehaviorComponent;
class GunGemBehaviorComponent;
class InventoryComponent;

// The player's side of a level switch and of death and respawn: what a switch carries from the
// leaving level to the arriving one, and the main loop's two death steps.

// Makes the player's state travel with every level switch (the level manager's SwitchCarry
// service): health, inventory, gun state and checkpoint.
class PlayerStateCarry : public SwitchCarry
{
public:
    CarriedRestore Carry() override;
};

// The player's state as a switch carries it; every getter answers "none" inside the level editor.
float GetPlayerHealth();                      // -1 when none
InventoryComponent* GetPlayerInventory();     // null when none
GunGemBehaviorComponent* FindCarriedGunGem(); // null when none
std::string GetPlayerCheckpoint();            // empty when none
// Gives the arriving player (the first world object of archetype "Player") the carried state and
// puts it at the entry side: 0 (690, 0), 1 (-690, 0), 2 (0, -370), 3 (0, 370). A carried health
// above 20 first raises the health maximum to 100000 (the cheat's God Mode travels along).
// Throws "What even happened, somehow direction is missing??" for another side.
void RestorePlayerState(float health, InventoryComponent* inventory, GunGemBehaviorComponent* gunGem,
                        int entryDirection, const std::string& checkpoint);

// The main loop's death step (while PlayerDied) and respawn step (the frame after the switch to
// the checkpoint level); the two flags are the engine's.
void RunDeathStep(FadeBehaviorComponent* fade, bool& deathFadeStarted, bool& respawnPending);
void RunRespawnStep(bool& respawnPending);
// The main loop's level steps after the systems' updates, in the frame's order: the death step
// while PlayerDied, the respawn step once the switch to the checkpoint level is done, then a
// pending switch as soon as the fade is idle, followed by the fade-in (nothing without a fade).
// True when a switch ran and a level was shown; when a switch failed, failedLevel and problem
// (where given) receive the level asked for and why.
bool RunLevelSteps(FadeBehaviorComponent* fade, bool& deathFadeStarted, bool& respawnPending,
                   std::string* failedLevel = nullptr, std::string* problem = nullptr);
