#pragma once
#include <string>

#include <rapidjson/document.h>

class Component;
class GameObject;

// One element of "tiles" made into a tile object: "name" makes it, every array member is a list
// of component objects. An error of a setter is reported and only that value is lost, as in
// archetype files; any other error leaves no half-built tile: it leaves the world list and is
// freed.
class TileReader
{
public:
    // source names the level file in the messages ("a level file" when empty). A detached tile is
    // built deferred and outside the world list (preloading).
    TileReader(bool uniqueName, bool isEditor, bool detached, const std::string& source);

    GameObject* Read(const rapidjson::Value& element);

private:
    void ReadMembers(const rapidjson::Value& element);

    // One component object: "componentName" makes the component (a second one replaces it), the
    // members after it are its properties; the component joins the tile at the end.
    void ReadComponent(const rapidjson::Value& entry);

    void ReadProperty(const std::string& member, const rapidjson::Value& value);

    void Discard(const std::string& why);

    bool uniqueName;
    bool isEditor;
    bool detached;
    std::string file;
    GameObject* object = nullptr;
    Component* holder = nullptr; // the component being filled, not yet the tile's
    std::string className;       // of the last "componentName"
};
