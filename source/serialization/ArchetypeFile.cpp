#include "serialization/ArchetypeFile.h"

#include <exception>
#include <set>
#include <vector>

#include <rttr/type>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TraceLog.h"
#include "platform/FilePath.h"
#include "serialization/JsonFile.h"
#include "serialization/PropertyValue.h"

namespace
{
const std::string Folder = "GameObjectArchetypes/";
const std::string TempFile = ArchetypeTempPath;

std::string PathOf(const std::string& name)
{
    return Folder + name + ".json";
}

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

// One reading of one file: the object under construction and what went wrong.
class ArchetypeReader
{
public:
    ArchetypeReader(std::string filePath, bool unique, bool deferredObject)
        : path(std::move(filePath)), uniqueName(unique), deferred(deferredObject)
    {
    }

    GameObject* Read()
    {
        rapidjson::Document document;
        std::string problem;
        JsonReadResult result = ReadJsonFile(path, document, problem);
        if (result == JsonReadResult::Missing)
            return nullptr;
        if (result == JsonReadResult::Failed)
        {
            Report(problem + "; no object is made");
            return nullptr;
        }
        if (!document.IsObject())
        {
            Report("the root is not an object; no object is made");
            return nullptr;
        }
        for (const auto& member : document.GetObject())
        {
            if (!ReadRootMember(StringOf(member.name), member.value))
                break;
        }
        if (!object && !refused)
            Report("has no \"name\"; no object is made");
        return refused ? nullptr : object;
    }

private:
    // On standard output and in the error trace, as a level's errors are.
    void Report(const std::string& text) { ::Report(path + ": " + text); }

    // False when reading stops.
    bool ReadRootMember(const std::string& key, const JsonValue& value)
    {
        if (key == "name")
        {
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
        const bool known = key == "locked" || key == "tile" || value.IsArray();
        if (!known)
            return true; // keys the reader does not know are skipped
        if (!object)
        {
            Report(Quoted(key) + " comes before \"name\"; it is skipped");
            return true;
        }
        if (key == "locked")
        {
            if (value.IsBool())
                object->SetLocked(value.GetBool());
            else
                Report("\"locked\" is not true or false; it is skipped");
            return true;
        }
        if (key == "tile")
        {
            if (value.IsInt())
                object->SetTile(value.GetInt());
            else
                Report("\"tile\" is not an integer; it is skipped");
            return true;
        }
        rapidjson::SizeType index = 0;
        for (const JsonValue& element : value.GetArray())
        {
            const std::string where = Quoted(key) + " entry " + std::to_string(index++);
            if (!element.IsObject())
                Report(where + " is not an object; it is skipped");
            else
                ReadComponent(where, element);
        }
        return true;
    }

    // A component that an earlier component required and that the object created for it, not yet
    // filled from the file.
    Component* UnclaimedSibling(const std::string& className) const
    {
        for (Component* c : object->GetComponents())
        {
            if (c && c->GetComponentName() == className && fromFile.count(c) == 0)
                return c;
        }
        return nullptr;
    }

    void ReadComponent(const std::string& where, const JsonValue& element)
    {
        Component* holder = nullptr;
        bool made = false;
        bool sawClass = false;
        std::string className;
        rttr::type type = rttr::type::get<void>();
        for (const auto& member : element.GetObject())
        {
            const std::string key = StringOf(member.name);
            if (key == "componentName")
            {
                if (sawClass)
                {
                    Report(where + ": a second \"componentName\" is skipped");
                    continue;
                }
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
            // Members before "componentName", or of a component that could not be made, have
            // nothing to go to.
            if (!holder)
                continue;
            rttr::property property = type.get_property(rttr::string_view(member.name.GetString(), member.name.GetStringLength()));
            if (!property.is_valid())
                continue;
            if (member.value.IsString() && !StaysInDataFolder(StringOf(member.value)))
                Report(className + " " + Quoted(key) + ": the path " + Quoted(StringOf(member.value)) +
                       " leads out of the data folder; no file is read through it");
            std::string problem;
            try
            {
                if (!ReadComponentProperty(className, property, member.value, holder, &problem))
                    Report(className + " " + problem);
            }
            catch (const std::exception& e)
            {
                Report(className + " " + Quoted(key) + ": " + e.what());
            }
        }
        if (!sawClass)
        {
            Report(where + " has no \"componentName\"; it is skipped");
            return;
        }
        if (!holder)
            return;
        if (made)
        {
            try
            {
                object->AddComponent(holder);
            }
            catch (const std::exception& e)
            {
                Report(className + " could not be added: " + e.what());
                delete holder;
                return;
            }
        }
        fromFile.insert(holder);
    }

    Component* MakeComponent(const std::string& where, const std::string& className, bool& made)
    {
        made = false;
        rttr::type type = rttr::type::get_by_name(className);
        if (!type.is_valid() || !type.is_derived_from<Component>())
        {
            if (unknownClasses.insert(className).second)
                Report("no component class " + Quoted(className) + " is registered; it is skipped");
            return nullptr;
        }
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

    std::string path;
    bool uniqueName;
    bool deferred;
    GameObject* object = nullptr;
    bool refused = false;
    std::set<const Component*> fromFile;
    std::set<std::string> unknownClasses;
};

SaveResult Save(const GameObject* object, const std::string& name, bool replace)
{
    SaveResult result;
    if (!object)
    {
        result.message = "no object to save";
        return result;
    }
    if (!IsValidArchetypeName(name))
    {
        result.message = "the archetype name " + Quoted(name) +
                         " is refused (letters, digits, space, '_' and '-', with '/' between parts); nothing was written";
        ErrorTrace.Text(1, "Not saved: " + result.message);
        return result;
    }
    rapidjson::Document document;
    BuildArchetype(document, object, name);
    std::string problem;
    JsonWriteResult written = WriteJsonFile(document, TempFile, PathOf(name), replace, problem);
    if (written == JsonWriteResult::Written)
    {
        result.saved = true;
        return result;
    }
    result.message = problem;
    if (written == JsonWriteResult::Failed)
        ErrorTrace.Text(1, "Not saved: " + problem);
    return result;
}
}

bool IsValidArchetypeName(const std::string& name)
{
    if (name.empty())
        return false;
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
        ErrorTrace.Text(1, "The archetype name " + Quoted(name) +
                               " is refused (letters, digits, space, '_' and '-', with '/' between parts); nothing is read");
        return nullptr;
    }
    ArchetypeReader reader(PathOf(name), uniqueName, deferred);
    return reader.Read();
}

JsonValue WriteComponent(const Component* component, JsonAllocator& a, const std::string& archetypeName)
{
    JsonValue entry(rapidjson::kObjectType);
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
    document.AddMember("name", JsonValue(archetypeName.data(), static_cast<rapidjson::SizeType>(archetypeName.size()), a), a);
    document.AddMember("locked", JsonValue(object->IsLocked()), a);
    document.AddMember("tile", JsonValue(object->GetTile()), a);
    WriteComponents(document, a, object);
}

SaveResult SaveArchetype(const GameObject* object)
{
    if (!object)
        return SaveResult{false, "no object to save"};
    return Save(object, object->GetArchetypeName(), true);
}

SaveResult SaveArchetypeAs(const GameObject* object, const std::string& name)
{
    return Save(object, name, false);
}

GameObject* ArchetypeFileSource::ReadArchetype(const std::string& archetype, bool uniqueName, bool deferred)
{
    return LoadArchetypeFile(archetype, uniqueName, deferred);
}
