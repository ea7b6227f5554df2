/*
 * Turns one level file into a Level by parsing the whole JSON document, then walking its members
 * in file order and handing each to the handler that a key table names. Control runs from Read
 * through the guarded ReadRoot to the root handlers, and from "objects" through a second table to
 * the handlers of a single object. They share the level pointer, which "map" fills, so members
 * that need the level must follow it. A wrong value is logged and skipped, while an archetype that
 * cannot be opened or a cancelled preload throws and discards the half-built level.
 */
#include "levels/LevelReader.h"

#include <cstddef>

#include "core/Component.h"
#include "core/GameError.h"
#include "core/GameObject.h"
#include "core/GameStateManager.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/Tileset.h"
#include "levels/InstanceKey.h"
#include "levels/Level.h"
#include "levels/LevelExit.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "levels/TileMap.h"
#include "platform/FilePath.h"
#include "serialization/ArchetypeFile.h"
#include "serialization/JsonFile.h"

namespace
{
using Value = rapidjson::Value;

// A map of the largest accepted size holds this many tiles.
constexpr size_t MaxTiles = static_cast<size_t>(MaxMapSide) * MaxMapSide;

// The key in place, without a copy: an object element's keys are compared by the thousand.
std::string_view KeyView(const Value::ConstMemberIterator& member)
{
    // The length is passed along so that a key is compared whole even if it contains a zero
    // character. The view points into the parsed document and is valid only as long as that is.
    return std::string_view(member->name.GetString(), member->name.GetStringLength());
}

// Takes integers and reals alike; on false, out keeps its former value.
bool Number(const Value& value, float& out)
{
    if (!value.IsNumber())
        return false;
    out = static_cast<float>(value.GetDouble());
    return true;
}

// The first n numbers of an array; false (nothing read) when it is no array of at least n.
bool Numbers(const Value& value, float* out, rapidjson::SizeType n)
{
    // A longer array is accepted and its surplus elements are ignored.
    if (!value.IsArray() || value.Size() < n)
        return false;
    for (rapidjson::SizeType i = 0; i < n; ++i)
    {
        // Every element is checked before the first is written, so [1, "x"] fails with out[0]
        // still untouched.
        if (!value[i].IsNumber())
            return false;
    }
    for (rapidjson::SizeType i = 0; i < n; ++i)
        out[i] = static_cast<float>(value[i].GetDouble());
    return true;
}
}

// Opens nothing yet. The exitsNamed pointer is kept rather than the callback copied, so the
// callback has to live until Read is done.
LevelReader::LevelReader(const std::string& levelName, bool preloading, const ExitsNamed* exitsNamed)
    : levelName(levelName), path(LevelFilePath(levelName)), preload(preloading), exitsNamed(exitsNamed)
{
}

// A null result goes with a reason in failure for a refused name, a missing file or a file without
// a usable "map". Exceptions from the object handlers pass through to the caller, so null is not
// the only way a read can end without a level.
Level* LevelReader::Read()
{
    // Taken once, before the file is opened.
    isEditor = GameStateManager::InEditor();
    // The name becomes part of a file path, so it is checked before anything is opened.
    if (!IsValidLevelName(levelName))
    {
        const std::string rule = "(letters, digits, space, '_' and '-', with '/' between parts)";
        failure = "the level name \"" + levelName + "\" is refused " + rule;
        TraceError("The level name \"" + levelName + "\" is refused " + rule + "; nothing is read");
        return nullptr;
    }
    // Has to outlive the whole read: the key views and values given to the handlers point into it.
    rapidjson::Document document;
    const FileResult read = ReadDataFile(path, document, "is not a JSON object", [this](const std::string& why) {
        failure = path + " " + why;
        TraceError("Level file " + failure);
    });
    // A missing file only sets failure here; the callback above also writes a trace line.
    if (read.status == FileResult::Status::Missing)
        failure = path + " does not exist";
    if (!read.Done())
        return nullptr;
    // Told before the first object is made, so the receiver learns the exits while this level is
    // still being built. Both the pointer and the callback it points to may be empty.
    if (exitsNamed && *exitsNamed)
        TellExits(document);
    ReadRootGuarded(document);
    // Still null after a complete read when "map" was absent or was not a string.
    if (!level)
    {
        failure = path + " has no \"map\"";
        TraceError("Level file " + failure);
    }
    else
        level->SetFileName(levelName);
    return level;
}

