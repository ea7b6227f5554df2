#include "levels/TileMap.h"

#include <rttr/type>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "graphics/SpriteComponent.h"
#include "graphics/Tileset.h"
#include "platform/FilePath.h"

namespace
{
// The editor's tile behaviour keeps the tileset path of its tile ("TilesetFilepath").
void GiveTilesetPath(GameObject* tile, const std::string& path)
{
    Component* behavior = tile->GetComponent("MapEditorTileBehavior");
    if (!behavior)
        return;
    rttr::property property = rttr::type::get(*behavior).get_property("TilesetFilepath");
    if (property.is_valid())
        property.set_value(rttr::instance(behavior), path);
}

void Retexture(GameObject* tile, const std::string& path)
{
    if (auto* sprite = tile->Get<SpriteComponent>())
    {
        sprite->SetSpritePath(path);
        sprite->Init();
    }
}
}

TileMap::TileMap(const std::string& tilesetPath) : tileset(new Tileset(tilesetPath))
{
}

TileMap::TileMap(const std::string& tilesetPath, int mapWidth, int mapHeight, int tileWidth, int tileHeight)
    : width(mapWidth), height(mapHeight), tileset(new Tileset(tilesetPath))
{
    tileset->SetTileWidth(tileWidth);
    tileset->SetTileHeight(tileHeight);
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    for (int i = 0; i < width; ++i)
    {
        for (int j = 0; j < height; ++j)
        {
            GameObject* tile = GameObjectFactory::CreateObject("MapEditorTile", false, false);
            if (!tile)
                continue;
            // Every tile of a grid carries the same name.
            tile->SetName("MapEditorTile");
            if (auto* transform = tile->Get<TransformComponent>())
            {
                transform->SetTranslation(glm::vec2(static_cast<float>(j * 106 - tileWidth * halfWidth),
                                                    static_cast<float>(i * 106 - tileHeight * halfHeight)));
                transform->SetDynamicZ(false);
                transform->SetDirty();
            }
            GiveTilesetPath(tile, tilesetPath);
            if (auto* transform = tile->Get<TransformComponent>())
                transform->SetZ(1000);
            Retexture(tile, tilesetPath);
            tiles.push_back(tile);
        }
    }
}

TileMap::~TileMap()
{
    // The tileset stays: the level editor may still show it.
    DestroyTiles();
}

void TileMap::DestroyTiles()
{
    // Every tile of a grid has the same name: each is destroyed as itself.
    std::vector<GameObject*> doomed;
    doomed.swap(tiles);
    for (GameObject* tile : doomed)
        GameObjectFactory::DestroyObject(tile);
}

void TileMap::ChangeTileset(const std::string& path)
{
    const int tileWidth = tileset->GetTileWidth();
    const int tileHeight = tileset->GetTileHeight();
    // Only looked at, never written: the image is opened for reading.
    if (!FileExists(ToFilePath(path)))
        return;
    delete tileset;
    tileset = new Tileset(path);
    tileset->SetTileWidth(tileWidth);
    tileset->SetTileHeight(tileHeight);
    for (GameObject* tile : tiles)
    {
        if (tile)
            Retexture(tile, path);
    }
}

void TileMap::SetTilesRunning(bool value)
{
    for (GameObject* tile : tiles)
    {
        if (tile)
            tile->SetRunning(value);
    }
}

void TileMap::ResetTileDepth()
{
    for (GameObject* tile : tiles)
    {
        if (!tile)
            continue;
        if (auto* transform = tile->Get<TransformComponent>())
        {
            transform->SetDirty();
            transform->SetDynamicZ(false);
            transform->SetZ(1000);
        }
    }
}
