#include "levels/LevelFile.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <rttr/type>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/GameStateManager.h"
#include "levels/Level.h"
#include "levels/InstanceKey.h"
#include "levels/LevelManager.h"
#include "levels/LevelExit.h"
#include "levels/LevelReader.h"
#include "levels/LevelServices.h"
#include "core/Locks.h"
#include "levels/TileMap.h"
#include "levels/TileReader.h"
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
            if (Component* exit = FindLevelExit(object))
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
    // The sprites the loading thread gathered while it built the level join the queue with them.
    GameObjectFactory::JoinGatheredSprites();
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
    if (Component* exit = FindLevelExit(object))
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
bool KeptPerInstance(const Component* component, const std::string& property)
{
    const std::string& className = component->GetComponentName();
    if (className == TransformComponent::ClassName)
        return property == "rotation" || property == "scale" || property == "translation" || property == "Z" ||
               property == "Dynamic Z";
    if (dynamic_cast<const LevelExit*>(component))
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
                if (!KeptPerInstance(component, property))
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

// The objects of each archetype, the archetypes in the order their first objects come.
std::vector<std::pair<std::string, std::vector<GameObject*>>> ByArchetype(const std::vector<GameObject*>& objects)
{
    std::vector<std::pair<std::string, std::vector<GameObject*>>> groups;
    std::unordered_map<std::string, size_t> index;
    for (GameObject* object : objects)
    {
        if (!object)
            continue;
        auto found = index.emplace(object->GetArchetypeName(), groups.size());
        if (found.second)
            groups.emplace_back(object->GetArchetypeName(), std::vector<GameObject*>());
        groups[found.first->second].second.push_back(object);
    }
    return groups;
}

// The text each edited object gives the archetype file: the file with its edits. A file that
// cannot be read or has no component list is written whole, as the object is now. The document
// of the first text goes to made.
std::vector<std::string> EditedTexts(const std::string& path, const std::vector<GameObject*>& edited,
                                     ArchetypeText& made)
{
    rapidjson::Document file;
    const bool readable = ReadJsonFile(path, file).Done();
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
        if (!applied)
            BuildArchetype(candidate, object, made.archetype);
        texts.push_back(JsonText(candidate));
        if (texts.size() == 1)
            made.document.Swap(candidate);
    }
    return texts;
}

// What one archetype's file becomes, or null when it stays as it is (see ArchetypeTexts).
std::unique_ptr<ArchetypeText> ArchetypeTextOf(const std::string& archetype, const std::vector<GameObject*>& list,
                                               std::string& conflicts)
{
    const std::string path = "GameObjectArchetypes/" + archetype + ".json";
    auto made = std::make_unique<ArchetypeText>();
    made->archetype = archetype;
    if (!ReadableFile(path))
    {
        BuildArchetype(made->document, list.back(), archetype);
        made->text = JsonText(made->document);
        return made;
    }
    std::vector<GameObject*> edited;
    for (GameObject* object : list)
        if (!object->GetEdits().Empty())
            edited.push_back(object);
    if (edited.empty())
        return nullptr;
    const std::vector<std::string> texts = EditedTexts(path, edited, *made);
    if (!std::all_of(texts.begin(), texts.end(), [&](const std::string& t) { return t == texts.front(); }))
    {
        std::string names;
        for (GameObject* object : edited)
            names += (names.empty() ? "" : ", ") + object->GetName();
        conflicts += (conflicts.empty() ? "" : "; ") + archetype + " (edited differently in " + names + ")";
        return nullptr;
    }
    if (texts.front() == FileText(path))
        return nullptr;
    made->text = texts.front();
    return made;
}

// The archetype files a level save writes, from the level's objects. An archetype without a file
// (made in the editor) is written whole from its last object. An archetype with a file changes
// only where its objects were edited: its file with their edits (ApplyEdits); nothing when none
// was edited or the edits leave the file's bytes as they are. When edited objects give different
// texts, no single file can hold them all: the archetype is left as it is and named in conflicts
// with its objects.
std::vector<std::unique_ptr<ArchetypeText>> ArchetypeTexts(const std::vector<GameObject*>& objects,
                                                           std::string& conflicts)
{
    std::vector<std::unique_ptr<ArchetypeText>> written;
    for (const auto& group : ByArchetype(objects))
    {
        if (std::unique_ptr<ArchetypeText> made = ArchetypeTextOf(group.first, group.second, conflicts))
            written.push_back(std::move(made));
    }
    return written;
}

