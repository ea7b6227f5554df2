#include "levels/LevelFile.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <rttr/type>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/GameStateManager.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/LevelServices.h"
#include "core/Locks.h"
#include "levels/TileMap.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "platform/FilePath.h"
#include "graphics/Tileset.h"
#include "serialization/ArchetypeFile.h"
#include "serialization/JsonFile.h"
#include "serialization/JsonFileSet.h"
#include "serialization/PropertyValue.h"
#include "graphics/LightSourceComponent.h"

namespace
{
using Value = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// A map of the largest accepted size holds this many tiles.
constexpr size_t MaxTiles = static_cast<size_t>(MaxMapSide) * MaxMapSide;

// Thrown inside a preloading thread when the program is shutting down.
struct LoaderCancelled
{
};

std::string KeyOf(const Value::ConstMemberIterator& member)
{
    return StringOf(member->name);
}

// The key in place, without a copy: an object element's keys are compared by the thousand.
std::string_view KeyView(const Value::ConstMemberIterator& member)
{
    return std::string_view(member->name.GetString(), member->name.GetStringLength());
}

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
    if (!value.IsArray() || value.Size() < n)
        return false;
    for (rapidjson::SizeType i = 0; i < n; ++i)
    {
        if (!value[i].IsNumber())
            return false;
    }
    for (rapidjson::SizeType i = 0; i < n; ++i)
        out[i] = static_cast<float>(value[i].GetDouble());
    return true;
}

template <class T> bool SetReflected(Component* component, const char* propertyName, const T& value)
{
    rttr::property property = rttr::type::get(*component).get_property(propertyName);
    return property.is_valid() && property.set_value(rttr::instance(component), value);
}

template <class T> bool GetReflected(Component* component, const char* propertyName, T& out)
{
    rttr::property property = rttr::type::get(*component).get_property(propertyName);
    if (!property.is_valid())
        return false;
    rttr::variant value = property.get_value(rttr::instance(component));
    if (!value.is_valid() || !value.is_type<T>())
        return false;
    out = value.get_value<T>();
    return true;
}

// The settings a level file keeps per object for its transform and its light: one table that
// the reader and the writer share, in the order written. The reader takes any order and, for
// the number kinds, integers as well as reals.
enum class KeyKind
{
    Number,  // a real
    Pair,    // [x, y]
    Quad,    // [r, g, b, a]
    Integer, // an integer
    Flag,    // true / false
};

