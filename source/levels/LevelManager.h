#pragma once
#include <mutex>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "physics/PhysicsServices.h"

// Guards LoadedLevels; taken with SpinLockGuard (core/Locks.h).
extern std::mutex LoadedLevelsLock;

class GameObject;
class Level;

// The level manager: the current level, the loaded levels, background preloading, the two halves
// of a level switch (the request, which starts the screen fade-out, and the switch, which the
// main loop performs once the screen is covered) and the level side of death and respawn (the
// plan and the zone release; the main loop's two steps are the program shell's, PlayerTravel).
// An object that the factory replaces by a fresh clone of its edited archetype
// keeps its place in the current level (RegisterLevelManager adds one of the factory's
// replaced-object hooks); the collision systems test the current level's objects through the
// LevelCollisionWorld service.

extern Level* CurrentLevel;               // null before the first switch
extern std::vector<Level*> LoadedLevels;  // every loaded or preloaded level, for reuse; owns them
extern std::string PendingLevelName;      // where a requested switch goes
extern bool LevelSwitchPending;           // a switch was requested and not yet performed
extern int PendingEntryDirection;         // side of the next room the player enters by, 0..3
extern bool AncientZoneH4Preloaded;       // "AncientZone_H4" was asked for once already
extern bool PlayerDied;                   // set by NotifyPlayerDeath, cleared by the death step

// Run once at start-up.
void RegisterLevelManager();

// What the collision systems test: the current level's objects, and no pass while a switch is
// pending.
class LevelCollisionWorld : public CollisionWorld
{
public:
    std::vector<GameObject*>* Objects() override;
    bool SwitchPending() override;
};

Level* GetCurrentLevel();
// The current level's name, or the empty string when no level is current.
std::string GetCurrentLevelName();
// The first loaded level of that name, or null (under LoadedLevelsLock).
Level* FindLoadedLevel(const std::string& levelName);

// Starts a switch behind the screen fade: needs a world object of archetype "Fade"; without one
// the request is dropped. A second request while one is pending replaces it.
void RequestLevelSwitch(const std::string& levelName, int entryDirection);
// Performed by the main loop once the fade-out has finished: carries the player's state
// (the SwitchCarry service) from the leaving level to the arriving one, which is
// taken from LoadedLevels or read now. Never throws. When the level cannot be had ("Level not
// found": no such file, an unreadable one, an object that cannot be made) the switch is
// cancelled: the reason is logged, the current level stays and LevelSwitchPending is cleared,
// so that the main loop's fade-in brings the screen back. Returns whether the switch happened;
// when it did not, problem (when given) tells why: the file and the reason.
bool SwitchToPendingLevel(std::string* problem = nullptr);

// Starts reading a level on a detached background thread (returns at once); nothing when a
// level of that name is loaded already, or for "AncientZone_H4" once it was asked for. While
// LoaderThreadLimit() threads read, the level waits for the first of them to be free; levels
// waiting are read in the order they were asked for.
void PreloadLevel(const std::string& levelName);
// One thread fewer than the machine has cores, at least one.
int LoaderThreadLimit();
// Preloading threads still running (while levels wait, at least one runs).
int LiveLoaderThreads();
// Asks running preloads to stop, refuses new ones, and waits until every preloading thread has
// ended or the time is up; true when none is left. Called by the engine's shutdown and, as a
// backstop, when the program exits (before the static objects are torn down).
bool WaitForLoaderThreads(std::chrono::milliseconds limit);
// Set once WaitForLoaderThreads has been called: preloading threads stop at their next object.
bool LoaderShutdownRequested();

// The text of the GameError the editor's loaders throw when a level cannot be had.
constexpr const char* LevelNotFoundText = "Level not found";

// Starting the game afresh: the current level is deactivated and no level is current any more;
// every loaded level but "WinScreen" leaves LoadedLevels (under its lock). The levels that left
// are deleted, with their objects, by DeleteDroppedLevels at the end of the frame: the reset runs
// from a button's click, and that button may belong to one of them.
void ResetLoadedLevels();
// Deletes the levels dropped by ResetLoadedLevels; the main loop calls it at the end of a frame.
void DeleteDroppedLevels();
// Levels dropped and not yet deleted.
size_t DroppedLevelCount();

// The editor's loaders: the current level is deactivated, taken out of LoadedLevels and deleted,
// and the level is read now and made current (it is not listed). Both throw GameError(LevelNotFoundText)
// when the level cannot be read; when its file does not exist, the current level stays.
void LoadLevel(const std::string& levelName);
Level* LoadLevelNow(const std::string& levelName);
// A copy of LoadedLevels (under its lock).
std::vector<Level*> ListedLevels();
// Deletes a level that is no longer wanted, listed or not, with its objects and tiles: it is
// deactivated and unlisted first; when it is the current one, no level is current afterwards.
// (The editor's stop releases the levels a played level switched to.)
void ReleaseLevel(Level* level);

// After a level was read on the main thread: adopts the particle objects of the level's own
// emitters and the fire, flame-light and dummy-enemy objects its objects spawned into the world
// ("Brasier_FX_Fire", "Braiser_Lights_FlameLight", "Enemy_Dummy"), each once.
void AddSpawnedObjectsToCurrentLevel();
// Takes the objects flagged for destruction out of the current level (the factory deletes them).
// Safe to run while a switch is pending.
void PurgeDestroyedObjects();
// Prints the current level's object count, then takes object out of the level's list (not
// deleted).
void RemoveFromCurrentLevel(GameObject* object);
void SetCurrentLevelActive(bool value);
void SetCurrentLevelRunning(bool value);

// The player's death animation has ended.
void NotifyPlayerDeath();

// Where a player with that checkpoint starts again.
struct RespawnPlan
{
    std::string preload;  // the level preloaded
    std::string zone;     // the word whose levels are released
    std::string switchTo; // the level switched to
};
RespawnPlan PlanRespawn(const std::string& checkpoint);
// Deactivates the current level and deletes every loaded level whose name contains zone, except
// "MainMenu", "RuinZone_G3_WELL", "OrganicZone_F2_WELL" and "OrganicZone_A1". No level is
// current afterwards.
void ReleaseZoneLevels(const std::string& zone);

// Deletes the current level and every loaded level (each once) with their objects and tiles;
// afterwards there is no current level and LoadedLevels is empty. The end of the engine; no
// preloading thread may be running.
void ReleaseAllLevels();

