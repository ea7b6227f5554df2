#pragma once
#include <string>

class GSCreateLevel;
class TileMap;

// The level editor's "New Level" dialog: a scratch tile map that holds the new level's tileset
// and sizes while the dialog is open (the editor shows it as its tile map meanwhile), the typed
// name and tileset path, and why the last settings were refused.
class NewLevelDialog
{
public:
    NewLevelDialog() = default;
    ~NewLevelDialog();
    NewLevelDialog(const NewLevelDialog&) = delete;
    NewLevelDialog& operator=(const NewLevelDialog&) = delete;

    // A fresh scratch map on the default tileset, the message and the question cleared.
    TileMap* Open();
    // The scratch map goes with its tiles; nothing when the dialog is not open.
    void Close();
    TileMap* GetScratchMap() const { return scratchTileMap; }

    // Draws the dialog while its popup is open. True when it ended this frame (answered,
    // cancelled, or closed by Escape): the editor closes it then.
    bool Show(GSCreateLevel& editor);

    const std::string& GetProblem() const { return problem; }
    void SetProblem(const std::string& why) { problem = why; }
    void ClearProblem() { problem.clear(); }
    bool IsAskingToReplace() const { return askReplace; }

private:
    bool ShowNameField();
    void ShowTilesetField();
    void ShowSizeFields();
    // Ok (or Return in the name field), Replace and Cancel. True when the dialog ended.
    bool ShowAnswer(GSCreateLevel& editor, bool nameEntered);

    TileMap* scratchTileMap = nullptr;
    char tilesetPath[100] = {};
    std::string problem;
    bool focusName = false;   // the name field takes the keyboard in the next frame
    bool askReplace = false;
};
