/*
 * Builds one game object from one archetype document in a single pass over the root members.
 * "name" creates the object, and the members after it are passed to a handler found by key or, for
 * arrays, to the component list reader. Each list entry either fills a component the object
 * already holds or makes a new one, which joins the object after its properties are set. The set
 * of components already matched to an entry is shared by the whole reading, so a reader serves for
 * one Read.
 */
#include "serialization/ArchetypeReader.h"

#include <exception>
#include <utility>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TraceLog.h"
#include "platform/FilePath.h"
#include "serialization/ArchetypeFile.h"
#include "serialization/JsonFile.h"

namespace
{
std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}
}

ArchetypeReader::ArchetypeReader(std::string filePath, bool unique, bool deferredObject)
    : path(std::move(filePath)), uniqueName(unique), deferred(deferredObject)
{
}

// On standard output and in the error trace, as a level's errors are.
void ArchetypeReader::Report(const std::string& text)
{
    ::Report(path + ": " + text);
}

GameObject* ArchetypeReader::Read()
{
    rapidjson::Document document;
    const FileResult read = ReadDataFile(path, document, "the root is not an object",
                                         [this](const std::string& why) { Report(why + "; no object is made"); });
    if (!read.Done())
        return nullptr;
    for (const auto& member : document.GetObject())
    {
        // False comes back only for a refused name, and then nothing after it is looked at.
        if (!ReadRootMember(StringOf(member.name), member.value))
            break;
    }
    // A refused name has been reported already, so the missing object is not reported a second
    // time.
    if (!object && !refused)
        Report("has no \"name\"; no object is made");
    return refused ? nullptr : object;
}

bool ArchetypeReader::ReadRootMember(const std::string& key, const JsonValue& value)
{
    if (key == "name")
        return ReadName(value);
    // An array counts as a component list under whatever key it has, but the table below has the
    // last word: an array under "tile" goes to ReadTile and is reported as not an integer.
    MemberRead read = value.IsArray() ? &ArchetypeReader::ReadComponentList : nullptr;
    for (const RootKey& k : RootKeys)
    {
        if (key == k.key)
            read = k.read;
    }
    if (!read)
        return true; // keys the reader does not know are skipped
    // This comes after the test for unknown keys, so an unknown key ahead of "name" is passed over
    // without a report.
    if (!object)
    {
        Report(Quoted(key) + " comes before \"name\"; it is skipped");
        return true;
    }
    (this->*read)(key, value);
    return true;
}

bool ArchetypeReader::ReadName(const JsonValue& value)
{
    // The type is tested before the duplicate, so a "name" of the wrong type does not use up the
    // chance: a proper one later in the file still makes the object.
    if (!value.IsString())
    {
        Report("\"name\" is not a string; it is skipped");
        return true;
    }
    if (object)
    {
        Report("a second \"name\" is skipped");
        return true;
    }
    const std::string name = StringOf(value);
    if (!IsValidArchetypeName(name))
    {
        Report("the archetype name " + Quoted(name) +
               " is refused (letters, digits, space, '_' and '-', with '/' between parts); no object is made");
        refused = true;
        return false;
    }
    object = GameObjectFactory::NewObject(name, uniqueName);
    object->SetDeferred(deferred);
    return true;
}

void ArchetypeReader::ReadLocked(const std::string&, const JsonValue& value)
{
    if (value.IsBool())
        object->SetLocked(value.GetBool());
    else
        Report("\"locked\" is not true or false; it is skipped");
}

void ArchetypeReader::ReadTile(const std::string&, const JsonValue& value)
{
    if (value.IsInt())
        object->SetTile(value.GetInt());
    else
        Report("\"tile\" is not an integer; it is skipped");
}

void ArchetypeReader::ReadComponentList(const std::string& key, const JsonValue& value)
{
    rapidjson::SizeType index = 0;
    for (const JsonValue& element : value.GetArray())
    {
        // The index counts from 0 and moves on for entries that are not objects too, so the number
        // in a report is the position in the file's array.
        const std::string where = Quoted(key) + " entry " + std::to_string(index++);
        if (!element.IsObject())
            Report(where + " is not an object; it is skipped");
        else
            ReadComponent(where, element);
    }
}

