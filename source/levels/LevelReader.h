#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include <rapidjson/document.h>

#include "levels/LevelFile.h"

class Component;
class GameObject;
class Level;
struct InstanceKey;

// One reading of one level file (LoadLevelFromFile, ReadLevelForPreload): the level under
// construction, the reason it could not be read, and the archetype files already looked for.
// Members act in file order; the root members and those of an object element each go through a
// table of keys, and unknown keys are skipped.
class LevelReader
{
public:
    // Thrown inside a preloading thread when the program is shutting down.
    struct Cancelled
    {
    };

    // exitsNamed, when set, is told the levels behind the exits the file names, before any object
    // is built (ReadLevelForPreload).
    LevelReader(const std::string& levelName, bool preloading, const ExitsNamed* exitsNamed = nullptr);

    // Why Read gave no level: the file and the reason ("" when it gave one).
    const std::string& Failure() const { return failure; }

    // The level, or null; an error thrown on the way frees what was built and is passed on.
    Level* Read();

private:
    // A reader of one root member; the key is passed for the messages.
    using RootRead = void (LevelReader::*)(std::string_view key, const rapidjson::Value& value);
    struct RootKey
    {
        const char* key;
        RootRead read;
    };
    // A reader of one member of an object element, after "object" made the object.
    using ObjectRead = void (LevelReader::*)(GameObject* object, std::string_view key, const rapidjson::Value& value);
    struct ObjectKey
    {
        const char* key;
        ObjectRead read;
    };
    static const RootKey RootKeys[8];
    static const ObjectKey ObjectKeys[6];

    // Whatever is thrown while the members are read (an archetype that cannot be opened, the
    // loader's shutdown) takes the half-built level with it: no object of it stays in the world.
    void ReadRootGuarded(const rapidjson::Value& root);
    void Malformed(const std::string& what);
    // The levels behind the exits the file names ("Level Name" of the exit objects' own values),
    // told before any object is built: each room's neighbours are read beside it instead of after
    // it, so a chain of rooms costs its longest read rather than the sum of them.
    void TellExits(const rapidjson::Value& root);
    void CheckCancelled();
    bool NeedLevel(std::string_view key);
    bool Int(const rapidjson::Value& value, std::string_view key, int& out);

    // The map and tile sizes the editor can work with (see TileMap).
    bool Accepted(std::string_view key, int n, int low, int high);

    // Members act in file order, each through its entry of RootKeys; unknown keys are skipped.
    void ReadRoot(const rapidjson::Value& root);
    void ReadName(std::string_view, const rapidjson::Value& value);

    // The map makes the level: everything after it has a level to go to.
    void ReadMap(std::string_view, const rapidjson::Value& value);

    // A size of the map or of its tiles: an integer in the range the editor can work with.
    bool Size(std::string_view key, const rapidjson::Value& value, int low, int high, int& n);
    void ReadMapWidth(std::string_view key, const rapidjson::Value& value);
    void ReadMapHeight(std::string_view key, const rapidjson::Value& value);
    void ReadTileWidth(std::string_view key, const rapidjson::Value& value);
    void ReadTileHeight(std::string_view key, const rapidjson::Value& value);

    // The elements of an array member that are objects; the level is needed first. A preload
    // looks for the program's shutdown before each element: a big level must not hold it up.
    template <class Each> void ReadElements(std::string_view key, const rapidjson::Value& value, Each&& each);
    void ReadTiles(std::string_view key, const rapidjson::Value& value);
    void ReadObjects(std::string_view key, const rapidjson::Value& value);

    // "object" makes the object from its archetype; the members after it fill it in through
    // ObjectKeys. Members before the first "object", or after one that is not a string, have no
    // object to go to.
    void ReadObject(const rapidjson::Value& element);

    // A level naming an archetype that has no file cannot be played as it was made: the whole
    // read stops (and the level is discarded) rather than show it with objects missing.
    GameObject* MakeObject(const rapidjson::Value& value);
    void ReadObjectName(GameObject* object, std::string_view, const rapidjson::Value& value);
    void ReadLocked(GameObject* object, std::string_view, const rapidjson::Value& value);
    void ReadTile(GameObject* object, std::string_view key, const rapidjson::Value& value);

    // One key of the table: the value read by its kind, or the reason it is malformed.
    void ReadKey(const InstanceKey& k, Component* owner, std::string_view name, const rapidjson::Value& v);
    void ReadTransform(GameObject* object, std::string_view, const rapidjson::Value& value);
    void ReadExit(GameObject* object, std::string_view, const rapidjson::Value& value);
    void ReadLight(GameObject* object, std::string_view, const rapidjson::Value& value);

    // Each archetype file is tried once per read: a level names the same few archetypes
    // thousands of times, and opening the file again for each costs more than making the object.
    bool ArchetypeFileOpens(const std::string& archetype);
    std::string levelName;
    // Why Read gave no level ("" when it gave one).
    std::string failure;
    std::string path;
    bool preload = false;
    const ExitsNamed* exitsNamed = nullptr;
    bool isEditor = false;
    std::unordered_map<std::string, bool> archetypeFiles;
    std::string name;
    Level* level = nullptr;
};
