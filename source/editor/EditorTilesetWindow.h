#pragma once

class GSCreateLevel;

// The "Tileset" window of the level editor: the tile palette, whose buttons choose the brush.
class EditorTilesetWindow
{
public:
    void Show(GSCreateLevel& editor);
};
