/*
 * Loads the tileset image and counts whole 128-pixel tiles, dropping any remainder.
 */
#include "graphics/Tileset.h"

Tileset::Tileset(const std::string& imagePath) : path(imagePath), texture(imagePath, true)
{
    imageWidth = texture.GetWidth();
    imageHeight = texture.GetHeight();
    columns = imageWidth / 128;
    rows = imageHeight / 128;
}