struct KeyValue
{
    float f[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int n = 0;
    bool flag = false;
};

struct InstanceKey
{
    const char* key;
    KeyKind kind;
    bool (*get)(Component* owner, KeyValue& out); // false: nothing to write
    void (*set)(Component* owner, const KeyValue& in);
};

TransformComponent* AsTransform(Component* c)
{
    return static_cast<TransformComponent*>(c);
}

const InstanceKey TransformKeys[] = {
    {"rotation", KeyKind::Number,
     [](Component* c, KeyValue& v) { return v.f[0] = AsTransform(c)->GetRotation(), true; },
     [](Component* c, const KeyValue& v) { AsTransform(c)->SetRotation(v.f[0]); }},
    {"scale", KeyKind::Pair,
     [](Component* c, KeyValue& v) {
         const glm::vec2 s = AsTransform(c)->GetScale();
         return v.f[0] = s.x, v.f[1] = s.y, true;
     },
     [](Component* c, const KeyValue& v) { AsTransform(c)->SetScale(glm::vec2(v.f[0], v.f[1])); }},
    {"translation", KeyKind::Pair,
     [](Component* c, KeyValue& v) {
         const glm::vec2 t = AsTransform(c)->GetTranslation();
         return v.f[0] = t.x, v.f[1] = t.y, true;
     },
     [](Component* c, const KeyValue& v) { AsTransform(c)->SetTranslation(glm::vec2(v.f[0], v.f[1])); }},
    {"z", KeyKind::Integer, [](Component* c, KeyValue& v) { return v.n = AsTransform(c)->GetZ(), true; },
     [](Component* c, const KeyValue& v) { AsTransform(c)->SetZ(v.n); }},
    {"DynamicZ", KeyKind::Flag, [](Component* c, KeyValue& v) { return v.flag = AsTransform(c)->GetDynamicZ(), true; },
     [](Component* c, const KeyValue& v) {
         AsTransform(c)->SetDynamicZ(v.flag);
         AsTransform(c)->SetDirty();
     }},
};

template <const char* Name> bool GetLightNumber(Component* c, KeyValue& v)
{
    return GetReflected(c, Name, v.f[0]);
}

template <const char* Name> void SetLightNumber(Component* c, const KeyValue& v)
{
    SetReflected(c, Name, v.f[0]);
}

constexpr char Radius[] = "Radius";
constexpr char Luminosity[] = "Luminosity";
constexpr char Flicker[] = "Flicker";

const InstanceKey LightKeys[] = {
    {Radius, KeyKind::Number, &GetLightNumber<Radius>, &SetLightNumber<Radius>},
    {Luminosity, KeyKind::Number, &GetLightNumber<Luminosity>, &SetLightNumber<Luminosity>},
    {"Color", KeyKind::Quad,
     [](Component* c, KeyValue& v) {
         glm::vec4 color(0.0f);
         if (!GetReflected(c, "Color", color))
             return false;
         for (int i = 0; i < 4; ++i)
             v.f[i] = color[i];
         return true;
     },
     [](Component* c, const KeyValue& v) { SetReflected(c, "Color", glm::vec4(v.f[0], v.f[1], v.f[2], v.f[3])); }},
    {Flicker, KeyKind::Number, &GetLightNumber<Flicker>, &SetLightNumber<Flicker>},
    {"On", KeyKind::Flag, [](Component* c, KeyValue& v) { return GetReflected(c, "On", v.flag); },
     [](Component* c, const KeyValue& v) { SetReflected(c, "On", v.flag); }},
};

template <size_t N> const InstanceKey* FindKey(const InstanceKey (&keys)[N], std::string_view key)
{
    for (const InstanceKey& k : keys)
    {
        if (key == k.key)
            return &k;
    }
    return nullptr;
}

// The object of one component's settings, every key of the table whose value the owner has.
template <size_t N> Value WriteKeys(const InstanceKey (&keys)[N], Component* owner, Allocator& a)
{
    Value out(rapidjson::kObjectType);
    for (const InstanceKey& k : keys)
    {
        KeyValue v;
        if (!k.get(owner, v))
            continue;
        Value value;
        switch (k.kind)
        {
        case KeyKind::Number:
            value.SetDouble(static_cast<double>(v.f[0]));
            break;
        case KeyKind::Pair:
        case KeyKind::Quad:
            value.SetArray();
            for (int i = 0; i < (k.kind == KeyKind::Pair ? 2 : 4); ++i)
                value.PushBack(Value(static_cast<double>(v.f[i])), a);
            break;
        case KeyKind::Integer:
            value.SetInt(v.n);
            break;
        case KeyKind::Flag:
            value.SetBool(v.flag);
            break;
        }
        out.AddMember(Value(rapidjson::StringRef(k.key)), value, a);
    }
    return out;
}

// A tile object built for a level that is read in the background: deferred and outside the
// world list until its level is switched to, named like the tiles of the main thread.
GameObject* NewDetachedTile(const std::string& name, bool uniqueName)
{
    GameObject prototype(name, GameStateManager::GetCurrentStateName(), uniqueName);
    GameObject* tile = GameObject::CloneUniqueDeferred(&prototype);
    tile->SetDeferred(true);
    return tile;
}

class LevelReader
{
public:
    LevelReader(const std::string& levelName, bool preloading, const ExitNamed* exitNamed = nullptr)
        : levelName(levelName), path(LevelFilePath(levelName)), preload(preloading), exitNamed(exitNamed)
    {
    }

    // Why Read gave no level: the file and the reason ("" when it gave one).
    const std::string& Failure() const { return failure; }

    // The level, or null; an error thrown on the way frees what was built and is passed on.
    Level* Read()
    {
        // Taken once, before the file is opened.
        isEditor = GameStateManager::InEditor();
        if (!IsValidLevelName(levelName))
        {
            const std::string rule = "(letters, digits, space, '_' and '-', with '/' between parts)";
            failure = "the level name \"" + levelName + "\" is refused " + rule;
            ErrorTrace.Text(1, "The level name \"" + levelName + "\" is refused " + rule + "; nothing is read");
            return nullptr;
        }
        rapidjson::Document document;
        std::string problem;
        JsonReadResult result = ReadJsonFile(path, document, problem);
        if (result == JsonReadResult::Missing)
        {
            failure = path + " does not exist";
            return nullptr;
        }
        if (result == JsonReadResult::Failed)
        {
            failure = path + " " + problem;
            ErrorTrace.Text(1, "Level file " + failure);
            return nullptr;
        }
        if (!document.IsObject())
        {
            failure = path + " is not a JSON object";
            ErrorTrace.Text(1, "Level file " + failure);
            return nullptr;
        }
        if (exitNamed && *exitNamed)
            TellExits(document);
        try
        {
            ReadRoot(document);
        }
        catch (...)
        {
            Level::DiscardUnfinished(level);
            level = nullptr;
            throw;
        }
        if (!level)
        {
            failure = path + " has no \"map\"";
            ErrorTrace.Text(1, "Level file " + failure);
        }
        else
            level->SetFileName(levelName);
        return level;
    }

private:
    void Malformed(const std::string& what)
    {
        ErrorTrace.Text(1, "Level file " + path + ": " + what + "; skipped");
    }

