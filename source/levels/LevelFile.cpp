#include "levels/LevelFile.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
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
#include "graphics/Tileset.h"
#include "serialization/ArchetypeFile.h"
#include "serialization/JsonFile.h"
#include "serialization/PropertyValue.h"

namespace
{
using Value = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// Thrown inside a preloading thread when the program is shutting down.
struct LoaderCancelled
{
};

void PrintLine(const std::string& text)
{
    std::string line = text + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

std::string Str(const Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

std::string KeyOf(const Value::ConstMemberIterator& member)
{
    return Str(member->name);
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
    LevelReader(const std::string& levelName, bool preloading)
        : levelName(levelName), path(LevelFilePath(levelName)), preload(preloading)
    {
    }

    // The level, or null; an error thrown on the way frees what was built and is passed on.
    Level* Read()
    {
        // Taken once, before the file is opened.
        isEditor = GameStateManager::GetCurrentStateName() == "GSCreateLevel";
        if (!IsValidLevelName(levelName))
        {
            ErrorTrace.Text(1, "The level name \"" + levelName +
                                   "\" is refused (letters, digits, space, '_' and '-' only); nothing is read");
            return nullptr;
        }
        rapidjson::Document document;
        std::string problem;
        JsonReadResult result = ReadJsonFile(path, document, problem);
        if (result == JsonReadResult::Missing)
            return nullptr;
        if (result == JsonReadResult::Failed)
        {
            ErrorTrace.Text(1, "Level file " + path + " " + problem);
            return nullptr;
        }
        if (!document.IsObject())
        {
            ErrorTrace.Text(1, "Level file " + path + " is not a JSON object");
            return nullptr;
        }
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
            ErrorTrace.Text(1, "Level file " + path + " has no \"map\"");
        else
            level->SetFileName(levelName);
        return level;
    }

private:
    void Malformed(const std::string& what)
    {
        ErrorTrace.Text(1, "Level file " + path + ": " + what + "; skipped");
    }

    void CheckCancelled()
    {
        if (preload && LoaderShutdownRequested())
            throw LoaderCancelled();
    }

    bool NeedLevel(const std::string& key)
    {
        if (level)
            return true;
        Malformed("\"" + key + "\" comes before \"map\"");
        return false;
    }

    bool Int(const Value& value, const std::string& key, int& out)
    {
        if (value.IsInt())
        {
            out = value.GetInt();
            return true;
        }
        Malformed("\"" + key + "\" is not an integer");
        return false;
    }

    void ReadRoot(const Value& root)
    {
        for (auto m = root.MemberBegin(); m != root.MemberEnd(); ++m)
        {
            const std::string key = KeyOf(m);
            const Value& value = m->value;
            int n = 0;
            if (key == "name")
            {
                if (!value.IsString())
                {
                    Malformed("\"name\" is not a string");
                    continue;
                }
                name = Str(value);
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
                    level = new Level(name, Str(value));
            }
            else if (key == "mapWidth")
            {
                if (NeedLevel(key) && Int(value, key, n))
                    level->GetTileMap()->SetWidth(n);
            }
            else if (key == "mapHeight")
            {
                if (NeedLevel(key) && Int(value, key, n))
                    level->GetTileMap()->SetHeight(n);
            }
            else if (key == "tileWidth")
            {
                if (NeedLevel(key) && Int(value, key, n))
                    level->GetTileMap()->GetTileset()->SetTileWidth(n);
            }
            else if (key == "tileHeight")
            {
                if (NeedLevel(key) && Int(value, key, n))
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
                    if (GameObject* tile = ReadGameObject(element, false, isEditor, preload))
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
            const std::string key = KeyOf(m);
            const Value& value = m->value;
            if (key == "object")
            {
                if (!value.IsString())
                {
                    Malformed("\"object\" is not a string");
                    object = nullptr;
                    continue;
                }
                const std::string archetype = Str(value);
                if (!IsValidArchetypeName(archetype) ||
                    !FileExists("GameObjectArchetypes/" + archetype + ".json"))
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
                    object->SetName(Str(value));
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

    void ReadTransform(GameObject* object, const Value& value)
    {
        auto* t = object->Get<TransformComponent>("TransformComponent");
        if (!t)
            return;
        if (!value.IsObject())
        {
            Malformed("\"TransformComponent\" is not an object");
            return;
        }
        for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m)
        {
            const std::string key = KeyOf(m);
            const Value& v = m->value;
            float f[2] = {0.0f, 0.0f};
            int n = 0;
            if (key == "rotation")
            {
                if (Number(v, f[0]))
                    t->SetRotation(f[0]);
                else
                    Malformed("\"rotation\" is not a number");
            }
            else if (key == "scale" || key == "translation")
            {
                if (!Numbers(v, f, 2))
                    Malformed("\"" + key + "\" is not an array of two numbers");
                else if (key == "scale")
                    t->SetScale(glm::vec2(f[0], f[1]));
                else
                    t->SetTranslation(glm::vec2(f[0], f[1]));
            }
            else if (key == "name")
            {
                if (v.IsString())
                    t->SetName(Str(v));
            }
            else if (key == "z")
            {
                if (Int(v, key, n))
                    t->SetZ(n);
            }
            else if (key == "DynamicZ")
            {
                if (v.IsBool())
                {
                    t->SetDynamicZ(v.GetBool());
                    t->SetDirty();
                }
                else
                {
                    Malformed("\"DynamicZ\" is not true or false");
                }
            }
        }
    }

    void ReadExit(GameObject* object, const Value& value)
    {
        Component* exit = object->GetComponent("TileLevelSwitchBehavior");
        if (!exit || !value.IsObject())
            return;
        for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m)
        {
            if (KeyOf(m) == "Level Name" && m->value.IsString())
                SetReflected(exit, "Level Name", Str(m->value));
        }
    }

    void ReadLight(GameObject* object, const Value& value)
    {
        Component* light = object->GetComponent("LightSourceComponent");
        if (!light || !value.IsObject())
            return;
        for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m)
        {
            const std::string key = KeyOf(m);
            const Value& v = m->value;
            float f[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            if (key == "Radius" || key == "Luminosity" || key == "Flicker")
            {
                if (Number(v, f[0]))
                    SetReflected(light, key.c_str(), f[0]);
                else
                    Malformed("\"" + key + "\" is not a number");
            }
            else if (key == "Color")
            {
                if (Numbers(v, f, 4))
                    SetReflected(light, "Color", glm::vec4(f[0], f[1], f[2], f[3]));
                else
                    Malformed("\"Color\" is not an array of four numbers");
            }
            else if (key == "On")
            {
                if (v.IsBool())
                    SetReflected(light, "On", v.GetBool());
                else
                    Malformed("\"On\" is not true or false");
            }
        }
    }

    std::string levelName;
    std::string path;
    bool preload = false;
    bool isEditor = false;
    std::string name;
    Level* level = nullptr;
};

std::string Describe(const std::exception& error)
{
    return error.what();
}

// Everything a preloading thread does after the file was read: the emitters' particle objects
// join the level, the levels behind its exits are preloaded.
void FinishPreloadedLevel(Level* level)
{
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
                    PreloadLevel(next);
            }
        }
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

Value Text(const std::string& s, Allocator& a)
{
    return Value(s.data(), static_cast<rapidjson::SizeType>(s.size()), a);
}

Value Pair(const glm::vec2& v, Allocator& a)
{
    Value array(rapidjson::kArrayType);
    array.PushBack(Value(static_cast<double>(v.x)), a);
    array.PushBack(Value(static_cast<double>(v.y)), a);
    return array;
}

// The light settings of one object, under the keys the reader takes.
void WriteLight(Value& element, Component* light, Allocator& a)
{
    Value out(rapidjson::kObjectType);
    float f = 0.0f;
    for (const char* key : {"Radius", "Luminosity"})
    {
        if (GetReflected(light, key, f))
            out.AddMember(Text(key, a), Value(static_cast<double>(f)), a);
    }
    glm::vec4 color(0.0f);
    if (GetReflected(light, "Color", color))
    {
        Value array(rapidjson::kArrayType);
        for (int i = 0; i < 4; ++i)
            array.PushBack(Value(static_cast<double>(color[i])), a);
        out.AddMember("Color", array, a);
    }
    if (GetReflected(light, "Flicker", f))
        out.AddMember("Flicker", Value(static_cast<double>(f)), a);
    bool on = false;
    if (GetReflected(light, "On", on))
        out.AddMember("On", Value(on), a);
    element.AddMember("LightSourceComponent", out, a);
}

void WriteObject(Value& objects, GameObject* object, Allocator& a)
{
    Value element(rapidjson::kObjectType);
    element.AddMember("object", Text(object->GetArchetypeName(), a), a);
    element.AddMember("objName", Text(object->GetName(), a), a);
    element.AddMember("locked", Value(object->IsLocked()), a);
    element.AddMember("tile", Value(object->GetTile()), a);
    // An object without a transform keeps its archetype's: nothing is written for it.
    if (auto* t = object->Get<TransformComponent>("TransformComponent"))
    {
        Value transform(rapidjson::kObjectType);
        transform.AddMember("rotation", Value(static_cast<double>(t->GetRotation())), a);
        transform.AddMember("scale", Pair(t->GetScale(), a), a);
        transform.AddMember("translation", Pair(t->GetTranslation(), a), a);
        transform.AddMember("z", Value(t->GetZ()), a);
        transform.AddMember("DynamicZ", Value(t->GetDynamicZ()), a);
        element.AddMember("TransformComponent", transform, a);
    }
    if (Component* exit = object->GetComponent("TileLevelSwitchBehavior"))
    {
        std::string next;
        GetReflected(exit, "Level Name", next);
        Value out(rapidjson::kObjectType);
        out.AddMember("Level Name", Text(next, a), a);
        element.AddMember("TileLevelSwitchBehaviorComponent", out, a);
    }
    if (Component* light = object->GetComponent("LightSourceComponent"))
        WriteLight(element, light, a);
    objects.PushBack(element, a);
}

LevelSaveResult Refused(const std::string& message)
{
    ErrorTrace.Text(1, "Level not saved: " + message);
    return LevelSaveResult{false, message};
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
    LevelReader reader(levelName, false);
    return reader.Read();
}

void PreloadLevelFromFile(std::string levelName)
{
    Level* level = nullptr;
    try
    {
        LevelReader reader(levelName, true);
        level = reader.Read();
        if (!level)
            return;
        FinishPreloadedLevel(level);
        HandOverSprites(level);
        PrintLine("Successfully parsed " + level->GetName());
        SpinLockGuard guard(LoadedLevelsLock);
        LoadedLevels.push_back(level);
        level = nullptr;
    }
    catch (const LoaderCancelled&)
    {
        // The program is ending: what was built goes with it.
        return;
    }
    catch (const std::exception& error)
    {
        const std::string text = "Preloading level " + levelName + " failed: " + Describe(error);
        PrintLine(text);
        ErrorTrace.Text(1, text);
    }
    catch (...)
    {
        const std::string text = "Preloading level " + levelName + " failed: unknown error";
        PrintLine(text);
        ErrorTrace.Text(1, text);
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
}

GameObject* ReadGameObject(const rapidjson::Value& element, bool uniqueName, bool isEditor, bool detached)
{
    GameObject* object = nullptr;
    std::string className;
    for (auto m = element.MemberBegin(); m != element.MemberEnd(); ++m)
    {
        const std::string key = KeyOf(m);
        const Value& value = m->value;
        if (key == "name")
        {
            if (value.IsString() && !object)
            {
                object = detached ? NewDetachedTile(Str(value), uniqueName)
                                  : GameObjectFactory::CreateTileObject(Str(value), uniqueName);
            }
            continue;
        }
        if (!value.IsArray() || !object)
            continue;
        for (const Value& entry : value.GetArray())
        {
            if (!entry.IsObject())
                continue;
            Component* holder = nullptr;
            bool dropped = false;
            for (auto c = entry.MemberBegin(); c != entry.MemberEnd(); ++c)
            {
                const std::string member = KeyOf(c);
                if (member == "componentName" && c->value.IsString())
                {
                    className = Str(c->value);
                    // The editor's tile behaviour exists only in the editor.
                    if (!isEditor && className == "MapEditorTileBehavior")
                    {
                        dropped = true;
                        break;
                    }
                    delete holder;
                    holder = CreateComponentByName(className, object);
                }
                if (!holder)
                    continue;
                rttr::property property = rttr::type::get_by_name(className).get_property(member);
                if (!property.is_valid())
                    continue;
                std::string problem;
                if (!ReadComponentProperty(className, property, c->value, holder, &problem))
                    ErrorTrace.Text(1, "Tile " + object->GetName() + ", " + className + " \"" + member +
                                           "\": " + problem);
            }
            if (dropped)
            {
                delete holder;
                continue;
            }
            if (holder)
                object->AddComponent(holder);
        }
    }
    if (object)
    {
        object->InitComponents();
        object->BuildUpdateList();
    }
    return object;
}

LevelSaveResult SaveLevel(Level* level)
{
    if (!level)
        return LevelSaveResult{false, "no level to save"};
    const std::string fileName = level->GetFileName().empty() ? level->GetName() : level->GetFileName();
    if (!IsValidLevelName(fileName))
        return Refused("the level name \"" + fileName + "\" is refused (letters, digits, space, '_' and '-' only)");
    const std::string tempPath = "Levels/test.temp";
    const std::string target = LevelFilePath(fileName);
    // Nothing is saved, archetypes included, when the level file cannot be written at all.
    if (FILE* probe = std::fopen(tempPath.c_str(), "wb"))
    {
        std::fclose(probe);
        std::remove(tempPath.c_str());
    }
    else
    {
        return Refused("cannot create " + tempPath);
    }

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
        if (!object)
            continue;
        if (!IsValidArchetypeName(object->GetArchetypeName()))
            return Refused("the archetype name \"" + object->GetArchetypeName() + "\" of " + object->GetName() +
                           " is refused");
        ArchetypeSaveResult saved = SaveArchetype(object);
        if (!saved.saved)
            return Refused("the archetype " + object->GetArchetypeName() + " of " + object->GetName() +
                           " was not saved (" + saved.message + "); the level file is unchanged");
    }

    rapidjson::Document document;
    Allocator& a = document.GetAllocator();
    document.SetObject();
    TileMap* map = level->GetTileMap();
    Tileset* tileset = map->GetTileset();
    document.AddMember("name", Text(level->GetName(), a), a);
    document.AddMember("map", Text(tileset->GetName(), a), a);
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
        element.AddMember("name", Text(tile->GetArchetypeName(), a), a);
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
        if (!FileExists("GameObjectArchetypes/" + object->GetArchetypeName() + ".json"))
            return Refused("the archetype file of " + object->GetArchetypeName() + " (object " + object->GetName() +
                           ") cannot be read; the level file is unchanged");
        WriteObject(list, object, a);
    }
    document.AddMember("objects", list, a);

    std::string problem;
    JsonWriteResult written = WriteJsonFile(document, tempPath, target, true, problem);
    if (written != JsonWriteResult::Written)
        return Refused(problem);
    return LevelSaveResult{true, ""};
}
