#pragma once
#include <string>
#include <vector>

class GameObject;
class TileMap;

// One room of the game: its name, the objects that belong to it (in load order) and its tile
// map. The level manager keeps loaded levels for reuse and moves their objects in and out of
// the world list with Activate and Deactivate; deleting a level frees its objects.
//
// Objects are always taken out and destroyed as themselves (by pointer): names repeat.
class Level
{
public:
    // No tiles yet; the level readers fill the map. Safe on a level-loading thread.
    Level(const std::string& name, const std::string& tilesetPath);
    // A fresh grid of mapWidth x mapHeight editor tiles (the editor's new levels).
    Level(const std::string& name, const std::string& tilesetPath, int mapWidth, int mapHeight, int tileWidth,
          int tileHeight);
    // Frees the objects and the tiles: each leaves the world list if it is there and is deleted
    // at the end of the frame; objects with an emitter go last, their particles marked as the
    // level's and freed with the rest, listed or not. Then the tile map and its tileset are
    // deleted.
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // A new world object made from the archetype (unique name), appended; null when it cannot
    // be made.
    GameObject* CreateObject(const std::string& archetype);
    // The same, built deferred and outside the world list (level-loading threads).
    GameObject* CreateDetachedObject(const std::string& archetype);
    GameObject* AddObject(GameObject* object);
    GameObject* CreateTileObject(const std::string& name);

    // The first object of the level with that name is destroyed and leaves the list; nothing
    // when there is none.
    void RemoveObject(const std::string& objName);
    // Destroys object and erases entry index of the list.
    void RemoveObjectAt(GameObject* object, int index);
    GameObject* FindObject(const std::string& objName);
    // The address of the first entry whose object has that name, else null.
    GameObject** FindObjectSlot(const std::string& objName);
    bool Contains(const GameObject* object) const;

    TileMap* GetTileMap() const { return tileMap; }
    // A number no other level of this run has: tells a level from one built later at the same
    // address.
    unsigned GetSerial() const { return serial; }
    std::string GetName() const { return name; }
    std::vector<GameObject*>& GetObjects() { return objects; }

    // The level name the file was read under ("Levels/" + it + ".json"); it differs from the
    // name when the file's "name" says otherwise. Empty for levels not read from a file.
    const std::string& GetFileName() const { return fileName; }
    void SetFileName(const std::string& value) { fileName = value; }

    // Puts the objects and tiles into the world list. Each keeps its own active flag: only
    // active objects get their sprite and light registered again (hidden, collected and broken
    // objects stay hidden). Then the emitters' particles are switched off and the braziers reset.
    void Activate();
    // Takes the objects and tiles out of the world list and their sprites and lights out of the
    // render lists; the emitters' particles leave the world too. Dead enemies, and objects
    // flagged for destruction, leave the level for good and are destroyed with their emitters'
    // particle objects. Active flags stay.
    void Deactivate();

    // Frees a level that never became visible to the main thread (a failed or abandoned read):
    // its objects, tiles, tile map and tileset. Safe on a level-loading thread: every object is
    // handed to the factory's end-of-frame deletion.
    static void DiscardUnfinished(Level* level);

private:
    TileMap* tileMap = nullptr;
    std::string name;
    unsigned serial = 0;
    std::vector<GameObject*> objects;
    std::string fileName;
};