    // The levels behind the exits the file names ("Level Name" of the exit objects' own values),
    // told before any object is built: each room's neighbours are read beside it instead of after
    // it, so a chain of rooms costs its longest read rather than the sum of them.
    void TellExits(const Value& root)
    {
        auto objects = root.FindMember("objects");
        if (objects == root.MemberEnd() || !objects->value.IsArray())
            return;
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
                (*exitNamed)(StringOf(next->value));
        }
    }

    void CheckCancelled()
    {
        if (preload && LoaderShutdownRequested())
            throw LoaderCancelled();
    }

    bool NeedLevel(std::string_view key)
    {
        if (level)
            return true;
        Malformed("\"" + std::string(key) + "\" comes before \"map\"");
        return false;
    }

    bool Int(const Value& value, std::string_view key, int& out)
    {
        if (value.IsInt())
        {
            out = value.GetInt();
            return true;
        }
        Malformed("\"" + std::string(key) + "\" is not an integer");
        return false;
    }

    // The map and tile sizes the editor can work with (see TileMap).
    bool Accepted(std::string_view key, int n, int low, int high)
    {
        if (n >= low && n <= high)
            return true;
        Malformed("\"" + std::string(key) + "\" " + std::to_string(n) + " is outside " + std::to_string(low) + " to " +
                  std::to_string(high));
        return false;
    }

    void ReadRoot(const Value& root)
    {
        for (auto m = root.MemberBegin(); m != root.MemberEnd(); ++m)
        {
            const std::string_view key = KeyView(m);
            const Value& value = m->value;
            int n = 0;
            if (key == "name")
            {
                if (!value.IsString())
                {
                    Malformed("\"name\" is not a string");
                    continue;
                }
                name = StringOf(value);
                if (preload)
                    PrintLine("Started parsing level " + name);
            }
            else if (key == "map")
            {
                if (!value.IsString())
                    Malformed("\"map\" is not a string");
                else if (level)
                    Malformed("a second \"map\"");
                else
                    level = new Level(name, StringOf(value));
            }
            else if (key == "mapWidth")
            {
                if (NeedLevel(key) && Int(value, key, n) && Accepted(key, n, 0, MaxMapSide))
                    level->GetTileMap()->SetWidth(n);
            }
            else if (key == "mapHeight")
            {
                if (NeedLevel(key) && Int(value, key, n) && Accepted(key, n, 0, MaxMapSide))
                    level->GetTileMap()->SetHeight(n);
            }
            else if (key == "tileWidth")
            {
                if (NeedLevel(key) && Int(value, key, n) && Accepted(key, n, 1, MaxTileSide))
                    level->GetTileMap()->GetTileset()->SetTileWidth(n);
            }
            else if (key == "tileHeight")
            {
                if (NeedLevel(key) && Int(value, key, n) && Accepted(key, n, 1, MaxTileSide))
                    level->GetTileMap()->GetTileset()->SetTileHeight(n);
            }
            else if (key == "tiles")
            {
                if (!NeedLevel(key))
                    continue;
                if (!value.IsArray())
                {
                    Malformed("\"tiles\" is not an array");
                    continue;
                }
                for (const Value& element : value.GetArray())
                {
                    CheckCancelled();
                    if (!element.IsObject())
                    {
                        Malformed("an element of \"tiles\" is not an object");
                        continue;
                    }
                    if (level->GetTileMap()->GetTiles().size() >= MaxTiles)
                    {
                        Malformed("more than " + std::to_string(MaxTiles) + " tiles; the rest are");
                        break;
                    }
                    if (GameObject* tile = ReadGameObject(element, false, isEditor, preload, path))
                        level->GetTileMap()->AddTile(tile);
                }
            }
            else if (key == "objects")
            {
                if (!NeedLevel(key))
                    continue;
                if (!value.IsArray())
                {
                    Malformed("\"objects\" is not an array");
                    continue;
                }
                for (const Value& element : value.GetArray())
                {
                    CheckCancelled();
                    if (!element.IsObject())
                    {
                        Malformed("an element of \"objects\" is not an object");
                        continue;
                    }
                    ReadObject(element);
                }
            }
        }
    }

