/*
 * Turns game objects into JSON archetype files and back. A save checks the name, builds the whole
 * document in memory from the object's fields and the reflected properties of its components, and
 * hands it to WriteJsonFile, which goes through a temporary file. A load checks the name the same
 * way and leaves the parsing to an ArchetypeReader. RegisterArchetypeFile must run before the
 * factory can reach the loader.
 */
#include "serialization/ArchetypeFile.h"

#include <exception>
#include <vector>

#include <rttr/type>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TraceLog.h"
#include "platform/FilePath.h"
#include "serialization/ArchetypeReader.h"
#include "serialization/JsonFile.h"
#include "serialization/PropertyValue.h"

namespace
{
const std::string Folder = "GameObjectArchetypes/";
// Both kinds of save write through this one path, so saves must run one after the other.
const std::string TempFile = ArchetypeTempPath;

// Expects a name that IsValidArchetypeName accepted. No folder is created on the way, so
// "Props/Pot" needs an existing Props folder.
std::string PathOf(const std::string& name)
{
    return Folder + name + ".json";
}

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

FileResult Save(const GameObject* object, const std::string& name, bool replace)
{
    if (!object)
        return FileResult::Failure("no object to save");
    if (!IsValidArchetypeName(name))
    {
        const FileResult refused = FileResult::Failure(
            "the archetype name " + Quoted(name) +
            " is refused (letters, digits, space, '_' and '-', with '/' between parts); nothing was written");
        TraceError("Not saved: " + refused.message);
        return refused;
    }
    rapidjson::Document document;
    BuildArchetype(document, object, name);
    const FileResult written = WriteJsonFile(document, TempFile, PathOf(name), replace);
    // An archetype that exists already is the caller's to tell about; a failed write is an error.
    if (written.status == FileResult::Status::Failed)
        TraceError("Not saved: " + written.message);
    return written;
}
}

bool IsValidArchetypeName(const std::string& name)
{
    if (name.empty())
        return false;
    // True while the current part has no character yet. In "Props/Pot" the slash sets it again and
    // the 'P' clears it; "Props/" ends with it set and is refused, and "a//b" fails at the second
    // slash.
    bool partEmpty = true;
    for (char c : name)
    {
        if (c == '/')
        {
            if (partEmpty)
                return false;
            partEmpty = true;
            continue;
        }
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != ' ' && c != '_' && c != '-')
            return false;
        partEmpty = false;
    }
    return !partEmpty;
}

GameObject* LoadArchetypeFile(const std::string& name, bool uniqueName, bool deferred)
{
    if (!IsValidArchetypeName(name))
    {
        TraceError("The archetype name " + Quoted(name) +
                               " is refused (letters, digits, space, '_' and '-', with '/' between parts); nothing is read");
        return nullptr;
    }
    // A reader carries the state of a single reading, so each load makes a new one.
    ArchetypeReader reader(PathOf(name), uniqueName, deferred);
    return reader.Read();
}

JsonValue WriteComponent(const Component* component, JsonAllocator& a, const std::string& archetypeName)
{
    JsonValue entry(rapidjson::kObjectType);
    // The lookup uses the name that goes into the file, since the reader finds the class by that
    // same name; rttr's type of the object is the fallback when the name is not registered.
    rttr::type type = rttr::type::get_by_name(component->GetComponentName());
    if (!type.is_valid())
        type = rttr::type::get(*component);
    for (const rttr::property& property : type.get_properties())
    {
        JsonValue value;
        ValueForm form = WriteComponentProperty(property, const_cast<Component*>(component), value, a);
        if (form != ValueForm::Written)
        {
            ReportUnwritableProperty(form, property, component->GetComponentName() + " of " + archetypeName);
            continue;
        }
        const std::string key = property.get_name().to_string();
        // The key is copied into the allocator because the local string dies with this pass;
        // AddMember moves the value and leaves it null.
        entry.AddMember(JsonValue(key.data(), static_cast<rapidjson::SizeType>(key.size()), a), value, a);
    }
    return entry;
}

void WriteComponents(rapidjson::Value& root, rapidjson::Document::AllocatorType& a, const GameObject* object)
{
    JsonValue list(rapidjson::kArrayType);
    for (Component* component : object->GetComponents())
    {
        if (!component)
            continue;
        list.PushBack(WriteComponent(component, a, object->GetArchetypeName()), a);
    }
    root.AddMember("Components", list, a);
}

void BuildArchetype(rapidjson::Document& document, const GameObject* object, const std::string& archetypeName)
{
    auto& a = document.GetAllocator();
    document.SetObject();
    // "name" has to be the first member: the reader makes the object from it and skips "locked",
    // "tile" and component lists that come earlier.
    document.AddMember("name", JsonValue(archetypeName.data(), static_cast<rapidjson::SizeType>(archetypeName.size()), a), a);
    document.AddMember("locked", JsonValue(object->IsLocked()), a);
    document.AddMember("tile", JsonValue(object->GetTile()), a);
    WriteComponents(document, a, object);
}

FileResult SaveArchetype(const GameObject* object)
{
    // Tested here as well as in Save, because the archetype name is taken from the object before
    // Save is entered.
    if (!object)
        return FileResult::Failure("no object to save");
    return Save(object, object->GetArchetypeName(), true);
}

FileResult SaveArchetypeAs(const GameObject* object, const std::string& name)
{
    return Save(object, name, false);
}

void RegisterArchetypeFile()
{
    GameObjectFactory::ArchetypeReader = &LoadArchetypeFile;
}
