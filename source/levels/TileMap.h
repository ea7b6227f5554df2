#pragma once
#include <string>
#include <vector>

class GameObject;
class Tileset;

// The sizes the level readers and the editor accept: a map of at most MaxMapSide tiles across
// and down (an editor grid makes one object per tile), tiles of 1 to MaxTileSide pixels.
constexpr int MaxMapSide = 256;
constexpr int MaxTileSide = 4096;
inline bool IsAcceptedMapSide(long long tiles) { return tiles >= 0 && tiles <= MaxMapSide; }
inline bool IsAcceptedTileSide(long long pixels) { return pixels >= 1 && pixels <= MaxTileSide; }

// A level's grid of floor tiles: the map size in tiles, the tileset image they are cut from and
// the tile objects themselves. Tiles follow their level in and out of the world list (see
// Level::Activate and Level::Deactivate); a tile map deletes its tiles with it.
class TileMap
{
public:
    // A map of 0 x 0 tiles without tile objects.
    explicit TileMap(const std::string& tilesetPath);
    // Lays out width x height "MapEditorTile" world objects, 106 units apart at depth 1000,
    // textured with the tileset (the level editor's new levels). Main thread only. Sizes that
    // are not accepted (above) are reported to the error trace and refused: the map is then
    // 0 x 0 without tiles, with the tileset's default tile size.
    TileMap(const std::string& tilesetPath, int width, int height, int tileWidth, int tileHeight);
    // Destroys every tile object (each as itself: the tiles of a grid share one name) and the
    // tileset.
    ~TileMap();
    TileMap(const TileMap&) = delete;
    TileMap& operator=(const TileMap&) = delete;

    void AddTile(GameObject* tile) { tiles.push_back(tile); }
    // Replaces the tileset by one for the image at path (tile size kept) and re-textures every
    // tile; nothing changes when the file cannot be opened for reading.
    void ChangeTileset(const std::string& path);
    void SetTilesRunning(bool value);
    // Every tile's transform: depth 1000, Dynamic Z off, marked dirty.
    void ResetTileDepth();
    // Destroys every tile object and empties the list.
    void DestroyTiles();

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    void SetWidth(int value) { width = value; }
    void SetHeight(int value) { height = value; }
    Tileset* GetTileset() const { return tileset; }
    std::vector<GameObject*>& GetTiles() { return tiles; }
    const std::vector<GameObject*>& GetTiles() const { return tiles; }

private:
    int width = 0;
    int height = 0;
    Tileset* tileset = nullptr;
    std::vector<GameObject*> tiles;
};