    void ReadObject(const Value& element)
    {
        GameObject* object = nullptr;
        for (auto m = element.MemberBegin(); m != element.MemberEnd(); ++m)
        {
            const std::string_view key = KeyView(m);
            const Value& value = m->value;
            if (key == "object")
            {
                if (!value.IsString())
                {
                    Malformed("\"object\" is not a string");
                    object = nullptr;
                    continue;
                }
                const std::string archetype = StringOf(value);
                if (!IsValidArchetypeName(archetype) || !ArchetypeFileOpens(archetype))
                {
                    ErrorTrace.Text(1, "Level file " + path + ": the archetype file of \"" + archetype +
                                           "\" cannot be opened");
                    throw std::runtime_error("everything broke");
                }
                if (preload)
                {
                    // Built deferred (the flag is set before its first component is made).
                    object = level->CreateDetachedObject(archetype);
                }
                else
                {
                    object = level->CreateObject(archetype);
                }
                continue;
            }
            if (!object)
                continue;
            if (key == "objName")
            {
                if (value.IsString())
                    object->SetName(StringOf(value));
                else
                    Malformed("\"objName\" is not a string");
            }
            else if (key == "locked")
            {
                if (value.IsBool())
                    object->SetLocked(value.GetBool());
                else
                    Malformed("\"locked\" is not true or false");
            }
            else if (key == "tile")
            {
                int n = 0;
                if (Int(value, key, n))
                    object->SetTile(n);
            }
            else if (key == "TransformComponent")
            {
                ReadTransform(object, value);
            }
            else if (key == "TileLevelSwitchBehaviorComponent")
            {
                ReadExit(object, value);
            }
            else if (key == "LightSourceComponent")
            {
                ReadLight(object, value);
            }
        }
    }

    // One key of the table: the value read by its kind, or the reason it is malformed.
    void ReadKey(const InstanceKey& k, Component* owner, std::string_view name, const Value& v)
    {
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

    void ReadTransform(GameObject* object, const Value& value)
    {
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

    void ReadExit(GameObject* object, const Value& value)
    {
        Component* exit = object->GetComponent("TileLevelSwitchBehavior");
        if (!exit || !value.IsObject())
            return;
        for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m)
        {
            if (KeyView(m) == "Level Name" && m->value.IsString())
                SetReflected(exit, "Level Name", StringOf(m->value));
        }
    }

    void ReadLight(GameObject* object, const Value& value)
    {
        Component* light = object->GetComponent(LightSourceComponent::ClassName);
        if (!light || !value.IsObject())
            return;
        for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m)
        {
            const std::string_view key = KeyView(m);
            if (const InstanceKey* k = FindKey(LightKeys, key))
                ReadKey(*k, light, key, m->value);
        }
    }

    std::string levelName;
    // Why Read gave no level ("" when it gave one).
    std::string failure;
    // Each archetype file is tried once per read: a level names the same few archetypes
    // thousands of times, and opening the file again for each costs more than making the object.
    bool ArchetypeFileOpens(const std::string& archetype)
    {
        auto known = archetypeFiles.find(archetype);
        if (known != archetypeFiles.end())
            return known->second;
        const bool opens = FileExists("GameObjectArchetypes/" + archetype + ".json");
        archetypeFiles.emplace(archetype, opens);
        return opens;
    }

    std::string path;
    bool preload = false;
    const ExitNamed* exitNamed = nullptr;
    bool isEditor = false;
    std::unordered_map<std::string, bool> archetypeFiles;
    std::string name;
    Level* level = nullptr;
};

std::string Describe(const std::exception& error)
{
    return error.what();
}

// What a preloading thread does after the file was read: the emitters' particle objects join
// the level; the levels behind its exits ("SwitchLevelTile" objects) are noted, in object order.
std::vector<std::string> FinishPreloadedLevel(Level* level)
{
    std::vector<std::string> exits;
    std::vector<GameObject*> objects = level->GetObjects();
    std::unordered_set<GameObject*> listed(objects.begin(), objects.end());
    for (GameObject* object : objects)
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
        if (object->GetArchetypeName().find("SwitchLevelTile") != std::string::npos)
        {
            if (Component* exit = object->GetComponent("TileLevelSwitchBehavior"))
            {
                std::string next;
                if (GetReflected(exit, "Level Name", next))
                    exits.push_back(next);
            }
        }
    }
    return exits;
}

}

