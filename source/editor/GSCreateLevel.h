#pragma once

#include "core/GameObjectFactory.h"
#include "core/GameState.h"
#include "editor/EditorWindows.h"
#include "editor/ErrorDialog.h"
#include "editor/MapEditorTileBehavior.h"
#include "editor/NewLevelDialog.h"
#include "editor/OpenLevelDialog.h"
#include "editor/SaveConfirmDialog.h"
#include "graphics/Texture.h"
#include "serialization/JsonFile.h"
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

class GameObject;
class Level;
class ParticleEffect;
class SelectorBehaviorComponent;
class TileMap;
class TransformComponent;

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

    // The sizes a new level may have: maps of 0 to 64 tiles a side, tiles of 1 to 1024 pixels.
    static constexpr int NewLevelMaxMapSide = 64;
    static constexpr int NewLevelMaxTileSide = 1024;
    static bool IsAcceptedNewMapSide(long long tiles);
    static bool IsAcceptedNewTileSide(long long pixels);
    // Why a typed name cannot be used for a new level or archetype, empty when it can: the name
    // rule of the data files (IsValidArchetypeName, sub-folders by '/'), at most MaxNameLength
    // characters.
    static constexpr size_t MaxNameLength = 99;
    static std::string NameProblem(const std::string& name);

    GSCreateLevel();
    ~GSCreateLevel() override;
    void Update(float dt) override;
    void Enter() override;

    // -- What the editor's windows share (the browsers and the property viewer use these).
    Mode GetMode() const { return mode; }
    void SetMode(Mode next);
    bool IsPlaying() const { return playMode; }
    bool IsTilesetMode() const { return tilesetMode; }
    bool IsUiVisible() const { return uiVisible; }
    // The level being edited and its tile map; null when no level could be had.
    Level* GetLevel() const { return level; }
    TileMap* GetTileMap() const { return tileMap; }
    GameObject* GetCamera() const { return camera; }
    TransformComponent* GetCameraTransform() const { return cameraTransform; }
    // The selection: SelectObject sets it and the selector's together (null clears both);
    // SetSelectedObject sets only the editor's side.
    GameObject* GetSelectedObject() const { return selectedObject; }
    void SelectObject(GameObject* object);
    void SetSelectedObject(GameObject* object)
    {
        selectedObject = object;
        selectedInWorld = object && GameObjectFactory::InWorld(object);
    }
    GameObject* GetSelector() const { return selector; }
    SelectorBehaviorComponent* GetSelectorBehavior() const;
    const std::vector<GameObject*>& GetTileGrid() const { return tileGrid; }
    const std::vector<GameObject*>& GetPalette() const { return paletteObjects; }
    // What a palette button shows: its entry's image and the region of it that the entry's
    // sprite shows (texture coordinates, v counted from the image's bottom): one tile of a
    // shared tileset, not the whole sheet.
    struct PaletteIcon
    {
        Texture texture;
        glm::vec2 min{0.0f, 0.0f};
        glm::vec2 max{1.0f, 1.0f};
    };
    const std::vector<PaletteIcon>& GetPaletteIcons() const { return paletteIcons; }
    GameObject* GetPaletteChoice() const { return paletteChoice; }
    // Chooses palette entry index as the brush; nothing for an index out of range.
    void ChoosePaletteEntry(int index);
    // Appends a prototype to the palette with its icon: its sprite's image, loaded now through the
    // texture cache (a prototype's own sprite may never have been set up), and its sprite's u/v;
    // "no texture" for a prototype without a sprite.
    void AddToPalette(GameObject* prototype);
    const std::vector<GameObject*>& GetObjectSelectors() const { return objectSelectors; }
    unsigned GetNoTextureIcon() const { return noTextureIcon.GetId(); }
    // The catalogue of the New Component menu: one instance of every component class, sorted by
    // class name (never initialised or updated), and one instance of every effect class.
    GameObject* GetComponentCatalogue() const { return componentBoy.get(); }
    std::vector<ParticleEffect*> GetEffectCatalogue() const;
    // Every image under "ArtAssets", loaded once by Enter, in the order of ListArtImages.
    const std::vector<Texture>& GetArtTextures() const { return artTextures; }
    // The ".png" regular files below folder, depth first: each folder's entries in name order,
    // a sub-folder's images right where the sub-folder stands among them.
    static std::vector<std::string> ListArtImages(const std::string& folder);
    // Shows the message in the modal "Error" (messages of one frame are shown together).
    void ReportError(const std::string& message);
    const std::string& GetError() const { return errorDialog.GetMessage(); }
    // While playing: reports "Stop first" and returns true (a save then would overwrite what
    // stop returns to).
    bool RefuseWhilePlaying();

    // Appends the palette of "Source/Tileset.txt"; a word that is no archetype is skipped and
    // reported (the first TilesetWordsShown by name, then how many more). ReloadTilesetPalette
    // empties the palette first.
    static constexpr size_t TilesetWordsShown = 20;
    void LoadTilesetPalette();
    void ReloadTilesetPalette();
    void BuildTileGrid();
    void LinkGridTiles();
    void HideTileGrid();
    void ShowTileGrid();
    // Handles follow their targets by pointer; a target replaced by the factory (an archetype
    // saved and rebuilt) takes its handle, grid tile and selection with it.
    void AddObjectSelector(GameObject* target);
    void AddObjectSelectors(Level* level);
    void ClearObjectSelectors();
    // Destroys the handle of that target (its first one), if any.
    void RemoveObjectSelector(GameObject* target);

    void ShowMenuBar();
    void ShowToolbar();
    void ShowErrorModal();
    // The browsers and the property viewer.
    void ShowTilesetWindow();
    void ShowFilesWindow();
    void ShowObjectsWindow();
    void ShowPropertyViewer();
    // What those windows keep and share.
    EditorWindows& GetWindows() { return windows; }

    // Toolbar: run writes the level first (what stop goes back to) and refuses to start when
    // that fails; stop reloads that file. Both false when they did nothing.
    bool Run();
    bool Stop();
    // The edited level written to its file; refused while playing.
    SaveResult SaveEditedLevel();
    // Writes the edited level, then loads the named one for editing; nothing happens when the
    // write fails or while playing (the error says why). True when the level is open.
    bool OpenLevel(const std::string& levelName);
    // New Level: the settings of the dialog. Writes the edited level, then the new one, and
    // loads it for editing. A name whose file exists is refused unless replace is set (the
    // dialog asks first). True when the new level is open; otherwise the reason is in
    // GetNewLevelProblem and nothing changed.
    struct NewLevelSettings
    {
        std::string name;
        std::string tilesetPath;
        int mapWidth = 0;
        int mapHeight = 0;
        int tileWidth = 128;
        int tileHeight = 128;
    };
    bool CreateNewLevel(const NewLevelSettings& settings, bool replace);
    const std::string& GetNewLevelProblem() const { return newLevelDialog.GetProblem(); }
    // The New Level dialog asks whether to replace the existing level of the typed name.
    bool IsAskingToReplace() const { return newLevelDialog.IsAskingToReplace(); }
    static bool LevelFileExists(const std::string& levelName);
    // The levels under folder: regular ".json" files, named by their path below it without
    // ".json", sorted.
    static std::vector<std::string> ListLevelNames(const std::string& folder);
    // The menu request of this frame's shortcuts ("Save", "Open Level", "New Level" or empty).
    static std::string ShortcutRequest();
    // Left Control + N with Left Shift up: the Objects window's "Create Object".
    static bool CreateObjectShortcut();
    // A modal popup is open: no shortcut acts and no scene click counts meanwhile.
    static bool ModalOpen();
    // Every editor modal opens centred on the screen and sizes itself to its contents.
    static bool BeginCentredModal(const char* title);
    static const char* const StopFirst;
    const std::string& GetSaveMessage() const { return saveDialog.GetMessage(); }

