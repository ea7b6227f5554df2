#pragma once
#include <set>
#include <string>

#include <rttr/type>

#include "serialization/PropertyValue.h"

class Component;
class GameObject;

// One reading of one archetype file (LoadArchetypeFile): the object under construction and what
// went wrong. Whatever cannot be read is reported with the file's name and skipped.
class ArchetypeReader
{
public:
    ArchetypeReader(std::string filePath, bool unique, bool deferredObject);

    // The object the file describes (see LoadArchetypeFile), or null.
    GameObject* Read();

private:
    // On standard output and in the error trace, as a level's errors are.
    void Report(const std::string& text);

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
    bool ReadRootMember(const std::string& key, const JsonValue& value);

    // A refused name stops the read: the file would be saved under a name that leaves its folder.
    bool ReadName(const JsonValue& value);
    void ReadLocked(const std::string&, const JsonValue& value);
    void ReadTile(const std::string&, const JsonValue& value);
    void ReadComponentList(const std::string& key, const JsonValue& value);

    // A component that an earlier component required and that the object created for it, not yet
    // filled from the file.
    Component* UnclaimedSibling(const std::string& className) const;

    // One component object: "componentName" makes the component (or finds the sibling an earlier
    // one required), the members after it are its properties. Members before "componentName",
    // or of a component that could not be made, have nothing to go to.
    void ReadComponent(const std::string& where, const JsonValue& element);

    // A setter that refuses a value loses that value only: the rest of the component is read.
    void ReadProperty(const rttr::type& type, const std::string& className, Component* holder, const JsonValue& name,
                      const JsonValue& value);

    // A component made for this entry joins the object; false (and it is freed) when the object
    // refuses it.
    bool AddMade(const std::string& className, Component* holder);
    Component* MakeComponent(const std::string& where, const std::string& className, bool& made);

    std::string path;
    bool uniqueName;
    bool deferred;
    GameObject* object = nullptr;
    bool refused = false;
    std::set<const Component*> fromFile;
    std::set<std::string> unknownClasses;
};