void LevelReader::ReadRootGuarded(const Value& root)
{
    // Scope guard for exceptions: its destructor runs on both ways out and discards the level
    // unless done was set.
    struct Unfinished
    {
        // A reference to the member, not a copy of the pointer: the level is still null when the
        // guard is built and is created later by ReadMap.
        Level*& level;
        bool done = false;
        ~Unfinished()
        {
            if (done)
                return;
            Level::DiscardUnfinished(level);
            // Leaves the reader without a pointer to the discarded level.
            level = nullptr;
        }
    } unfinished{level};
    ReadRoot(root);
    // Reached only when ReadRoot returned normally; from here on the guard leaves the level alone.
    unfinished.done = true;
}

// Logs and returns, so the caller must itself leave the value unused. The argument is a clause
// that "; skipped" completes, as in: "tile" is not an integer; skipped.
void LevelReader::Malformed(const std::string& what)
{
    TraceError("Level file " + path + ": " + what + "; skipped");
}

// Looks members up by name in the raw JSON, so their order within an element does not matter here,
// unlike in ReadObject. An element counts when its archetype name contains "SwitchLevelTile" and
// its exit component has a string "Level Name". Others are passed over without a message, and a
// level named by two exits is listed twice.
void LevelReader::TellExits(const Value& root)
{
    auto objects = root.FindMember("objects");
    if (objects == root.MemberEnd() || !objects->value.IsArray())
        return;
    std::vector<std::string> exits;
    for (const Value& element : objects->value.GetArray())
    {
        if (!element.IsObject())
            continue;
        auto archetype = element.FindMember("object");
        auto exit = element.FindMember("TileLevelSwitchBehaviorComponent");
        if (archetype == element.MemberEnd() || !archetype->value.IsString() || exit == element.MemberEnd() ||
            !exit->value.IsObject())
            continue;
        if (std::string_view(archetype->value.GetString(), archetype->value.GetStringLength())
                .find("SwitchLevelTile") == std::string_view::npos)
            continue;
        auto next = exit->value.FindMember("Level Name");
        if (next != exit->value.MemberEnd() && next->value.IsString())
            exits.push_back(StringOf(next->value));
    }
    // The callback is not run for a level without exits.
    if (!exits.empty())
        (*exitsNamed)(exits);
}

// Only a preload can be cancelled; a read on behalf of the running game goes on to its end even
// after shutdown was requested. The exception unwinds through ReadRootGuarded, which discards what
// was built so far.
void LevelReader::CheckCancelled()
{
    if (preload && LoaderShutdownRequested())
        throw Cancelled();
}

// Enforces that "map" comes first. A "mapWidth" placed before it is logged and lost, since the
// walk does not return to it.
bool LevelReader::NeedLevel(std::string_view key)
{
    if (level)
        return true;
    Malformed("\"" + std::string(key) + "\" comes before \"map\"");
    return false;
}

// A value such as 3.0, or one too large for an int such as 3000000000, is refused like a string.
// On false, out is unchanged.
bool LevelReader::Int(const Value& value, std::string_view key, int& out)
{
    if (value.IsInt())
    {
        out = value.GetInt();
        return true;
    }
    Malformed("\"" + std::string(key) + "\" is not an integer");
    return false;
}

// Both bounds are allowed values: with low 0 a "mapWidth" of 0 passes, with low 1 a "tileWidth" of
// 0 is refused.
bool LevelReader::Accepted(std::string_view key, int n, int low, int high)
{
    if (n >= low && n <= high)
        return true;
    Malformed("\"" + std::string(key) + "\" " + std::to_string(n) + " is outside " + std::to_string(low) + " to " +
              std::to_string(high));
    return false;
}

// Unknown keys are ignored without a message. A repeated key is dispatched again, so a second
// "mapWidth" overrides the first and a second "objects" adds to the objects already made.
void LevelReader::ReadRoot(const Value& root)
{
    for (auto m = root.MemberBegin(); m != root.MemberEnd(); ++m)
    {
        const std::string_view key = KeyView(m);
        for (const RootKey& k : RootKeys)
        {
            if (key == k.key)
            {
                (this->*k.read)(key, m->value);
                break;
            }
        }
    }
}

// The name is only stored here and reaches the Level through its constructor in ReadMap, so a
// "name" after "map" comes too late for it.
void LevelReader::ReadName(std::string_view, const Value& value)
{
    if (!value.IsString())
    {
        Malformed("\"name\" is not a string");
        return;
    }
    name = StringOf(value);
    if (preload)
        PrintLine("Started parsing level " + name);
}

// Creates the level that the later handlers fill. The first usable "map" wins; replacing the level
// at a second one would lose the tiles and objects already read.
void LevelReader::ReadMap(std::string_view, const Value& value)
{
    if (!value.IsString())
        Malformed("\"map\" is not a string");
    else if (level)
        Malformed("a second \"map\"");
    else
        level = new Level(name, StringOf(value));
}