// The level is complete and this thread touches its objects no more: their sprites may now be
// set up by the main thread, which leaves the sprites of deferred objects waiting. The flags are
// cleared under the queue's lock, which the main thread holds while it picks its batch.
void HandOverSprites(Level* level)
{
    SpinLockGuard guard(DeferredSpritesLock);
    for (GameObject* object : level->GetObjects())
    {
        if (object)
            object->SetDeferred(false);
    }
    for (GameObject* tile : level->GetTileMap()->GetTiles())
    {
        if (tile)
            tile->SetDeferred(false);
    }
}

namespace
{

void WriteObject(Value& objects, GameObject* object, Allocator& a)
{
    Value element(rapidjson::kObjectType);
    element.AddMember("object", MakeJsonString(object->GetArchetypeName(), a), a);
    element.AddMember("objName", MakeJsonString(object->GetName(), a), a);
    element.AddMember("locked", Value(object->IsLocked()), a);
    element.AddMember("tile", Value(object->GetTile()), a);
    // An object without a transform keeps its archetype's: nothing is written for it.
    if (auto* t = object->Get<TransformComponent>())
        element.AddMember("TransformComponent", WriteKeys(TransformKeys, t, a), a);
    if (Component* exit = object->GetComponent("TileLevelSwitchBehavior"))
    {
        std::string next;
        GetReflected(exit, "Level Name", next);
        Value out(rapidjson::kObjectType);
        out.AddMember("Level Name", MakeJsonString(next, a), a);
        element.AddMember("TileLevelSwitchBehaviorComponent", out, a);
    }
    if (Component* light = object->GetComponent(LightSourceComponent::ClassName))
        element.AddMember("LightSourceComponent", WriteKeys(LightKeys, light, a), a);
    objects.PushBack(element, a);
}

// Properties whose values the level file keeps for each object: an edit of one of them belongs
// to that object only and never reaches the archetype.
bool KeptPerInstance(const std::string& className, const std::string& property)
{
    if (className == TransformComponent::ClassName)
        return property == "rotation" || property == "scale" || property == "translation" || property == "Z" ||
               property == "Dynamic Z";
    if (className == "TileLevelSwitchBehavior")
        return property == "Level Name";
    if (className == LightSourceComponent::ClassName)
        return FindKey(LightKeys, property) != nullptr;
    return false;
}

// The index-th component object of that class in a component list, or null.
Value* ComponentEntry(Value& list, const std::string& className, int index)
{
    for (Value& entry : list.GetArray())
    {
        if (!entry.IsObject())
            continue;
        auto name = entry.FindMember("componentName");
        if (name == entry.MemberEnd() || !name->value.IsString() || StringOf(name->value) != className)
            continue;
        if (index-- == 0)
            return &entry;
    }
    return nullptr;
}

// The archetype file's document with the object's edits written into it: each edited property
// takes the object's value in the component object of the same class at the same place among
// the components of that class; an edited component that the file lacks is added whole; when
// components were added or taken away, the list becomes the object's, each component that the
// file has keeping its file values except where edited. Everything else (the root values, every
// property nobody edited) stays as the file has it. False when the file has no component list.
bool ApplyEdits(rapidjson::Document& document, const GameObject* object)
{
    auto components = document.IsObject() ? document.FindMember("Components") : Value::MemberIterator();
    if (!document.IsObject() || components == document.MemberEnd() || !components->value.IsArray())
        return false;
    Allocator& a = document.GetAllocator();
    Value& list = components->value;
    const GameObject::Edits& edits = object->GetEdits();
    Value rebuilt(rapidjson::kArrayType);
    std::unordered_map<std::string, int> seen;
    for (const Component* component : object->GetComponents())
    {
        if (!component)
            continue;
        const std::string& className = component->GetComponentName();
        Value* entry = ComponentEntry(list, className, seen[className]++);
        auto edited = edits.properties.find(component);
        std::vector<std::string> changed;
        if (edited != edits.properties.end())
            for (const std::string& property : edited->second)
                if (!KeptPerInstance(className, property))
                    changed.push_back(property);
        if (!entry)
        {
            if (edits.componentList)
                rebuilt.PushBack(WriteComponent(component, a, object->GetArchetypeName()), a);
            else if (!changed.empty())
                list.PushBack(WriteComponent(component, a, object->GetArchetypeName()), a);
            continue;
        }
        rttr::type type = rttr::type::get_by_name(className);
        for (const std::string& key : changed)
        {
            rttr::property property = type.get_property(key);
            Value value;
            if (!property.is_valid() ||
                WriteComponentProperty(property, const_cast<Component*>(component), value, a) != ValueForm::Written)
                continue;
            auto member = entry->FindMember(key.c_str());
            if (member != entry->MemberEnd())
                member->value = value;
            else
                entry->AddMember(MakeJsonString(key, a), value, a);
        }
        if (edits.componentList)
            rebuilt.PushBack(Value(*entry, a), a);
    }
    if (edits.componentList)
        list = rebuilt;
    return true;
}

// A file that an archetype can be read from: a regular file that opens (a folder of its name
// opens too, but holds no archetype).
bool ReadableFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && FileExists(path);
}

