#pragma once
#include <string>

class GSCreateLevel;

// The "Tileset" window of the level editor: the tile palette, whose buttons choose the brush.
class EditorTilesetWindow
{
public:
    void Show(GSCreateLevel& editor);

    // Appends the archetype's prototype and its icon to the editor's palette (a world object is
    // made and destroyed at once, so that the factory keeps the prototype). Empty when it was
    // added, else why not; a word that is no archetype adds nothing.
    static std::string AddPaletteEntry(GSCreateLevel& editor, const std::string& archetype);
};
