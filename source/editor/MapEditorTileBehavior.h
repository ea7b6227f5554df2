#pragma once
#include <string>

#include <glm/glm.hpp>

#include "core/Component.h"
#include "levels/EditorTile.h"

// The brush of the editor's grid tiles: an archetype name, which a click on an empty tile
// paints, or exactly "Delete Tile", with which a click erases what a tile holds.
extern std::string EditorBrush;
void SetBrush(std::string name);

// One cell of the level editor's grid ("MapEditorTile" objects). A left press inside the tile's
// button box puts one object of the brush archetype on the empty tile (locked, numbered with the
// tile's index, not running: painted objects run only while the level is played), or with
// "Delete Tile" destroys the object placed on it. The placed object is not owned.
class MapEditorTileBehavior : public BehaviorComponent, public EditorTile
{
public:
    static inline const std::string ClassName = "MapEditorTileBehavior";

    explicit MapEditorTileBehavior(GameObject* parent);
    MapEditorTileBehavior(Component* prototype, GameObject* parent);
    ~MapEditorTileBehavior() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override {}

    std::string GetTilesetFilepath() const { return tilesetFilepath; }
    void SetTilesetFilepath(std::string value) { tilesetFilepath = std::move(value); }
    GameObject* GetPlacedObject() const { return placedObject; }
    void SetPlacedObject(GameObject* object) { placedObject = object; }

    glm::vec2 position{0.0f, 0.0f};
    std::string tilesetFilepath;
    GameObject* placedObject = nullptr;
    bool hasWall = false;

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterMapEditorTileBehavior();
