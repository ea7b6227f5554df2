#pragma once
#include <string>

#include <rapidjson/document.h>

#include "serialization/JsonFile.h"

class Component;
class GameObject;

// Archetype files: "GameObjectArchetypes/" + name + ".json", relative to the working folder.
//
// {
//     "name": "Player",
//     "locked": false,
//     "tile": -1,
//     "Components": [
//         {
//             "componentName": "TransformComponent",
//             "name": "Transform",
//             ...every reflected property of the class, base classes first...
//         }
//     ]
// }
//
// Root members act in file order once "name" has made the object; any root member whose value is
// an array is a component list. In a component object "componentName" comes first. A component
// whose class a component listed before it required (and so created) fills that sibling instead
// of adding a second one. Whatever cannot be read is reported to the error trace with the file's
// name, skipped, and the rest of the file is read.

// Archetype names become file names: letters, digits, space, '_' and '-' only, not empty; a name
// may reach into a sub-folder with '/' between such parts ("Props/Pot"), never with an empty part
// (no leading, trailing or doubled '/'), so it never leaves its folder.
bool IsValidArchetypeName(const std::string& name);

// The temporary file every archetype save writes before it takes the archetype file's place.
constexpr const char* ArchetypeTempPath = "GameObjectArchetypes/temp.test";

// Reads the archetype into a new object (GameObjectFactory::NewObject with uniqueName; its
// deferred flag set before any component is made). The object is in no list and belongs to the
// caller; no Init has run and no update list is built. Null when the file is missing (nothing is
// reported then), the name is refused, or the file cannot be read.
GameObject* LoadArchetypeFile(const std::string& name, bool uniqueName, bool deferred);

// Makes LoadArchetypeFile the factory's archetype reader. Run once at start-up.
void RegisterArchetypeFile();

// Adds the key "Components" and the array of the object's component objects to root (an object).
// Level files write their tile objects with it as well.
void WriteComponents(rapidjson::Value& root, rapidjson::Document::AllocatorType& allocator, const GameObject* object);

// One component object as WriteComponents writes it (archetypeName names the file in reports of
// properties that have no form).
rapidjson::Value WriteComponent(const Component* component, rapidjson::Document::AllocatorType& allocator,
                                const std::string& archetypeName);

// The whole archetype document of an object under an archetype name.
void BuildArchetype(rapidjson::Document& document, const GameObject* object, const std::string& archetypeName);

// Rewrites "GameObjectArchetypes/" + the object's archetype name + ".json" through
// "GameObjectArchetypes/temp.test": the old file is replaced in one step, only after the new one
// is complete on disk. A failed save leaves the old file as it was.
FileResult SaveArchetype(const GameObject* object);

// Writes the object as the archetype name; an existing archetype of that name is never touched
// (nothing is written, and the result says so).
FileResult SaveArchetypeAs(const GameObject* object, const std::string& name);
