#pragma once
#include <string>

#include "graphics/Texture.h"

// The image a level's floor tiles are cut from, with the size of one tile. The tile objects show
// the image through their own sprites; the tileset records the image size and how many whole
// 128 x 128 tiles fit across and down (worked out once, when it is made). Safe to build on a
// level-loading thread: the texture cache leaves the upload to the main thread there.
class Tileset
{
public:
    explicit Tileset(const std::string& path);
    ~Tileset() = default;

    // The path as given, forward or back slashes kept (level files store it under "map").
    const std::string& GetName() const { return path; }
    int GetTileWidth() const { return tileWidth; }
    int GetTileHeight() const { return tileHeight; }
    // Stored as given; rows and columns stay as computed at construction.
    void SetTileWidth(int value) { tileWidth = value; }
    void SetTileHeight(int value) { tileHeight = value; }

    int GetImageWidth() const { return imageWidth; }
    int GetImageHeight() const { return imageHeight; }
    int GetRows() const { return rows; }
    int GetColumns() const { return columns; }
    Texture& GetTexture() { return texture; }

private:
    int tileWidth = 128;
    int tileHeight = 128;
    int imageWidth = 0;
    int imageHeight = 0;
    int rows = 0;
    int columns = 0;
    std::string path;
    Texture texture;
};