std::string FileText(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// What one archetype's file becomes in a level save.
struct ArchetypeText
{
    std::string archetype;
    std::string text;
    rapidjson::Document document;
};

// The archetype files a level save writes, from the level's objects. An archetype without a file
// (made in the editor) is written whole from its last object. An archetype with a file changes
// only where its objects were edited: its file with their edits (ApplyEdits); nothing when none
// was edited or the edits leave the file's bytes as they are. When edited objects give different
// texts, no single file can hold them all: the archetype is left as it is and named in conflicts
// with its objects.
std::vector<std::unique_ptr<ArchetypeText>> ArchetypeTexts(const std::vector<GameObject*>& objects,
                                                           std::string& conflicts)
{
    std::vector<std::string> order;
    std::unordered_map<std::string, std::vector<GameObject*>> byArchetype;
    for (GameObject* object : objects)
    {
        if (!object)
            continue;
        auto& list = byArchetype[object->GetArchetypeName()];
        if (list.empty())
            order.push_back(object->GetArchetypeName());
        list.push_back(object);
    }
    std::vector<std::unique_ptr<ArchetypeText>> written;
    for (const std::string& archetype : order)
    {
        const std::vector<GameObject*>& list = byArchetype[archetype];
        const std::string path = "GameObjectArchetypes/" + archetype + ".json";
        auto made = std::make_unique<ArchetypeText>();
        made->archetype = archetype;
        if (!ReadableFile(path))
        {
            BuildArchetype(made->document, list.back(), archetype);
            made->text = JsonText(made->document);
            written.push_back(std::move(made));
            continue;
        }
        std::vector<GameObject*> edited;
        for (GameObject* object : list)
            if (!object->GetEdits().Empty())
                edited.push_back(object);
        if (edited.empty())
            continue;
        rapidjson::Document file;
        std::string problem;
        const bool readable = ReadJsonFile(path, file, problem) == JsonReadResult::Read;
        std::vector<std::string> texts;
        for (GameObject* object : edited)
        {
            rapidjson::Document candidate;
            bool applied = false;
            if (readable)
            {
                candidate.CopyFrom(file, candidate.GetAllocator());
                applied = ApplyEdits(candidate, object);
            }
            // A file that cannot be read or has no component list is written whole, as it is now.
            if (!applied)
                BuildArchetype(candidate, object, archetype);
            texts.push_back(JsonText(candidate));
            if (texts.size() == 1)
                made->document.Swap(candidate);
        }
        if (!std::all_of(texts.begin(), texts.end(), [&](const std::string& t) { return t == texts.front(); }))
        {
            std::string names;
            for (GameObject* object : edited)
                names += (names.empty() ? "" : ", ") + object->GetName();
            conflicts += (conflicts.empty() ? "" : "; ") + archetype + " (edited differently in " + names + ")";
            continue;
        }
        if (texts.front() == FileText(path))
            continue;
        made->text = texts.front();
        written.push_back(std::move(made));
    }
    return written;
}

SaveResult Refused(const std::string& message)
{
    ErrorTrace.Text(1, "Level not saved: " + message);
    return SaveResult{false, message};
}
}

bool IsValidLevelName(const std::string& name)
{
    return IsValidArchetypeName(name);
}

std::string LevelFilePath(const std::string& levelName)
{
    return "Levels/" + levelName + ".json";
}

Level* LoadLevelFromFile(std::string levelName)
{
    std::string problem;
    return LoadLevelFromFile(std::move(levelName), problem);
}

Level* LoadLevelFromFile(std::string levelName, std::string& problem)
{
    LevelReader reader(levelName, false);
    Level* level = reader.Read();
    problem = reader.Failure();
    return level;
}

