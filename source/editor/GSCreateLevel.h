#pragma once
#include "core/GameState.h"
#include "editor/ComponentCatalogue.h"
#include "editor/EditorFilesWindow.h"
#include "editor/EditorObjectsWindow.h"
#include "editor/EditorTilesetWindow.h"
#include "editor/PropertyViewer.h"
#include "graphics/Texture.h"
#include "serialization/JsonFile.h"
#include <glm/vec2.hpp>
#include <string>
#include <vector>

class DebugLines;
class GameObject;
class Level;
class TileMap;
class TransformComponent;

// The brush of the editor's grid tiles: an archetype name, or "Delete Tile".
extern std::string EditorBrush;
void SetBrush(std::string name);

// The level editor's game state. Left Control + F7 pushes one on top of the gameplay state; it
// edits "ParticleTest" over the running game and is never popped.
class GSCreateLevel : public GameState
{
public:
    // The three working modes and what each sets in the world.
    enum class Mode { Objects, Tileset, Playing };
    struct ModeSettings
    {
        bool tilesetMode;
        bool playMode;
        bool levelRunning;   // the level's objects
        bool tilesRunning;   // the level's tile-map tiles
        bool gridShown;      // the editor's own grid of 190 tiles
        bool selectorActive;
        bool handlesPresent;
        bool collision;
        bool freeCamera;
    };
    static ModeSettings SettingsFor(Mode mode);

    // The editor's windows, placed every frame from the screen size.
    enum class Window { Toolbar, Objects, Files, Tileset, PropertyViewer };
    struct Rect { float x, y, width, height; };
    static Rect WindowRect(Window window, float screenWidth, float screenHeight);

    static constexpr int GridRows = 10;
    static constexpr int GridColumns = 19;
    // Centre of grid tile index (row * 19 + column), origin at the screen centre, y up.
    static glm::vec2 GridTilePosition(int index, float screenWidth, float screenHeight);
    // The archetype names of a palette file, separated by white space of any kind, in file
    // order, duplicates kept; nothing for a file that cannot be opened.
    static std::vector<std::string> ReadTilesetNames(const std::string& path);

    GSCreateLevel();
    ~GSCreateLevel() override;
    void Update(float dt) override;
    void Enter() override;

    Mode GetMode() const { return mode; }
    void SetMode(Mode next);
    bool IsUiVisible() const { return uiVisible; }
    const std::string& GetError() const { return errorMessage; }
    Level* GetLevel() const { return level; }
    const std::vector<GameObject*>& GetTileGrid() const { return tileGrid; }
    const std::vector<GameObject*>& GetPalette() const { return paletteObjects; }
    const std::vector<GameObject*>& GetObjectSelectors() const { return objectSelectors; }
    GameObject* GetSelector() const { return selector; }

    void LoadTilesetPalette();
    void BuildTileGrid();
    void LinkGridTiles();
    void HideTileGrid();
    void ShowTileGrid();
    void AddObjectSelector(GameObject* target);
    void AddObjectSelectors(Level* level);
    void ClearObjectSelectors();

    void ShowMenuBar();
    void ShowToolbar();
    void ShowErrorModal();

    // Toolbar: run writes the level first (what stop goes back to) and refuses to start when
    // that fails; stop reloads that file. Both false when they did nothing.
    bool Run();
    bool Stop();
    // The edited level written to its file; refused while playing.
    SaveResult SaveEditedLevel();
    // Writes the edited level, then loads the named one for editing; nothing happens when the
    // write fails or while playing (the error says why). True when the level is open.
    bool OpenLevel(const std::string& levelName);
    // The levels under folder: regular ".json" files, named by their path below it without
    // ".json", sorted.
    static std::vector<std::string> ListLevelNames(const std::string& folder);
    // The menu request of this frame's shortcuts ("Save", "Open Level", "New Level" or empty).
    static std::string ShortcutRequest();
    static const char* const StopFirst;
    const std::string& GetSaveMessage() const { return saveMessage; }
    GameObject* GetSelectedObject() const { return selectedObject; }
    void SetSelectedObject(GameObject* object) { selectedObject = object; }

    // The selector's selection (what it drags), and the target a handle follows.
    void SelectInSelector(GameObject* object);
    GameObject* SelectorSelection() const;
    static GameObject* HandleTarget(GameObject* handle);

    // The editor's windows and what they share.
    std::string dragSpritePath;             // the image dragged from the Art tree
    GameObject* previewObject = nullptr;    // the archetype last opened in Files; owned here
    bool previewShown = false;              // the preview just became the selection
    std::vector<Texture> artTextures;       // one per image of the Art tree, in its order
    ComponentCatalogue catalogue;           // one instance of every component and effect class
    DebugLines* debugLines = nullptr;       // outlines a button's box
    EditorFilesWindow filesWindow;
    EditorObjectsWindow objectsWindow;
    EditorTilesetWindow tilesetWindow;
    PropertyViewer propertyViewer;

private:
    friend class EditorFilesWindow;
    friend class EditorObjectsWindow;
    friend class EditorTilesetWindow;
    friend class PropertyViewer;
    friend class PropertyEditors;
    void ReportError(const std::string& message);
    // After a level load: level, tile map, handles, selection, grid links and camera again.
    void ReestablishLevel(const std::string& keepSelected);

    Level* level = nullptr;
    GameObject* selectedObject = nullptr;
    bool tilesetMode = false;
    bool playMode = false;
    std::vector<GameObject*> objectSelectors;
    TileMap* tileMap = nullptr;
    GameObject* selector = nullptr;
    GameObject* camera = nullptr;
    TransformComponent* cameraTransform = nullptr;
    std::vector<GameObject*> paletteObjects;
    std::vector<unsigned> paletteIcons;
    std::vector<GameObject*> tileGrid;
    GameObject* paletteChoice = nullptr;
    bool uiVisible = true;
    Mode mode = Mode::Objects;
    std::string errorMessage;
    bool errorPending = false;
    std::string saveMessage;
    std::vector<std::string> levelNames;
    Texture runIcon, stopIcon, mapButtonIcon, objectButtonIcon, wallButtonIcon, noTextureIcon;
};
