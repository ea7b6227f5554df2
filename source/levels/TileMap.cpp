/*
 * Builds and keeps the grid of tile objects of a level together with the tileset they are textured
 * from. The longer constructor checks the sizes, then makes, places and textures one object per
 * cell; the other methods walk the resulting list to re-texture, run, reset or destroy the tiles.
 * The map owns both the tileset and the tiles, so the destructor releases both.
 */
#include "levels/TileMap.h"

#include <rttr/type>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TraceLog.h"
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
    // The property is found by name through reflection on the component's run-time type, so its
    // class need not be included; without such a property nothing is set.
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
    : tileset(new Tileset(tilesetPath))
{
    // The check comes before any member is set, so a refusal leaves width and height at 0. A side
    // of 0 passes and simply makes no tiles, while a tile size of 0 is refused. At 256 x 256 the
    // loops below ask for 65536 objects.
    if (!IsAcceptedMapSide(mapWidth) || !IsAcceptedMapSide(mapHeight) || !IsAcceptedTileSide(tileWidth) ||
        !IsAcceptedTileSide(tileHeight))
    {
        TraceError("A map of " + std::to_string(mapWidth) + " x " + std::to_string(mapHeight) +
                               " tiles of " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight) +
                               " pixels is refused (at most " + std::to_string(MaxMapSide) +
                               " tiles a side, tiles of 1 to " + std::to_string(MaxTileSide) +
                               " pixels); no tiles are made");
        return;
    }
    width = mapWidth;
    height = mapHeight;
    tileset->SetTileWidth(tileWidth);
    tileset->SetTileHeight(tileHeight);
    const long long halfWidth = width / 2;
    const long long halfHeight = height / 2;
    for (int i = 0; i < width; ++i)
    {
        for (int j = 0; j < height; ++j)
        {
            GameObject* tile = GameObjectFactory::CreateObject("MapEditorTile", false, false);
            // A tile that could not be made is left out, so the list may be shorter than width x
            // height and an index does not prove a grid position.
            if (!tile)
                continue;
            // Every tile of a grid carries the same name.
            tile->SetName("MapEditorTile");
            if (auto* transform = tile->Get<TransformComponent>())
            {
                // The step is always 106 units, whatever the tile size; only the offset depends on
                // it. In a 4 x 4 map of 100-pixel tiles, halfWidth is 2, so j = 0 gives x = -200
                // and j = 3 gives 318 - 200 = 118.
                const long long x = j * 106LL - tileWidth * halfWidth;
                const long long y = i * 106LL - tileHeight * halfHeight;
                transform->SetTranslation(glm::vec2(static_cast<float>(x), static_cast<float>(y)));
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
    DestroyTiles();
    delete tileset;
}

void TileMap::DestroyTiles()
{
    // Every tile of a grid has the same name: each is destroyed as itself.
    std::vector<GameObject*> doomed;
    // The member list is emptied before the first tile is destroyed, so it never holds a pointer
    // to a destroyed tile, and a second call finds nothing to do.
    doomed.swap(tiles);
    for (GameObject* tile : doomed)
        GameObjectFactory::DestroyObject(tile);
}

void TileMap::ChangeTileset(const std::string& path)
{
    // The sizes are read now because the old tileset is deleted before they are given to its
    // replacement.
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
        // AddTile takes pointers unchecked, so the list can hold null.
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