PreloadedLevel ReadLevelForPreload(std::string levelName, const ExitNamed& exitNamed)
{
    Level* level = nullptr;
    try
    {
        LevelReader reader(levelName, true, &exitNamed);
        level = reader.Read();
        if (!level)
            return {};
        PreloadedLevel read;
        read.exits = FinishPreloadedLevel(level);
        read.level = level;
        return read;
    }
    catch (const LoaderCancelled&)
    {
        // The program is ending: what was built goes with it.
        return {};
    }
    catch (const std::exception& error)
    {
        const std::string text = "Preloading level " + levelName + " failed: " + Describe(error);
        Report(text);
    }
    catch (...)
    {
        const std::string text = "Preloading level " + levelName + " failed: unknown error";
        Report(text);
    }
    if (level)
    {
        try
        {
            Level::DiscardUnfinished(level);
        }
        catch (...)
        {
        }
    }
    return {};
}

GameObject* ReadGameObject(const rapidjson::Value& element, bool uniqueName, bool isEditor, bool detached,
                           const std::string& source)
{
    const std::string file = source.empty() ? std::string("a level file") : source;
    GameObject* object = nullptr;
    Component* holder = nullptr;
    std::string className;
    // An error of a setter is reported and only that value is lost, as in archetype files; any
    // other error leaves no half-built tile: it leaves the world list and is freed.
    auto discard = [&](const std::string& why) {
        ErrorTrace.Text(1, "Level file " + file + ": tile " + (object ? object->GetName() : std::string("?")) + " " +
                               why + "; the tile is skipped");
        delete holder;
        holder = nullptr;
        if (object)
        {
            if (detached)
                GameObjectFactory::DeferDelete(object);
            else
                GameObjectFactory::DestroyObject(object);
        }
        object = nullptr;
    };
    try
    {
        for (auto m = element.MemberBegin(); m != element.MemberEnd(); ++m)
        {
            const std::string key = KeyOf(m);
            const Value& value = m->value;
            if (key == "name")
            {
                if (value.IsString() && !object)
                {
                    object = detached ? NewDetachedTile(StringOf(value), uniqueName)
                                      : GameObjectFactory::CreateTileObject(StringOf(value), uniqueName);
                }
                continue;
            }
            if (!value.IsArray() || !object)
                continue;
            for (const Value& entry : value.GetArray())
            {
                if (!entry.IsObject())
                    continue;
                bool dropped = false;
                for (auto c = entry.MemberBegin(); c != entry.MemberEnd(); ++c)
                {
                    const std::string member = KeyOf(c);
                    if (member == "componentName" && c->value.IsString())
                    {
                        className = StringOf(c->value);
                        // The editor's tile behaviour exists only in the editor.
                        if (!isEditor && className == "MapEditorTileBehavior")
                        {
                            dropped = true;
                            break;
                        }
                        delete holder;
                        holder = nullptr;
                        holder = CreateComponentByName(className, object);
                    }
                    if (!holder)
                        continue;
                    rttr::property property = rttr::type::get_by_name(className).get_property(member);
                    if (!property.is_valid())
                        continue;
                    const std::string where = "Level file " + file + ": tile " + object->GetName() + ", " +
                                              className + " \"" + member + "\"";
                    if (c->value.IsString() && !StaysInDataFolder(StringOf(c->value)))
                        ErrorTrace.Text(1, where + ": the path \"" + StringOf(c->value) +
                                               "\" leads out of the data folder; no file is read through it");
                    std::string problem;
                    try
                    {
                        if (!ReadComponentProperty(className, property, c->value, holder, &problem))
                            ErrorTrace.Text(1, where + ": " + problem);
                    }
                    catch (const std::exception& error)
                    {
                        ErrorTrace.Text(1, where + ": " + error.what() + "; the value is skipped");
                    }
                }
                if (dropped)
                {
                    delete holder;
                    holder = nullptr;
                    continue;
                }
                if (holder)
                {
                    Component* added = holder;
                    holder = nullptr;
                    object->AddComponent(added);
                }
            }
        }
        if (object)
        {
            object->InitComponents();
            object->BuildUpdateList();
        }
    }
    catch (const std::exception& error)
    {
        discard(std::string("could not be built (") + error.what() + ")");
    }
    catch (...)
    {
        discard("could not be built");
    }
    return object;
}