// The tests run left to right and stop at the first failure, so one bad value gives one message.
// An out-of-range number is still stored in n, so callers may use n only when the result is true.
bool LevelReader::Size(std::string_view key, const Value& value, int low, int high, int& n)
{
    return NeedLevel(key) && Int(value, key, n) && Accepted(key, n, low, high);
}

void LevelReader::ReadMapWidth(std::string_view key, const Value& value)
{
    int n = 0;
    if (Size(key, value, 0, MaxMapSide, n))
        level->GetTileMap()->SetWidth(n);
}

void LevelReader::ReadMapHeight(std::string_view key, const Value& value)
{
    int n = 0;
    if (Size(key, value, 0, MaxMapSide, n))
        level->GetTileMap()->SetHeight(n);
}

void LevelReader::ReadTileWidth(std::string_view key, const Value& value)
{
    int n = 0;
    if (Size(key, value, 1, MaxTileSide, n))
        level->GetTileMap()->GetTileset()->SetTileWidth(n);
}

void LevelReader::ReadTileHeight(std::string_view key, const Value& value)
{
    int n = 0;
    if (Size(key, value, 1, MaxTileSide, n))
        level->GetTileMap()->GetTileset()->SetTileHeight(n);
}

// Shared loop of "tiles" and "objects". An element that is no object is logged and the loop goes
// on; each returns false to abandon the remaining elements.
template <class Each> void LevelReader::ReadElements(std::string_view key, const Value& value, Each&& each)
{
    if (!NeedLevel(key))
        return;
    const std::string quoted = "\"" + std::string(key) + "\"";
    if (!value.IsArray())
    {
        Malformed(quoted + " is not an array");
        return;
    }
    for (const Value& element : value.GetArray())
    {
        // Asked before each element, so a cancelled preload finishes at most the element it is
        // working on.
        CheckCancelled();
        if (!element.IsObject())
        {
            Malformed("an element of " + quoted + " is not an object");
            continue;
        }
        if (!each(element))
            break;
    }
}

void LevelReader::ReadTiles(std::string_view key, const Value& value)
{
    ReadElements(key, value, [this](const Value& element) {
        // Tested before the tile is built, so no finished tile has to be thrown away. The count is
        // the map's own, so tiles from a repeated "tiles" array count towards the same limit.
        if (level->GetTileMap()->GetTiles().size() >= MaxTiles)
        {
            Malformed("more than " + std::to_string(MaxTiles) + " tiles; the rest are");
            return false;
        }
        // A null tile is left out and the loop continues with the next element.
        if (GameObject* tile = ReadGameObject(element, false, isEditor, preload, path))
            level->GetTileMap()->AddTile(tile);
        return true;
    });
}

void LevelReader::ReadObjects(std::string_view key, const Value& value)
{
    ReadElements(key, value, [this](const Value& element) {
        ReadObject(element);
        return true;
    });
}

// Keys are applied in file order to the object made last, so "object" must come first: in
// {"locked": true, "object": "Fade"} the lock is dropped silently. If "object" is not a string,
// object stays null and the keys after it are ignored.
void LevelReader::ReadObject(const Value& element)
{
    GameObject* object = nullptr;
    for (auto m = element.MemberBegin(); m != element.MemberEnd(); ++m)
    {
        const std::string_view key = KeyView(m);
        if (key == "object")
        {
            object = MakeObject(m->value);
            continue;
        }
        if (!object)
            continue;
        for (const ObjectKey& k : ObjectKeys)
        {
            if (key == k.key)
            {
                (this->*k.read)(object, key, m->value);
                break;
            }
        }
    }
}

// A value that is not a string costs one object; an archetype that cannot be opened ends the whole
// read by the exception.
GameObject* LevelReader::MakeObject(const Value& value)
{
    if (!value.IsString())
    {
        Malformed("\"object\" is not a string");
        return nullptr;
    }
    const std::string archetype = StringOf(value);
    // The name is tested first because ArchetypeFileOpens builds a path from it.
    if (!IsValidArchetypeName(archetype) || !ArchetypeFileOpens(archetype))
    {
        TraceError("Level file " + path + ": the archetype file of \"" + archetype + "\" cannot be opened");
        throw GameError("everything broke");
    }
    // A preloaded object is built deferred (the flag is set before its first component is made).
    return preload ? level->CreateDetachedObject(archetype) : level->CreateObject(archetype);
}

void LevelReader::ReadObjectName(GameObject* object, std::string_view, const Value& value)
{
    if (value.IsString())
        object->SetName(StringOf(value));
    else
        Malformed("\"objName\" is not a string");
}

void LevelReader::ReadLocked(GameObject* object, std::string_view, const Value& value)
{
    if (value.IsBool())
        object->SetLocked(value.GetBool());
    else
        Malformed("\"locked\" is not true or false");
}

