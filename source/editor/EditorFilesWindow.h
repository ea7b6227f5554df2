#pragma once
#include <string>
#include <vector>

#include <imgui.h>

class GSCreateLevel;
class Texture;

// The "Files" window of the level editor: the archetype browser ("Game Objects": preview an
// archetype, add it to the level or to the tile palette) and the image browser ("Art": view an
// image, drag its path onto a sprite or animation property). Both lists are walked again every
// frame, so files added or removed on disk show from the next frame on.
class EditorFilesWindow
{
public:
    void Show(GSCreateLevel& editor);

    // What the Game Objects list shows, depth first, each folder's entries sorted by name (so that
    // an entry keeps its position from frame to frame): sub-folders by their whole path, and the
    // archetypes, regular ".json" files named by their path below folder without ".json".
    struct ArchetypeEntry
    {
        std::string name;
        bool folder = false;
    };
    static std::vector<ArchetypeEntry> ListArchetypeEntries(const std::string& folder);
    // Only the archetypes of that list, in its order: entry i is the list's i-th archetype.
    static std::vector<std::string> ListArchetypes(const std::string& folder);

    // Picks an archetype as the Game Objects list does on a click: a preview read from its file
    // becomes the selection. False, with a message naming it, when the file cannot be read.
    static bool OpenPreview(GSCreateLevel& editor, const std::string& archetype);
    // The two items of an entry's context menu; false (with the reason shown) when nothing was
    // added.
    static bool AddToLevel(GSCreateLevel& editor, const std::string& archetype);
    static bool AddToTileset(GSCreateLevel& editor, const std::string& archetype);

    int selectedArchetypeIndex = -1;
    int artViewIndex = 0;
    bool artViewOpen = false;
    ImGuiTextFilter archetypeFilter;

private:
    void ShowGameObjects(GSCreateLevel& editor);
    void ShowArt(GSCreateLevel& editor);
    void ShowArtFolder(const std::string& folder, std::string& dragPath, const std::vector<Texture>& textures,
                       int& counter, int& viewIndex, bool& viewOpen);
    void ShowImages(const std::vector<std::pair<std::string, int>>& images, std::string& dragPath,
                    const std::vector<Texture>& textures, int& viewIndex, bool& viewOpen);
};
