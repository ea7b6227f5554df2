#pragma once
#include "core/Component.h"

// The mark of the level editor's tile behaviour (a class of the editor above the levels): it
// exists only in the editor, so a level read for play leaves it out, and it keeps the tileset
// path of its tile in its reflected "TilesetFilepath".
class EditorTile
{
public:
    virtual ~EditorTile() = default;
};