SaveResult SaveLevel(Level* level)
{
    if (!level)
        return SaveResult{false, "no level to save"};
    const std::string fileName = level->GetFileName().empty() ? level->GetName() : level->GetFileName();
    if (!IsValidLevelName(fileName))
        return Refused("the level name \"" + fileName + "\" is refused (letters, digits, space, '_' and '-', with '/' between parts)");
    const std::string target = LevelFilePath(fileName);

    // The emitters' particle objects are the level's, but they are made by their emitters: they
    // are neither written into the level file nor saved over their particle archetype.
    std::vector<GameObject*> objects = level->GetObjects();
    {
        const std::vector<GameObject*> particles = LevelServices::ParticlesOfAll(objects);
        const std::unordered_set<GameObject*> skipped(particles.begin(), particles.end());
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [&](GameObject* o) { return skipped.count(o) != 0; }),
                      objects.end());
    }
    for (GameObject* object : objects)
    {
        if (object && !IsValidArchetypeName(object->GetArchetypeName()))
            return Refused("the archetype name \"" + object->GetArchetypeName() + "\" of " + object->GetName() +
                           " is refused");
    }
    std::string conflicts;
    const std::vector<std::unique_ptr<ArchetypeText>> archetypes = ArchetypeTexts(objects, conflicts);
    // Part of the edits cannot be saved: the whole save waits until they can (a level file
    // written without them would say the edits were saved where they were not).
    if (!conflicts.empty())
        return Refused("no file was changed: these archetypes' objects were edited in different ways: " + conflicts +
                       ". Make them alike, or save one as an archetype of its own, and save again");
    std::unordered_set<std::string> madeNow;
    for (const auto& archetype : archetypes)
        madeNow.insert(archetype->archetype);

    rapidjson::Document document;
    Allocator& a = document.GetAllocator();
    document.SetObject();
    TileMap* map = level->GetTileMap();
    Tileset* tileset = map->GetTileset();
    document.AddMember("name", MakeJsonString(level->GetName(), a), a);
    document.AddMember("map", MakeJsonString(tileset->GetName(), a), a);
    document.AddMember("mapWidth", Value(map->GetWidth()), a);
    document.AddMember("mapHeight", Value(map->GetHeight()), a);
    document.AddMember("tileWidth", Value(tileset->GetTileWidth()), a);
    document.AddMember("tileHeight", Value(tileset->GetTileHeight()), a);
    Value tiles(rapidjson::kArrayType);
    std::vector<GameObject*> tileList = map->GetTiles();
    for (GameObject* tile : tileList)
    {
        if (!tile)
            continue;
        Value element(rapidjson::kObjectType);
        element.AddMember("name", MakeJsonString(tile->GetArchetypeName(), a), a);
        WriteComponents(element, a, tile);
        tiles.PushBack(element, a);
    }
    document.AddMember("tiles", tiles, a);
    Value list(rapidjson::kArrayType);
    for (GameObject* object : objects)
    {
        if (!object)
            continue;
        // Only a reference to a readable archetype can be restored.
        if (!madeNow.count(object->GetArchetypeName()) &&
            !ReadableFile("GameObjectArchetypes/" + object->GetArchetypeName() + ".json"))
            return Refused("the archetype file of " + object->GetArchetypeName() + " (object " + object->GetName() +
                           ") cannot be read; the level file is unchanged");
        WriteObject(list, object, a);
    }
    document.AddMember("objects", list, a);

    // Every file of the save is written before any takes its place: a save that fails has
    // replaced nothing.
    JsonFileSet files;
    std::string problem;
    int temp = 0;
    for (const auto& archetype : archetypes)
    {
        const std::string tempPath = temp == 0 ? std::string(ArchetypeTempPath)
                                               : std::string(ArchetypeTempPath) + "." + std::to_string(temp);
        ++temp;
        if (!files.Add(archetype->document, tempPath, "GameObjectArchetypes/" + archetype->archetype + ".json",
                       problem))
            return Refused(problem + "; no file was changed");
    }
    if (!files.Add(document, LevelTempPath, target, problem) || !files.Commit(problem))
        return Refused(problem + "; no file was changed");
    // The files hold these edits now.
    for (GameObject* object : objects)
        if (object && madeNow.count(object->GetArchetypeName()))
            object->GetEdits() = GameObject::Edits();
    return SaveResult{true, ""};
}

void RemoveStaleSaveFiles()
{
    // A level save writes one temporary file per archetype: temp.test, temp.test.1, ...; each
    // may hold a copy of an old file (".old") for a moment.
    for (const std::string& folder : {std::string("Levels"), std::string("GameObjectArchetypes")})
    {
        const std::string prefix = folder == "Levels" ? std::string("test.temp") : std::string("temp.test");
        std::error_code error;
        std::vector<std::string> stale;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        {
            const std::string name = it->path().filename().string();
            if (name.compare(0, prefix.size(), prefix) == 0 && it->is_regular_file(error))
                stale.push_back(it->path().string());
        }
        for (const std::string& path : stale)
            std::remove(path.c_str());
    }
}
