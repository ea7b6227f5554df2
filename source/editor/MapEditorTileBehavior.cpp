#include "editor/MapEditorTileBehavior.h"

#include <algorithm>

#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "editor/SelectorBehaviorComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "ui/MenuComponent.h"

std::string EditorBrush;

void SetBrush(std::string name)
{
    EditorBrush = std::move(name);
}

MapEditorTileBehavior::MapEditorTileBehavior(GameObject* parent) : BehaviorComponent(parent, ClassName)
{
}

MapEditorTileBehavior::MapEditorTileBehavior(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    auto* source = dynamic_cast<MapEditorTileBehavior*>(prototype);
    if (!source)
        return;
    Component::operator=(*prototype);
    this->parent = parent;
    position = source->position;
    tilesetFilepath = source->tilesetFilepath;
    hasWall = source->hasWall;
    // A copy holds nothing: a placed object belongs to one tile.
}

void MapEditorTileBehavior::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(MenuComponent::ClassName);
}

void MapEditorTileBehavior::Init()
{
    placedObject = nullptr;
}

void MapEditorTileBehavior::Update(float)
{
    auto* menu = dynamic_cast<MenuComponent*>(GetDependency(MenuComponent::ClassName));
    if (!menu || !menu->IsLeftClicked() || !parent)
        return;
    // The object may have gone by other means since it was placed (the editor relinks the grid
    // whenever it is shown); a tile never acts on an object that is no longer in the world.
    if (placedObject && !GameObjectFactory::InWorld(placedObject))
        placedObject = nullptr;

    if (!placedObject && EditorBrush != "Delete Tile")
    {
        auto* own = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
        position = own ? own->GetTranslation() : glm::vec2(0.0f);
        Level* level = GetCurrentLevel();
        GameObject* painted = level ? level->CreateObject(EditorBrush) : nullptr;
        auto* transform = painted ? painted->Get<TransformComponent>() : nullptr;
        if (painted && !transform)
        {
            // Nothing to put on the tile: an object without a place cannot be laid out or saved.
            std::vector<GameObject*>& objects = level->GetObjects();
            const auto at = std::find(objects.begin(), objects.end(), painted);
            level->RemoveObjectAt(painted, at == objects.end() ? -1 : static_cast<int>(at - objects.begin()));
            painted = nullptr;
        }
        if (painted)
        {
            placedObject = painted;
            painted->SetTile(parent->GetTile());
            transform->SetTranslationXY(position.x, position.y);
            painted->SetLocked(true);
            painted->SetRunning(false);
        }
    }
    if (!placedObject || EditorBrush != "Delete Tile")
        return;

    if (GameObject* selectorObject = GameObjectFactory::FindObject("LevelEditorSelector"))
    {
        if (auto* selector = selectorObject->Get<SelectorBehaviorComponent>())
        {
            GameObject* selected = selector->GetSelected();
            if (selected && selected->GetName() == placedObject->GetName())
                selector->SetSelected(nullptr);
        }
    }
    placedObject->MarkForDestroy();
    placedObject = nullptr;
}

void RegisterMapEditorTileBehavior()
{
    using namespace rttr;
    registration::class_<MapEditorTileBehavior>(MapEditorTileBehavior::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("TilesetFilepath", &MapEditorTileBehavior::GetTilesetFilepath,
                  &MapEditorTileBehavior::SetTilesetFilepath)
        .property("hasWall", &MapEditorTileBehavior::hasWall);
}