// Any integer is passed on as it stands; no range is checked here.
void LevelReader::ReadTile(GameObject* object, std::string_view key, const Value& value)
{
    int n = 0;
    if (Int(value, key, n))
        object->SetTile(n);
}

// Converts the value by the kind its table entry gives, then lets the entry's setter store it. On
// a mismatch it returns before the setter runs, so the component keeps the value it had. The owner
// must be the component type the table was written for, as ReadTransform pairs TransformKeys with
// a TransformComponent.
void LevelReader::ReadKey(const InstanceKey& k, Component* owner, std::string_view name, const Value& v)
{
    // Builds the string only when a message needs it, which spares a copy for each well-formed
    // key.
    const auto key = [name]() { return std::string(name); };
    KeyValue in;
    switch (k.kind)
    {
    case KeyKind::Number:
        if (!Number(v, in.f[0]))
            return Malformed("\"" + key() + "\" is not a number");
        break;
    case KeyKind::Pair:
        if (!Numbers(v, in.f, 2))
            return Malformed("\"" + key() + "\" is not an array of two numbers");
        break;
    case KeyKind::Quad:
        if (!Numbers(v, in.f, 4))
            return Malformed("\"" + key() + "\" is not an array of four numbers");
        break;
    case KeyKind::Integer:
        // Int has already logged the mismatch, so nothing is added here.
        if (!Int(v, name, in.n))
            return;
        break;
    case KeyKind::Flag:
        if (!v.IsBool())
            return Malformed("\"" + key() + "\" is not true or false");
        in.flag = v.GetBool();
        break;
    }
    k.set(owner, in);
}

void LevelReader::ReadTransform(GameObject* object, std::string_view, const Value& value)
{
    // An object without this component ignores the entry, without a message.
    auto* t = object->Get<TransformComponent>();
    if (!t)
        return;
    if (!value.IsObject())
    {
        Malformed("\"TransformComponent\" is not an object");
        return;
    }
    for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m)
    {
        const std::string_view key = KeyView(m);
        if (const InstanceKey* k = FindKey(TransformKeys, key))
            ReadKey(*k, t, key, m->value);
        else if (key == "name" && m->value.IsString()) // read, never written
            t->SetName(StringOf(m->value));
    }
}

// The exit component is set through its reflected property "Level Name". Other keys, and a name
// that is not a string, are ignored silently.
void LevelReader::ReadExit(GameObject* object, std::string_view, const Value& value)
{
    Component* exit = FindLevelExit(object);
    if (!exit || !value.IsObject())
        return;
    for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m)
    {
        if (KeyView(m) == "Level Name" && m->value.IsString())
            SetReflected(exit, "Level Name", StringOf(m->value));
    }
}

void LevelReader::ReadLight(GameObject* object, std::string_view, const Value& value)
{
    Component* light = object->GetComponent(LightSourceComponent::ClassName);
    if (!light || !value.IsObject())
        return;
    for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m)
    {
        const std::string_view key = KeyView(m);
        // Keys outside the table are skipped without a message.
        if (const InstanceKey* k = FindKey(LightKeys, key))
            ReadKey(*k, light, key, m->value);
    }
}

// Remembers failures as well as successes, so a level with 500 objects of one archetype asks the
// file system once. A file that appears after the first question is not noticed while the answer
// is kept.
bool LevelReader::ArchetypeFileOpens(const std::string& archetype)
{
    auto known = archetypeFiles.find(archetype);
    if (known != archetypeFiles.end())
        return known->second;
    const bool opens = FileExists("GameObjectArchetypes/" + archetype + ".json");
    archetypeFiles.emplace(archetype, opens);
    return opens;
}
// The root members a level file has, in the order they are written.
const LevelReader::RootKey LevelReader::RootKeys[8] = {
    {"name", &LevelReader::ReadName},
    {"map", &LevelReader::ReadMap},
    {"mapWidth", &LevelReader::ReadMapWidth},
    {"mapHeight", &LevelReader::ReadMapHeight},
    {"tileWidth", &LevelReader::ReadTileWidth},
    {"tileHeight", &LevelReader::ReadTileHeight},
    {"tiles", &LevelReader::ReadTiles},
    {"objects", &LevelReader::ReadObjects},
};

// What an object element keeps for its object besides "object" (WriteObject writes them).
const LevelReader::ObjectKey LevelReader::ObjectKeys[6] = {
    {"objName", &LevelReader::ReadObjectName},
    {"locked", &LevelReader::ReadLocked},
    {"tile", &LevelReader::ReadTile},
    {"TransformComponent", &LevelReader::ReadTransform},
    {"TileLevelSwitchBehaviorComponent", &LevelReader::ReadExit},
    {"LightSourceComponent", &LevelReader::ReadLight},
};