// With a list of A, B, B where adding A also created a B, the first B entry gets that sibling and
// claims it through fromFile; the second finds no unclaimed one and a new B is made.
Component* ArchetypeReader::UnclaimedSibling(const std::string& className) const
{
    for (Component* c : object->GetComponents())
    {
        if (c && c->GetComponentName() == className && fromFile.count(c) == 0)
            return c;
    }
    return nullptr;
}

void ArchetypeReader::ReadComponent(const std::string& where, const JsonValue& element)
{
    Component* holder = nullptr;
    bool made = false;
    bool sawClass = false;
    std::string className;
    rttr::type type = rttr::type::get<void>();
    for (const auto& member : element.GetObject())
    {
        // Members are handled in file order, so properties ahead of "componentName" find no holder
        // and are dropped without a report.
        if (StringOf(member.name) == "componentName")
        {
            if (sawClass)
            {
                Report(where + ": a second \"componentName\" is skipped");
                continue;
            }
            // Set before the value is checked, so an entry whose class is unusable is not also
            // reported as having no "componentName".
            sawClass = true;
            if (!member.value.IsString())
            {
                Report(where + ": \"componentName\" is not a string; the component is skipped");
                continue;
            }
            className = StringOf(member.value);
            holder = MakeComponent(where, className, made);
            if (holder)
                type = rttr::type::get_by_name(className);
            continue;
        }
        if (holder)
            ReadProperty(type, className, holder, member.name, member.value);
    }
    if (!sawClass)
    {
        Report(where + " has no \"componentName\"; it is skipped");
        return;
    }
    // A sibling is in the object already and is only claimed, while a new component must be added
    // first. One that the object refused has been freed and must stay out of the set, where a
    // later component at the same address would pass for claimed.
    if (holder && (!made || AddMade(className, holder)))
        fromFile.insert(holder);
}

bool ArchetypeReader::AddMade(const std::string& className, Component* holder)
{
    try
    {
        object->AddComponent(holder);
        return true;
    }
    catch (const std::exception& e)
    {
        Report(className + " could not be added: " + e.what());
        // Until AddComponent succeeds the component belongs to this reader, so it is freed here;
        // ReadComponent does not touch it after a false.
        delete holder;
        return false;
    }
}

Component* ArchetypeReader::MakeComponent(const std::string& where, const std::string& className, bool& made)
{
    made = false;
    rttr::type type = rttr::type::get_by_name(className);
    // The second test keeps out names that are registered with rttr but belong to classes other
    // than components.
    if (!type.is_valid() || !type.is_derived_from<Component>())
    {
        // insert reports true only for a new name, so three entries of one unknown class give a
        // single report.
        if (unknownClasses.insert(className).second)
            Report("no component class " + Quoted(className) + " is registered; it is skipped");
        return nullptr;
    }
    // made stays false here, which tells ReadComponent neither to add the sibling again nor to
    // free it.
    if (Component* sibling = UnclaimedSibling(className))
        return sibling;
    Component* component = nullptr;
    try
    {
        component = CreateComponentByName(className, object);
    }
    catch (const std::exception& e)
    {
        Report(where + ": " + className + " could not be made: " + e.what());
        return nullptr;
    }
    if (!component)
    {
        Report(where + ": " + className + " has no constructor from a parent object; it is skipped");
        return nullptr;
    }
    made = true;
    return component;
}

void ArchetypeReader::ReadProperty(const rttr::type& type, const std::string& className, Component* holder,
                                   const JsonValue& name, const JsonValue& value)
{
    // A member that matches no property of the class is passed over in silence.
    rttr::property property = type.get_property(rttr::string_view(name.GetString(), name.GetStringLength()));
    if (!property.is_valid())
        return;
    const std::string key = StringOf(name);
    if (value.IsString() && !StaysInDataFolder(StringOf(value)))
        Report(className + " " + Quoted(key) + ": the path " + Quoted(StringOf(value)) +
               " leads out of the data folder; no file is read through it");
    std::string problem;
    try
    {
        if (!ReadComponentProperty(className, property, value, holder, &problem))
            Report(className + " " + problem);
    }
    catch (const std::exception& e)
    {
        Report(className + " " + Quoted(key) + ": " + e.what());
    }
}

// A further root member needs a row here, the array size in the header raised to match, and a line
// in BuildArchetype to write it.
const ArchetypeReader::RootKey ArchetypeReader::RootKeys[2] = {
    {"locked", &ArchetypeReader::ReadLocked},
    {"tile", &ArchetypeReader::ReadTile},
};
