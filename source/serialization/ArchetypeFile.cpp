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
        const FileResult read = ReadDataFile(path, document, "the root is not an object",
                                             [this](const std::string& why) { Report(why + "; no object is made"); });
        if (!read.Done())
            return nullptr;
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

    // A reader of one root member after "name": the object is there.
    using MemberRead = void (ArchetypeReader::*)(const std::string& key, const JsonValue& value);
    struct RootKey
    {
        const char* key;
        MemberRead read;
    };
    static const RootKey RootKeys[2];

    // False when reading stops. "name" makes the object; "locked", "tile" and every array (a
    // component list) need it; other keys are skipped.
    bool ReadRootMember(const std::string& key, const JsonValue& value)
    {
        if (key == "name")
            return ReadName(value);
        MemberRead read = value.IsArray() ? &ArchetypeReader::ReadComponentList : nullptr;
        for (const RootKey& k : RootKeys)
        {
            if (key == k.key)
                read = k.read;
        }
        if (!read)
            return true; // keys the reader does not know are skipped
        if (!object)
        {
            Report(Quoted(key) + " comes before \"name\"; it is skipped");
            return true;
        }
        (this->*read)(key, value);
        return true;
    }

    // A refused name stops the read: the file would be saved under a name that leaves its folder.
    bool ReadName(const JsonValue& value)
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

    void ReadLocked(const std::string&, const JsonValue& value)
    {
        if (value.IsBool())
            object->SetLocked(value.GetBool());
        else
            Report("\"locked\" is not true or false; it is skipped");
    }

    void ReadTile(const std::string&, const JsonValue& value)
    {
        if (value.IsInt())
            object->SetTile(value.GetInt());
        else
            Report("\"tile\" is not an integer; it is skipped");
    }

    void ReadComponentList(const std::string& key, const JsonValue& value)
    {
        rapidjson::SizeType index = 0;
        for (const JsonValue& element : value.GetArray())
        {
            const std::string where = Quoted(key) + " entry " + std::to_string(index++);
            if (!element.IsObject())
                Report(where + " is not an object; it is skipped");
            else
                ReadComponent(where, element);
        }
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

    // One component object: "componentName" makes the component (or finds the sibling an earlier
    // one required), the members after it are its properties. Members before "componentName",
    // or of a component that could not be made, have nothing to go to.
    void ReadComponent(const std::string& where, const JsonValue& element)
    {
        Component* holder = nullptr;
        bool made = false;
        bool sawClass = false;
        std::string className;
        rttr::type type = rttr::type::get<void>();
        for (const auto& member : element.GetObject())
        {
            if (StringOf(member.name) == "componentName")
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
            if (holder)
                ReadProperty(type, className, holder, member.name, member.value);
        }
        if (!sawClass)
        {
            Report(where + " has no \"componentName\"; it is skipped");
            return;
        }
        if (holder && (!made || AddMade(className, holder)))
            fromFile.insert(holder);
    }

    // A setter that refuses a value loses that value only: the rest of the component is read.
    void ReadProperty(const rttr::type& type, const std::string& className, Component* holder, const JsonValue& name,
                      const JsonValue& value)
    {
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

    // A component made for this entry joins the object; false (and it is freed) when the object
    // refuses it.
    bool AddMade(const std::string& className, Component* holder)
    {
        try
        {
            object->AddComponent(holder);
            return true;
        }
        catch (const std::exception& e)
        {
            Report(className + " could not be added: " + e.what());
            delete holder;
            return false;
        }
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

const ArchetypeReader::RootKey ArchetypeReader::RootKeys[2] = {
    {"locked", &ArchetypeReader::ReadLocked},
    {"tile", &ArchetypeReader::ReadTile},
};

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

FileResult SaveArchetype(const GameObject* object)
{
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
