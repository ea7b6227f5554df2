/*
 * Turns one JSON element into a tile object with its components. Members act in file order: "name"
 * creates the tile, and arrays that come before it are skipped. Each component is filled while
 * holder owns it and passes to the tile only when its entry ends; after the last one the tile is
 * initialised. Errors in a single value are handled in ReadProperty, others end in Discard. Read
 * does not reset the tile at its start, so a reader serves one element.
 */
#include "levels/TileReader.h"

#include <exception>

#include <rttr/type>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/GameStateManager.h"
#include "core/TraceLog.h"
#include "platform/FilePath.h"
#include "serialization/JsonFile.h"
#include "serialization/PropertyValue.h"

namespace
{
using Value = rapidjson::Value;

// A tile object built for a level that is read in the background: deferred and outside the
// world list until its level is switched to, named like the tiles of the main thread.
GameObject* NewDetachedTile(const std::string& name, bool uniqueName)
{
    // The prototype lives only for this call; the clone is what the caller receives.
    GameObject prototype(name, GameStateManager::GetCurrentStateName(), uniqueName);
    GameObject* tile = GameObject::CloneUniqueDeferred(&prototype);
    tile->SetDeferred(true);
    return tile;
}
}

TileReader::TileReader(bool uniqueName, bool isEditor, bool detached, const std::string& source)
    : uniqueName(uniqueName), isEditor(isEditor), detached(detached),
      file(source.empty() ? std::string("a level file") : source)
{
}

GameObject* TileReader::Read(const Value& element)
{
    try
    {
        ReadMembers(element);
        // Without a string "name" there is no tile, and Read returns null without a message.
        if (object)
        {
            object->InitComponents();
            object->BuildUpdateList();
        }
    }
    catch (const std::exception& error)
    {
        // Every error the game throws is a standard one (GameError among them).
        Discard(std::string("could not be built (") + error.what() + ")");
    }
    return object;
}

void TileReader::ReadMembers(const Value& element)
{
    for (auto m = element.MemberBegin(); m != element.MemberEnd(); ++m)
    {
        const Value& value = m->value;
        if (StringOf(m->name) == "name")
        {
            // The first string "name" wins; a later one is ignored, so the tile already being
            // filled is not replaced and lost.
            if (value.IsString() && !object)
                object = detached ? NewDetachedTile(StringOf(value), uniqueName)
                                  : GameObjectFactory::CreateTileObject(StringOf(value), uniqueName);
            continue;
        }
        if (!value.IsArray() || !object)
            continue;
        for (const Value& entry : value.GetArray())
        {
            if (entry.IsObject())
                ReadComponent(entry);
        }
    }
}

void TileReader::ReadComponent(const Value& entry)
{
    for (auto c = entry.MemberBegin(); c != entry.MemberEnd(); ++c)
    {
        const std::string member = StringOf(c->name);
        if (member == "componentName" && c->value.IsString())
        {
            className = StringOf(c->value);
            // The editor's tile behaviour exists only in the editor.
            if (!isEditor && className == "MapEditorTileBehavior")
            {
                delete holder;
                holder = nullptr;
                return;
            }
            delete holder;
            // Cleared before the next component is made: if that throws, Discard deletes holder,
            // and a stale pointer would be freed twice.
            holder = nullptr;
            holder = CreateComponentByName(className, object);
        }
        // Members before "componentName" find no holder and are skipped. "componentName" itself
        // also gets here and is ignored unless the class registers a property of that name.
        if (holder)
            ReadProperty(member, c->value);
    }
    if (holder)
    {
        Component* added = holder;
        // Ownership is given up before AddComponent, so an error thrown there does not make
        // Discard delete a component the tile may already hold.
        holder = nullptr;
        object->AddComponent(added);
    }
}

void TileReader::ReadProperty(const std::string& member, const Value& value)
{
    rttr::property property = rttr::type::get_by_name(className).get_property(member);
    if (!property.is_valid())
        return;
    const std::string where =
        "Level file " + file + ": tile " + object->GetName() + ", " + className + " \"" + member + "\"";
    if (value.IsString() && !StaysInDataFolder(StringOf(value)))
        TraceError(where + ": the path \"" + StringOf(value) +
                   "\" leads out of the data folder; no file is read through it");
    std::string problem;
    // Catching here keeps a setter's error from reaching Read, which would discard the whole tile
    // for one bad value.
    try
    {
        if (!ReadComponentProperty(className, property, value, holder, &problem))
            TraceError(where + ": " + problem);
    }
    catch (const std::exception& error)
    {
        TraceError(where + ": " + error.what() + "; the value is skipped");
    }
}

void TileReader::Discard(const std::string& why)
{
    TraceError("Level file " + file + ": tile " + (object ? object->GetName() : std::string("?")) + " " + why +
               "; the tile is skipped");
    // A component still in holder has not joined the tile, so it is freed separately from it.
    delete holder;
    holder = nullptr;
    if (object)
    {
        if (detached)
            GameObjectFactory::DeferDelete(object);
        else
            GameObjectFactory::DestroyObject(object);
    }
    // Read returns this pointer, so the caller gets null for a discarded tile.
    object = nullptr;
}