private:
    // After a level load: level, tile map, handles, selection, grid links and camera again.
    void ReestablishLevel(const std::string& keepSelected);
    void OnObjectReplaced(GameObject* old, GameObject* fresh);
    void DropHandlesOfDestroyedTargets();
    void ShowNewLevelPopup();
    void OpenNewLevelDialog();
    void CloseNewLevelDialog();
    // The steps of Enter.
    void LoadIcons();
    void LoadStartLevel();
    void CreateSelector();
    void BuildComponentCatalogue();
    void BuildEffectCatalogue();
    void StartInObjectMode();
    // The steps of the menu bar: what was asked (menu or shortcut), then the answer.
    std::string ShowMenus();
    void Answer(const std::string& request);
    // The steps of CreateNewLevel.
    std::string NewLevelRefusal(const NewLevelSettings& settings, bool replace) const;
    static SaveResult WriteNewLevel(const NewLevelSettings& settings);
    void AddNewLevelCamera();
    // Loads the named level for editing; false (with the error shown) when it cannot be had,
    // the old level staying.
    bool LoadForEditing(const std::string& levelName);

    // Takes the factory's replaced-object hook for the state's life.
    struct ReplacedHook
    {
        ReplacedHook() = default;
        ReplacedHook(const ReplacedHook&) = delete;
        ReplacedHook& operator=(const ReplacedHook&) = delete;
        ~ReplacedHook();
        int handle = -1;
    };

    Level* level = nullptr;
    GameObject* selectedObject = nullptr;
    // Whether the selection was in the world when chosen: one that has left it since was freed.
    bool selectedInWorld = false;
    bool tilesetMode = false;
    bool playMode = false;
    std::vector<GameObject*> objectSelectors;
    TileMap* tileMap = nullptr;
    GameObject* selector = nullptr;
    GameObject* camera = nullptr;
    TransformComponent* cameraTransform = nullptr;
    std::vector<GameObject*> paletteObjects;
    std::vector<PaletteIcon> paletteIcons;
    std::vector<GameObject*> tileGrid;
    GameObject* paletteChoice = nullptr;
    bool uiVisible = true;
    Mode mode = Mode::Objects;
    ErrorDialog errorDialog;
    SaveConfirmDialog saveDialog;
    OpenLevelDialog openLevelDialog;
    Texture runIcon, stopIcon, mapButtonIcon, objectButtonIcon, wallButtonIcon, noTextureIcon;
    // While it is open, its scratch map is tileMap.
    NewLevelDialog newLevelDialog;
    ReplacedHook replacedHook;
    std::vector<Texture> artTextures;
    // Run remembers the levels listed then: stop releases the ones a played level switched to.
    std::vector<Level*> levelsAtRun;
    struct ObjectDeleter { void operator()(GameObject* object) const; };
    std::unique_ptr<GameObject, ObjectDeleter> componentBoy;
    std::vector<std::shared_ptr<ParticleEffect>> effectList;
    EditorWindows windows;
};
