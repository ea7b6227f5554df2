#include "editor/NewLevelDialog.h"

#include "core/GameObjectFactory.h"
#include "core/Utilities.h"
#include "editor/GSCreateLevel.h"
#include "graphics/Tileset.h"
#include "levels/TileMap.h"
#include "platform/FilePath.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The dialog's "Level Name", kept from one opening to the next. It has no length of its own: a
// name too long is refused whole, never cut to fit.
std::string NewLevelName;

void CopyToBuffer(char* buffer, size_t size, const std::string& text)
{
    std::strncpy(buffer, text.c_str(), size - 1);
    buffer[size - 1] = '\0';
}
}

// Dropped with the dialog open (the editor going with the world): the scratch map goes too, its
// tiles only while still in the world (a released world has freed them already).
NewLevelDialog::~NewLevelDialog()
{
    if (!scratchTileMap)
        return;
    std::vector<GameObject*>& tiles = scratchTileMap->GetTiles();
    tiles.erase(std::remove_if(tiles.begin(), tiles.end(),
                               [](GameObject* tile) { return !GameObjectFactory::InWorld(tile); }),
                tiles.end());
    delete scratchTileMap;
}

TileMap* NewLevelDialog::Open()
{
    Close();
    scratchTileMap = new TileMap("ArtAssets/EV_TileSets/EV_tileSet_02.png");
    problem.clear();
    askReplace = false;
    CopyToBuffer(tilesetPath, sizeof tilesetPath, scratchTileMap->GetTileset()->GetName());
    return scratchTileMap;
}

void NewLevelDialog::Close()
{
    if (scratchTileMap)
    {
        scratchTileMap->DestroyTiles();
        delete scratchTileMap;
        scratchTileMap = nullptr;
    }
    askReplace = false;
}

bool NewLevelDialog::Show(GSCreateLevel& editor)
{
    if (!GSCreateLevel::BeginCentredModal("New Level"))
    {
        // Closed by other means (Escape): the scratch map goes with the dialog.
        return scratchTileMap && !ImGui::IsPopupOpen("New Level");
    }
    if (!scratchTileMap)
    {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return false;
    }
    const bool nameEntered = ShowNameField();
    ShowTilesetField();
    ShowSizeFields();
    const bool ended = ShowAnswer(editor, nameEntered);
    if (!problem.empty())
        ImGui::TextUnformatted(problem.c_str());
    if (ended)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return ended;
}

// True when Return was pressed in the field: that answers the dialog as "Ok" does.
bool NewLevelDialog::ShowNameField()
{
    // The name field has the keyboard when the dialog opens and again after a refused name.
    if (ImGui::IsWindowAppearing() || focusName)
    {
        ImGui::SetKeyboardFocusHere();
        focusName = false;
    }
    ImGui::InputText("Level Name", &NewLevelName);
    return ImGui::IsItemDeactivated() && (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                                          ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter)));
}

// A path typed and entered changes the scratch map's tileset when the file is there; otherwise
// the field shows the tileset in use again once it loses the keyboard.
void NewLevelDialog::ShowTilesetField()
{
    const Tileset* tileset = scratchTileMap->GetTileset();
    if (ImGui::InputText("Tileset filepath", tilesetPath, sizeof tilesetPath, ImGuiInputTextFlags_EnterReturnsTrue))
    {
        const std::string path = tilesetPath;
        if (FileExists(ToFilePath(path)))
        {
            scratchTileMap->ChangeTileset(path);
            tileset = scratchTileMap->GetTileset();
            problem.clear();
        }
        else
        {
            problem = "The tileset " + path + " cannot be opened; the tileset stays " + tileset->GetName() + ".";
        }
    }
    if (!ImGui::IsItemActive())
        CopyToBuffer(tilesetPath, sizeof tilesetPath, tileset->GetName());
}

void NewLevelDialog::ShowSizeFields()
{
    TileMap* scratch = scratchTileMap;
    Tileset* tileset = scratch->GetTileset();
    // Each size field writes its value back at once; a value out of range keeps the old one.
    const std::string mapRange = "0 to " + std::to_string(GSCreateLevel::NewLevelMaxMapSide) + " tiles";
    const std::string tileRange = "1 to " + std::to_string(GSCreateLevel::NewLevelMaxTileSide) + " pixels";
    struct SizeField
    {
        const char* label;
        int value;
        bool (*accepted)(long long);
        const std::string* range;
    };
    SizeField fields[] = {
        {"Map width", scratch->GetWidth(), &GSCreateLevel::IsAcceptedNewMapSide, &mapRange},
        {"Map height", scratch->GetHeight(), &GSCreateLevel::IsAcceptedNewMapSide, &mapRange},
        {"Tile width", tileset->GetTileWidth(), &GSCreateLevel::IsAcceptedNewTileSide, &tileRange},
        {"Tile height", tileset->GetTileHeight(), &GSCreateLevel::IsAcceptedNewTileSide, &tileRange},
    };
    for (int i = 0; i < 4; ++i)
    {
        SizeField& field = fields[i];
        const int old = field.value;
        if (!ImGui::InputInt(field.label, &field.value, 1, 100))
            continue;
        if (!field.accepted(field.value))
        {
            problem = std::string(field.label) + ": " + *field.range + "; it stays " + std::to_string(old) + ".";
            continue;
        }
        if (i == 0)
            scratch->SetWidth(field.value);
        else if (i == 1)
            scratch->SetHeight(field.value);
        else if (i == 2)
            tileset->SetTileWidth(field.value);
        else
            tileset->SetTileHeight(field.value);
    }
}

bool NewLevelDialog::ShowAnswer(GSCreateLevel& editor, bool nameEntered)
{
    const Tileset* tileset = scratchTileMap->GetTileset();
    GSCreateLevel::NewLevelSettings settings;
    settings.name = NewLevelName;
    settings.tilesetPath = tileset->GetName();
    settings.mapWidth = scratchTileMap->GetWidth();
    settings.mapHeight = scratchTileMap->GetHeight();
    settings.tileWidth = tileset->GetTileWidth();
    settings.tileHeight = tileset->GetTileHeight();

    if (askReplace)
    {
        bool done = false;
        ImGui::Text("A level named %s exists. Replace it?", settings.name.c_str());
        if (ImGui::Button("Replace", ImVec2(120, 0)))
        {
            askReplace = false;
            done = editor.CreateNewLevel(settings, true);
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(120, 0)))
            askReplace = false;
        return done;
    }
    bool done = false;
    if (ImGui::Button("Ok", ImVec2(120, 0)) || nameEntered)
    {
        // An existing level is replaced only when the designer says so.
        if (GSCreateLevel::NameProblem(settings.name).empty() && GSCreateLevel::LevelFileExists(settings.name) &&
            !editor.IsPlaying())
            askReplace = true;
        else
            done = editor.CreateNewLevel(settings, false);
        focusName = !done && !askReplace;
    }
    ImGui::SameLine();
    const bool cancelled = ImGui::Button("Cancel", ImVec2(120, 0));
    return done || cancelled;
}
