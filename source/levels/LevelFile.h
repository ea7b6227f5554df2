#pragma once
#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "serialization/JsonFile.h"

class GameObject;
class Level;

// Level files: "Levels/" + level name + ".json", relative to the working folder.
//
// {
//     "name": "OrganicZone_A1",
//     "map": "ArtAssets/EV_TileSets/EV_tileSet_02.png",
//     "mapWidth": 0, "mapHeight": 0, "tileWidth": 128, "tileHeight": 128,
//     "tiles": [ {"name": tile archetype, "Components": [...every component, whole...]} ],
//     "objects": [
//         {
//             "object": archetype name,          (the archetype file supplies the components)
//             "objName": "Door_Left", "locked": false, "tile": -1,
//             "TransformComponent": {"rotation": 0.0, "scale": [1.0, 1.0],
//                                    "translation": [0.0, 0.0], "z": 0, "DynamicZ": true},
//             "TileLevelSwitchBehaviorComponent": {"Level Name": "..."},   (exits only)
//             "LightSourceComponent": {"Radius": .., "Luminosity": .., "Color": [r, g, b, a],
//                                      "Flicker": .., "On": true}      (objects with a light)
//         }
//     ]
// }
//
// Members act in file order: "name" before "map", "map" (which makes the level) before the rest;
// in an object element "object" first. Unknown keys are skipped; values of the wrong JSON kind,
// short arrays and members that come before what they act on are reported to the error trace
// and skipped. "On" is the light's state itself (false: off, true: on).

// Level names become file names by the rule of archetype names (IsValidArchetypeName): a level
// may sit in a sub-folder of "Levels" ("Ruins/Hall").
bool IsValidLevelName(const std::string& name);
std::string LevelFilePath(const std::string& levelName);

// Reads the level on the calling thread (the main thread): every object joins the world list as
// it is made. Null when the file is missing, not valid JSON, not an object or has no "map" (the
// reason, except for a missing file, goes to the error trace). Throws GameError
// "everything broke" when an object's archetype file cannot be opened; any error thrown while
// reading leaves nothing behind (the objects made so far are taken out of the world and freed).
Level* LoadLevelFromFile(std::string levelName);
// The same; when no level is read, problem tells why (the file and the reason).
Level* LoadLevelFromFile(std::string levelName, std::string& problem);

// What a preloading thread read: the level (null when there is none) and the levels its exits
// ("SwitchLevelTile" objects) lead to, in object order.
struct PreloadedLevel
{
    Level* level = nullptr;
    std::vector<std::string> exits;
};

// The reading half of a level-preloading thread: reads the level with its objects and tiles
// deferred and outside the world list, prints "Started parsing level " + name, and adds the
// particle objects of its emitters to it; the objects stay deferred. Never throws: an error is
// reported on standard output and in the error trace with the level's name, whatever was built
// is freed and no level is returned. The level manager does the rest (LoaderThread).
// exitsNamed, when set, is told once the levels behind the exits whose objects name them in the
// file ("Level Name" of their "TileLevelSwitchBehaviorComponent"), in object order, as soon as
// the file is parsed and before any object is built (so also for a level whose objects then
// fail); not told when the file names none.
using ExitsNamed = std::function<void(const std::vector<std::string>& levels)>;
PreloadedLevel ReadLevelForPreload(std::string levelName, const ExitsNamed& exitsNamed = nullptr);

// The preloaded level is complete and its thread touches its objects no more: the objects'
// deferred flags are cleared and the sprites the thread gathered meanwhile join the queue
// (GameObjectFactory::SpriteGathering); from then on the main thread sets them up (it leaves
// those of deferred objects alone, as their level is still being built).
void HandOverSprites(Level* level);

// One element of "tiles": a tile object named by "name" with the components of its arrays (the
// editor's tile behaviour only when isEditor). A detached tile is built deferred and
// outside the world list (preloading); otherwise it joins the world list. Null without "name".
// Problems are reported to the error trace with source (the level file): a value whose setter
// throws is skipped; a tile that cannot be built at all (a component that cannot be made or
// added, an Init that throws) is freed and null is returned.
GameObject* ReadGameObject(const rapidjson::Value& element, bool uniqueName, bool isEditor, bool detached = false,
                           const std::string& source = std::string());

// Writes the level to "Levels/" + the name it was read under (its own name when it was not read
// from a file) + ".json", with the archetype files its objects' edits change (GameObject::Edits):
// an archetype changes only where one of its objects was edited in a property the archetype
// holds (what the level file keeps per object, its transform, an exit's "Level Name", its
// light's values, never goes there); an archetype without a file (made in the editor) is written
// whole from its last object. A save without edits writes the level file alone and touches no
// archetype. Objects of one archetype edited in different ways cannot share one file: nothing is
// saved, and the message names the archetype and its objects.
// Every file goes to a temporary file of its own first ("Levels/test.temp",
// "GameObjectArchetypes/temp.test", "temp.test.1", ...) and the files replace the old ones only
// when all were written: a save that reports failure has replaced no file, and its message names
// the file and the system's reason. Refuses (and writes nothing) when an object's archetype file
// cannot be read back: such an object could not be restored. The edits written are cleared.
FileResult SaveLevel(Level* level);

// The temporary file every level save writes before it takes the level file's place.
constexpr const char* LevelTempPath = "Levels/test.temp";

// Removes the temporary files of the level and archetype savers that a save cut short (the
// program killed between writing and renaming) left in the data folder. Called at start-up,
// before anything is saved; the files they were to replace are whole either way.
void RemoveStaleSaveFiles();