FileResult Refused(const std::string& message)
{
    TraceError("Level not saved: " + message);
    return FileResult::Failure(message);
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

PreloadedLevel ReadLevelForPreload(std::string levelName, const ExitsNamed& exitsNamed)
{
    Level* level = nullptr;
    try
    {
        LevelReader reader(levelName, true, &exitsNamed);
        // A read that throws has discarded what it built already.
        level = reader.Read();
        if (!level)
            return {};
        PreloadedLevel read;
        read.exits = FinishPreloadedLevel(level);
        read.level = level;
        return read;
    }
    catch (const LevelReader::Cancelled&)
    {
        // The program is ending: what was built goes with it.
        return {};
    }
    catch (const std::exception& error)
    {
        Report("Preloading level " + levelName + " failed: " + Describe(error));
    }
    catch (...)
    {
        // This runs on a preloading thread, where nothing may escape; whatever is thrown still
        // gets its line.
        Report("Preloading level " + levelName + " failed: unknown error");
    }
    // The read gave a level, and finishing it failed.
    if (level)
        Level::DiscardUnfinished(level);
    return {};
}

GameObject* ReadGameObject(const rapidjson::Value& element, bool uniqueName, bool isEditor, bool detached,
                           const std::string& source)
{
    return TileReader(uniqueName, isEditor, detached, source).Read(element);
}

namespace
{
// The objects a level save writes: the level's own. The emitters' particle objects are the
// level's, but they are made by their emitters: they are neither written into the level file nor
// saved over their particle archetype.
std::vector<GameObject*> SavedObjects(Level* level)
{
    std::vector<GameObject*> objects = level->GetObjects();
    const std::vector<GameObject*> particles = LevelServices::ParticlesOfAll(objects);
    const std::unordered_set<GameObject*> skipped(particles.begin(), particles.end());
    objects.erase(std::remove_if(objects.begin(), objects.end(), [&](GameObject* o) { return skipped.count(o) != 0; }),
                  objects.end());
    return objects;
}

// The root of the level file without its objects: the map and every tile, whole.
void WriteMap(rapidjson::Document& document, Level* level)
{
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
    for (GameObject* tile : map->GetTiles())
    {
        if (!tile)
            continue;
        Value element(rapidjson::kObjectType);
        element.AddMember("name", MakeJsonString(tile->GetArchetypeName(), a), a);
        WriteComponents(element, a, tile);
        tiles.PushBack(element, a);
    }
    document.AddMember("tiles", tiles, a);
}

// The "objects" of the level file. Only a reference to a readable archetype can be restored: an
// object whose archetype file is neither there nor written by this save refuses the save (Failed).
FileResult WriteObjects(rapidjson::Document& document, const std::vector<GameObject*>& objects,
                        const std::unordered_set<std::string>& madeNow)
{
    Allocator& a = document.GetAllocator();
    Value list(rapidjson::kArrayType);
    for (GameObject* object : objects)
    {
        if (!object)
            continue;
        if (!madeNow.count(object->GetArchetypeName()) &&
            !ReadableFile("GameObjectArchetypes/" + object->GetArchetypeName() + ".json"))
            return FileResult::Failure("the archetype file of " + object->GetArchetypeName() + " (object " +
                                       object->GetName() + ") cannot be read; the level file is unchanged");
        WriteObject(list, object, a);
    }
    document.AddMember("objects", list, a);
    return FileResult::Success();
}

// Every file of the save is written before any takes its place: a save that fails has replaced
// nothing. The archetypes go through temp.test, temp.test.1, ... (RemoveStaleSaveFiles knows them).
FileResult WriteSaveFiles(const std::vector<std::unique_ptr<ArchetypeText>>& archetypes,
                          const rapidjson::Document& document, const std::string& target)
{
    JsonFileSet files;
    int temp = 0;
    for (const auto& archetype : archetypes)
    {
        const std::string tempPath = temp == 0 ? std::string(ArchetypeTempPath)
                                               : std::string(ArchetypeTempPath) + "." + std::to_string(temp);
        ++temp;
        FileResult added =
            files.Add(archetype->document, tempPath, "GameObjectArchetypes/" + archetype->archetype + ".json");
        if (!added.Done())
            return added;
    }
    FileResult added = files.Add(document, LevelTempPath, target);
    return added.Done() ? files.Commit() : added;
}
}

FileResult SaveLevel(Level* level)
{
    if (!level)
        return FileResult::Failure("no level to save");
    const std::string fileName = level->GetFileName().empty() ? level->GetName() : level->GetFileName();
    if (!IsValidLevelName(fileName))
        return Refused("the level name \"" + fileName + "\" is refused (letters, digits, space, '_' and '-', with '/' between parts)");
    const std::vector<GameObject*> objects = SavedObjects(level);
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
    WriteMap(document, level);
    const FileResult listed = WriteObjects(document, objects, madeNow);
    if (!listed.Done())
        return Refused(listed.message);
    const FileResult written = WriteSaveFiles(archetypes, document, LevelFilePath(fileName));
    if (!written.Done())
        return Refused(written.message + "; no file was changed");
    // The files hold these edits now.
    for (GameObject* object : objects)
        if (object && madeNow.count(object->GetArchetypeName()))
            object->GetEdits() = GameObject::Edits();
    return FileResult::Success();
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
