/*
 * Runs the level editor as a game state: it loads a level, holds it still and switches between
 * object, tileset and play mode. Enter builds the editor's own objects and catalogues, then Update
 * draws the windows each frame and acts on the requests they return. SetMode applies one row of
 * SettingsFor to the level, grid, handles, collisions and camera. Run saves the level to its file
 * and Stop loads it again, so that file is what undoes a run. The level, tile map and camera
 * pointers are borrowed, and ReestablishLevel renews them after a load.
 */
#include "editor/GSCreateLevel.h"

#include "behaviors/CameraBehaviorComponent.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "editor/LevelEditorObjectSelectorBehavior.h"
#include "editor/SelectorBehaviorComponent.h"
#include "editor/TypedNames.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightManager.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/DebugLines.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "levels/LevelServices.h"
#include "levels/TileMap.h"
#include "particles/EmitterComponent.h"
#include "particles/ParticleEffect.h"
#include "physics/CollisionUpdate.h"
#include "serialization/ArchetypeFile.h"
#include "ui/FadeBehaviorComponent.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <rttr/type>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

namespace
{
// The id passes through a pointer-sized integer first, because on 64-bit platforms it is narrower
// than the handle ImGui takes.
ImTextureID TextureId(unsigned id)
{
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
}

// Null both for a missing tile and for a tile without the behavior, so callers need a single test.
// HandleBehavior does the same for handles.
MapEditorTileBehavior* TileBehavior(GameObject* tile)
{
    return tile ? tile->Get<MapEditorTileBehavior>() : nullptr;
}

LevelEditorObjectSelectorBehavior* HandleBehavior(GameObject* handle)
{
    return handle ? handle->Get<LevelEditorObjectSelectorBehavior>() : nullptr;
}
}

// Each row follows the order of the column heading below. Handles exist in both editing modes and
// are gone while playing; collisions run only while playing. A value outside the cases gets the
// Objects row.
GSCreateLevel::ModeSettings GSCreateLevel::SettingsFor(Mode mode)
{
    //        tileset play   objects tiles  grid   select handles collide free camera
    switch (mode)
    {
    case Mode::Tileset:
        return {true, false, false, true, true, false, true, false, true};
    case Mode::Playing:
        return {false, true, true, false, false, false, false, true, false};
    case Mode::Objects:
    default:
        return {false, false, false, false, false, true, true, false, true};
    }
}

// Objects and Files share the left 500 pixels: with h = 1080, Objects spans y 50 to 580 and Files
// 580 to 1080. The property viewer takes the right 500 pixels, so with w = 1920 it starts at x =
// 1420.
GSCreateLevel::Rect GSCreateLevel::WindowRect(Window window, float w, float h)
{
    switch (window)
    {
    case Window::Toolbar: return {0.0f, 19.0f, w, 31.0f};
    case Window::Objects: return {0.0f, 50.0f, 500.0f, h - 550.0f};
    case Window::Files: return {0.0f, h - 500.0f, 500.0f, 500.0f};
    case Window::Tileset: return {0.0f, 50.0f, 500.0f, h - 250.0f};
    case Window::PropertyViewer:
    default: return {w - 500.0f, 50.0f, 500.0f, h - 50.0f};
    }
}

// Turns a cell index, counted row by row from the top left, into a position measured from the
// screen's middle with y upwards. At 1920 x 1080, index 0 gives (-694, 355), the next column is at
// x = -617 and the next row at y = 278.
glm::vec2 GSCreateLevel::GridTilePosition(int index, float w, float h)
{
    const int row = index / GridColumns;
    const int column = index % GridColumns;
    return {228.0f - w * 0.5f + 38.0f + 77.0f * column, h * 0.5f - 147.0f - 38.0f - 77.0f * row};
}

// Words are separated by any whitespace, so one line may hold several names. A file that cannot be
// opened gives an empty list. Repeated words are kept, in file order.
std::vector<std::string> GSCreateLevel::ReadTilesetNames(const std::string& path)
{
    std::vector<std::string> names;
    std::ifstream file(path);
    std::string word;
    while (file >> word)
        names.push_back(word);
    return names;
}

// The dialog's own maximum is added to the general rule for map sides, so a side must pass both.
// The tile sides below are handled the same way.
bool GSCreateLevel::IsAcceptedNewMapSide(long long tiles)
{
    return IsAcceptedMapSide(tiles) && tiles <= NewLevelMaxMapSide;
}

bool GSCreateLevel::IsAcceptedNewTileSide(long long pixels)
{
    return IsAcceptedTileSide(pixels) && pixels <= NewLevelMaxTileSide;
}

// The message tells the first rule broken. Length is tested before the characters, so a name
// quoted in the last message is at most MaxNameLength long. The length counts bytes: a character
// of two UTF-8 bytes counts as two.
std::string GSCreateLevel::NameProblem(const std::string& name)
{
    if (name.empty())
        return "Enter a name.";
    if (name.size() > MaxNameLength)
        return "A name has at most " + std::to_string(MaxNameLength) + " characters; this one has " +
               std::to_string(name.size()) + ".";
    if (!IsValidArchetypeName(name))
        return "\"" + name + "\" is no name: letters, digits, space, '_' and '-' only, with '/' between the parts "
               "of a sub-folder.";
    return std::string();
}

// Walks the folder depth first, with each folder's entries sorted by path. A sub-folder's images
// therefore stand where the folder itself would: "a/x.png" comes before "b.png". A folder that
// cannot be opened adds nothing, and the extension must be exactly ".png".
std::vector<std::string> GSCreateLevel::ListArtImages(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> images;
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries)
    {
        std::error_code kind;
        if (fs::is_directory(entry, kind))
        {
            std::vector<std::string> inner = ListArtImages(entry.string());
            images.insert(images.end(), inner.begin(), inner.end());
        }
        else if (fs::is_regular_file(entry, kind) && entry.extension() == ".png")
        {
            // The generic form has forward slashes on every platform, so the listed paths read the
            // same on Windows.
            images.push_back(entry.generic_string());
        }
    }
    return images;
}

GSCreateLevel::GSCreateLevel()
{
    name = "GSCreateLevel";
}

// The editor's own objects (the selector, the handles and the grid tiles) go with it, each
// once. The edited level stays: the level manager owns it as the current level and frees it.
// An object that is no longer in the world list was freed already (the world released before
// the state) and is not touched; nothing else of the world is. (An open New Level dialog takes
// its scratch map along.)
GSCreateLevel::~GSCreateLevel()
{
    std::vector<GameObject*> own = objectSelectors;
    own.insert(own.end(), tileGrid.begin(), tileGrid.end());
    own.push_back(selector);
    for (GameObject* object : own)
    {
        if (object && GameObjectFactory::InWorld(object))
            GameObjectFactory::DestroyObject(object);
    }
}

// A negative handle means that nothing was registered. The hook's function captures the editor's
// this pointer, so it must be taken out when the editor goes, or a later replacement would call
// into a destroyed object.
GSCreateLevel::ReplacedHook::~ReplacedHook()
{
    if (handle >= 0)
        GameObjectFactory::RemoveObjectReplacedHook(handle);
}

// Defined here, where GameObject is a complete type: delete needs the full class to run its
// destructor.
void GSCreateLevel::ObjectDeleter::operator()(GameObject* object) const
{
    delete object;
}

// The pointers are borrowed from the shared pointers in effectList and are good only as long as
// that list holds the effects.
std::vector<ParticleEffect*> GSCreateLevel::GetEffectCatalogue() const
{
    std::vector<ParticleEffect*> effects;
    for (const auto& effect : effectList)
        effects.push_back(effect.get());
    return effects;
}

// Goes two ways: the dialog shows the text when ShowErrorModal next draws it, and the log keeps it
// after the designer has answered the dialog.
void GSCreateLevel::ReportError(const std::string& message)
{
    errorDialog.Add(message);
    PrintLine("Level editor: " + message);
}

// True means refused, with the reason already reported. Callers put it last in their conditions,
// so the message comes only when the action was really asked for.
bool GSCreateLevel::RefuseWhilePlaying()
{
    if (!playMode)
        return false;
    ReportError(StopFirst);
    return true;
}

SelectorBehaviorComponent* GSCreateLevel::GetSelectorBehavior() const
{
    return selector ? selector->Get<SelectorBehaviorComponent>() : nullptr;
}

// Sets the editor's selection and the selector's together. FollowSelector in the Objects window
// takes a difference between the two as a pick in the scene, so clearing only the editor's side
// would bring the old object back.
void GSCreateLevel::SelectObject(GameObject* object)
{
    SetSelectedObject(object);
    if (SelectorBehaviorComponent* behavior = GetSelectorBehavior())
        behavior->SetSelected(object);
}

// Moves each pointer the editor keeps from the old object to the fresh one: handle targets, grid
// links and both selections. The old pointer is only compared, not read. The editor's selection
// and the selector's are tested separately because each may hold the old object without the other.
void GSCreateLevel::OnObjectReplaced(GameObject* old, GameObject* fresh)
{
    for (GameObject* handle : objectSelectors)
        if (LevelEditorObjectSelectorBehavior* behavior = HandleBehavior(handle))
            if (behavior->GetTarget() == old)
                behavior->SetTarget(fresh);
    for (GameObject* tile : tileGrid)
        if (MapEditorTileBehavior* behavior = TileBehavior(tile))
            if (behavior->GetPlacedObject() == old)
                behavior->SetPlacedObject(fresh);
    if (selectedObject == old)
        SetSelectedObject(fresh);
    if (SelectorBehaviorComponent* behavior = GetSelectorBehavior())
        if (behavior->GetSelected() == old)
            behavior->SetSelected(fresh);
}

void GSCreateLevel::Enter()
{
    // The negative handle doubles as the "not registered yet" mark, so entering the state again
    // adds no second hook.
    if (replacedHook.handle < 0)
        replacedHook.handle = GameObjectFactory::AddObjectReplacedHook(
            [this](GameObject* old, GameObject* fresh) { OnObjectReplaced(old, fresh); });
    // Icons come first, because StartInObjectMode fills the palette below and an entry without a
    // sprite takes noTextureIcon as its picture.
    LoadIcons();
    LoadStartLevel();

    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 0.0f;
    style.FrameBorderSize = 0.0f;

    CreateSelector();
    if (level)
        AddObjectSelectors(level);
    // The components must be built before the effects: the effects are made on the emitter found
    // among these components.
    BuildComponentCatalogue();
    BuildEffectCatalogue();
    std::sort(componentBoy->GetComponents().begin(), componentBoy->GetComponents().end(),
              [](const Component* a, const Component* b) { return a->GetComponentName() < b->GetComponentName(); });

    for (const std::string& path : ListArtImages("ArtAssets"))
        artTextures.emplace_back(path, true);
    windows.debugLines = std::make_unique<DebugLines>();
    StartInObjectMode();
}

void GSCreateLevel::LoadIcons()
{
    // The icons come through the texture cache, flipped as every image of the game.
    runIcon = Texture("ArtAssets/UI_LevelEditor/run.png", true);
    stopIcon = Texture("ArtAssets/UI_LevelEditor/stop.png", true);
    mapButtonIcon = Texture("ArtAssets/UI_LevelEditor/mapButton.png", true);
    objectButtonIcon = Texture("ArtAssets/UI_LevelEditor/objectButton.png", true);
    wallButtonIcon = Texture("ArtAssets/UI_LevelEditor/wallButton.png", true);
    noTextureIcon = Texture("ArtAssets/UI_LevelEditor/UI_noTexture.png", true);
}

void GSCreateLevel::LoadStartLevel()
{
    try
    {
        // The level has to be in place when this returns, since Enter goes on to make handles for
        // its objects and to look up its camera and tile map.
        level = LoadLevelNow("ParticleTest");
    }
    catch (const std::exception& error)
    {
        // Without the level the editor starts on nothing: only the menus work.
        level = nullptr;
        ReportError(std::string("ParticleTest: ") + error.what());
    }

    // Loading the level now called off a level switch the game may have been fading out for:
    // its fade-in would never come, and the edited level would stay behind a black screen.
    if (GameObject* fade = GameObjectFactory::FindObject("Fade"))
        if (auto* behavior = fade->Get<FadeBehaviorComponent>())
            behavior->StartFadeIn(0.05f);
}

void GSCreateLevel::CreateSelector()
{
    try
    {
        selector = GameObjectFactory::CreateObject("Selector", true, false);
        // A null result is turned into an exception so that both kinds of failure end in the one
        // message below. The selector is null afterwards, which is why its users test it first.
        if (!selector)
            throw std::runtime_error("Archetype not found");
        selector->SetName("LevelEditorSelector");
    }
    catch (const std::exception& error)
    {
        selector = nullptr;
        ReportError(std::string("Selector: ") + error.what() + "; the editor runs without its selector.");
    }
}

// The catalogue of components: one of every class, built, never initialised, never shown. What
// a constructor registers in the engine (a light, a sprite) is taken out again.
void GSCreateLevel::BuildComponentCatalogue()
{
    componentBoy.reset(GameObjectFactory::NewObject("ComponentBoy", true));
    for (const rttr::type& type : rttr::type::get<Component>().get_derived_classes())
    {
        try
        {
            // A class that rttr cannot construct from a single GameObject pointer gives an invalid
            // variant and is left out of the catalogue. One that throws is logged, and the loop
            // goes on with the next class.
            rttr::variant made = type.create({componentBoy.get()});
            bool ok = made.is_valid() && made.can_convert<Component*>();
            Component* component = ok ? made.convert<Component*>(&ok) : nullptr;
            // The component goes straight into the list, not through AddComponent, so no siblings
            // are resolved and each derived class is added once, by its own turn in the loop.
            if (ok && component)
                componentBoy->GetComponents().push_back(component);
        }
        catch (const std::exception& error)
        {
            ErrorTrace.Text(2, "Component catalogue: " + std::string(type.get_name()) + ": " + error.what());
        }
    }
    if (auto* light = componentBoy->Get<LightSourceComponent>())
        LightManager::RemoveLightById(light->GetLightId());
    if (auto* sprite = componentBoy->Get<SpriteComponent>())
        GraphicsEngine::RemoveSpriteById(sprite->GetSpriteId());
}

// One of every effect class, made on the catalogue's emitter.
void GSCreateLevel::BuildEffectCatalogue()
{
    // Without an emitter in the catalogue there is nothing to build the effects on, and the effect
    // list stays as it is.
    auto* emitter = componentBoy->Get<EmitterComponent>();
    if (!emitter)
        return;
    for (const rttr::type& type : rttr::type::get<ParticleEffect>().get_derived_classes())
    {
        rttr::variant made = type.create({emitter});
        // Stays false when nothing was created, so that only an effect that really converted to a
        // shared pointer is kept. The list then shares its ownership.
        bool ok = false;
        std::shared_ptr<ParticleEffect> effect =
            made.is_valid() ? made.convert<std::shared_ptr<ParticleEffect>>(&ok) : nullptr;
        if (ok && effect)
            effectList.push_back(effect);
    }
}

// The level stands still under the editor: objects and tiles stopped, no collisions, the camera
// free; the grid is built (hidden until tileset mode) with the palette's first entry as brush.
void GSCreateLevel::StartInObjectMode()
{
    tilesetMode = false;
    playMode = false;
    tileMap = level ? level->GetTileMap() : nullptr;
    if (tileMap)
    {
        tileMap->ResetTileDepth();
        tileMap->SetTilesRunning(false);
    }
    if (level)
        SetCurrentLevelRunning(false);
    if (selector)
        selector->SetActive(true);
    CollisionUpdate::SetEnabled(false);
    camera = level ? GameObjectFactory::FindObject("CameraMain") : nullptr;
    cameraTransform = camera ? camera->Get<TransformComponent>() : nullptr;
    // Set after the level was stopped, so that the camera keeps running while the rest stands
    // still.
    if (camera)
        camera->SetRunning(true);
    CameraBehaviorComponent::SetFreeCamera(true);

    LoadTilesetPalette();
    // Needs the palette loaded just before. With an empty palette there is no choice, and the
    // brush is left unset below.
    paletteChoice = paletteObjects.empty() ? nullptr : paletteObjects.front();
    BuildTileGrid();
    if (paletteChoice)
        SetBrush(paletteChoice->GetArchetypeName());
    // Besides hiding the tiles this takes back the links to level objects that BuildTileGrid has
    // just made; ShowTileGrid makes them again.
    HideTileGrid();
    mode = Mode::Objects;
    PrintLine(level ? "Level editor: editing " + level->GetName() : std::string("Level editor: no level"));
}

// Applies one SettingsFor row to everything that depends on the mode. It neither saves nor loads
// the level: Run must have saved before calling it, and Stop must have loaded and reestablished
// the level before, or the settings would land on the old one.
void GSCreateLevel::SetMode(Mode next)
{
    const ModeSettings settings = SettingsFor(next);
    mode = next;
    tilesetMode = settings.tilesetMode;
    playMode = settings.playMode;
    if (level)
        SetCurrentLevelRunning(settings.levelRunning);
    if (tileMap)
        tileMap->SetTilesRunning(settings.tilesRunning);
    if (settings.gridShown)
        ShowTileGrid();
    else
        HideTileGrid();
    if (selector)
        selector->SetActive(settings.selectorActive);
    // Handles are made only when there are none, so going between object and tileset mode keeps
    // the existing ones. Entering play clears them, and Stop gets new ones through
    // ReestablishLevel.
    if (!settings.handlesPresent)
        ClearObjectSelectors();
    else if (objectSelectors.empty() && level)
        AddObjectSelectors(level);
    CollisionUpdate::SetEnabled(settings.collision);
    if (GameObject* last = GameObjectFactory::FindLastObject("CameraMain"))
        last->SetActive(true);
    CameraBehaviorComponent::SetFreeCamera(settings.freeCamera);
    PrintLine(next == Mode::Tileset ? "Level editor: tileset mode"
                                    : next == Mode::Playing ? "Level editor: playing" : "Level editor: object mode");
}

// paletteObjects and paletteIcons grow together, so index i means the same entry in both. The
// Tileset window draws the icons and hands the index back to ChoosePaletteEntry, so an entry must
// not be added to one list alone.
void GSCreateLevel::AddToPalette(GameObject* prototype)
{
    if (!prototype)
        return;
    paletteObjects.push_back(prototype);
    PaletteIcon icon;
    if (SpriteComponent* sprite = prototype->Get<SpriteComponent>())
    {
        icon.texture = Texture(sprite->GetSpritePath(), true);
        // The region is kept along with the image, so that entries cut from one sprite sheet each
        // show their own part of it.
        icon.min = sprite->u;
        icon.max = sprite->v;
    }
    else
    {
        icon.texture = noTextureIcon;
    }
    paletteIcons.push_back(icon);
}

// An index outside the palette is ignored and leaves the choice and the brush as they were. The
// brush is given as an archetype name, not as an object.
void GSCreateLevel::ChoosePaletteEntry(int index)
{
    if (index < 0 || index >= static_cast<int>(paletteObjects.size()))
        return;
    paletteChoice = paletteObjects[static_cast<size_t>(index)];
    SetBrush(paletteChoice->GetArchetypeName());
}

void GSCreateLevel::LoadTilesetPalette()
{
    // Each name is looked up once however often it stands in the file, and only its archetype is
    // read: no object is made for it. A long file thus costs a lookup per word.
    std::unordered_map<std::string, GameObject*> known;
    std::vector<std::string> refused;
    size_t refusedCount = 0;
    for (const std::string& word : ReadTilesetNames("Source/Tileset.txt"))
    {
        auto found = known.find(word);
        if (found == known.end())
        {
            GameObject* prototype = nullptr;
            // The name is checked before it is looked up, so a malformed word reaches neither the
            // prototypes nor the disk. A prototype already in memory is preferred to reading the
            // file.
            if (IsValidArchetypeName(word))
            {
                prototype = GameObjectFactory::FindPrototype(word);
                // A name without a file is not handed on to the factory, which would report
                // every one of them.
                if (!prototype && TypedNames::ArchetypeTaken(word))
                    prototype = GameObjectFactory::LoadPrototype(word);
            }
            // A failed word is remembered too, with a null pointer, so its repetitions cost no
            // further look at the disk.
            found = known.emplace(word, prototype).first;
        }
        if (found->second)
        {
            // A word that stands twice in the file gets two palette entries, both with the same
            // prototype.
            AddToPalette(found->second);
            continue;
        }
        // One bad word costs its own entry only; the message names the first few.
        ++refusedCount;
        if (refused.size() < TilesetWordsShown)
            refused.push_back(word);
    }
    for (const std::string& word : refused)
        ReportError("Source/Tileset.txt: \"" + word + "\": Tile object not found");
    // Repeated bad words are counted each time. With TilesetWordsShown at 3 and five bad words,
    // three messages name a word and this one reports 2 more.
    if (refusedCount > refused.size())
        ReportError("Source/Tileset.txt: " + std::to_string(refusedCount - refused.size()) +
                    " more words that are no archetypes");
}

// Fills both lists anew and keeps the choice when the same prototype is still among them. The old
// choice is only compared by pointer; if it is gone, the first entry takes its place, or null when
// the palette is empty.
void GSCreateLevel::ReloadTilesetPalette()
{
    paletteObjects.clear();
    paletteIcons.clear();
    LoadTilesetPalette();
    if (std::find(paletteObjects.begin(), paletteObjects.end(), paletteChoice) == paletteObjects.end())
        paletteChoice = paletteObjects.empty() ? nullptr : paletteObjects.front();
}

void GSCreateLevel::BuildTileGrid()
{
    try
    {
        for (int index = 0; index < GridRows * GridColumns; ++index)
        {
            GameObject* tile = GameObjectFactory::CreateObject("MapEditorTile", true, false);
            if (!tile)
                throw std::runtime_error("Archetype not found");
            if (TransformComponent* transform = tile->Get<TransformComponent>())
                transform->SetTranslation(GridTilePosition(index, ScreenWidth, ScreenHeight));
            // The index serves as position, tile number and place in tileGrid at once.
            // LinkGridTiles relies on this when it finds an object's cell by its tile number.
            tile->SetTile(index);
            tileGrid.push_back(tile);
        }
    }
    catch (const std::exception& error)
    {
        // The loop ends at the first failure and the tiles made before it stay, so tileGrid may be
        // shorter than the full grid. Code that indexes it must check its size.
        ReportError(std::string("MapEditorTile: ") + error.what() + "; the editor runs without its tile grid.");
    }
    LinkGridTiles();
}

// Tells each grid cell which level object stands on it. Objects without a cell have a negative
// tile number and are passed over. If two objects name the same cell, the later one in the level's
// list wins.
void GSCreateLevel::LinkGridTiles()
{
    if (!level)
        return;
    for (GameObject* object : level->GetObjects())
    {
        const int index = object ? object->GetTile() : -1;
        // An object marked for destruction is skipped, so a cell does not get a pointer that is
        // about to become invalid.
        if (index < 0 || index >= static_cast<int>(tileGrid.size()) || object->IsMarkedForDestroy())
            continue;
        if (MapEditorTileBehavior* behavior = TileBehavior(tileGrid[static_cast<size_t>(index)]))
            behavior->SetPlacedObject(object);
    }
}

// The links are cleared as well as the tiles hidden: objects may be freed or the level replaced
// while the grid is out of use, and a kept pointer would outlive its object.
void GSCreateLevel::HideTileGrid()
{
    for (GameObject* tile : tileGrid)
    {
        tile->SetActive(false);
        if (MapEditorTileBehavior* behavior = TileBehavior(tile))
            behavior->SetPlacedObject(nullptr);
    }
}

// Links are made from the level's current objects each time, since hiding the grid cleared them.
void GSCreateLevel::ShowTileGrid()
{
    for (GameObject* tile : tileGrid)
        tile->SetActive(true);
    LinkGridTiles();
}

void GSCreateLevel::AddObjectSelector(GameObject* target)
{
    if (!target)
        return;
    GameObject* handle = nullptr;
    try
    {
        handle = GameObjectFactory::CreateObject("LevelEditorObjectSelector", false, false);
        if (!handle)
            throw std::runtime_error("Archetype not found");
        // The name is for reading only. Handles are found again by their target pointer, because
        // two targets may have the same name.
        handle->SetName("ObjectSelector" + target->GetName());
        if (LevelEditorObjectSelectorBehavior* behavior = HandleBehavior(handle))
            behavior->SetTarget(target);
    }
    catch (const std::exception& error)
    {
        // An exception after the creation leaves a half-made handle that is in no list yet, so it
        // has to be destroyed here.
        if (handle)
            GameObjectFactory::DestroyObject(handle);
        handle = nullptr;
        // Told once per load of handles, not once per object.
        if (errorDialog.GetMessage().find("LevelEditorObjectSelector: ") == std::string::npos)
            ReportError(std::string("LevelEditorObjectSelector: ") + error.what() +
                        "; the editor runs without object handles.");
    }
    if (handle)
        objectSelectors.push_back(handle);
}

void GSCreateLevel::AddObjectSelectors(Level* edited)
{
    if (!edited)
        return;
    // The list is copied, so that the walk holds even if making a handle should change the level's
    // own list.
    const std::vector<GameObject*> objects = edited->GetObjects();
    // The emitters' pooled particles are the level's too, but they are their emitters' to place:
    // a handle each would only bury the objects under a heap of boxes.
    const std::vector<GameObject*> particles = LevelServices::ParticlesOfAll(objects);
    // Only free-standing objects with a sprite get a handle. A tile number other than -1 means the
    // object belongs to a grid cell and is edited through the grid instead.
    for (GameObject* object : objects)
        if (object && object->GetTile() == -1 && object->GetComponent(SpriteComponent::ClassName) &&
            std::find(particles.begin(), particles.end(), object) == particles.end())
            AddObjectSelector(object);
}

void GSCreateLevel::ClearObjectSelectors()
{
    // Handles share names with nothing else but may share them with each other: go by pointer.
    for (GameObject* handle : objectSelectors)
        GameObjectFactory::DestroyObject(handle);
    objectSelectors.clear();
}

// Removes the first handle aimed at the target, and returns at once because erase makes the
// iterator invalid. The target is compared by address only. Nothing happens when it has no handle.
void GSCreateLevel::RemoveObjectSelector(GameObject* target)
{
    for (auto it = objectSelectors.begin(); it != objectSelectors.end(); ++it)
    {
        LevelEditorObjectSelectorBehavior* behavior = HandleBehavior(*it);
        if (behavior && behavior->GetTarget() == target)
        {
            GameObjectFactory::DestroyObject(*it);
            objectSelectors.erase(it);
            return;
        }
    }
}

// Must run while a marked target can still be read, that is, before it is freed; Update therefore
// calls it every frame. A handle without a target stays.
void GSCreateLevel::DropHandlesOfDestroyedTargets()
{
    for (auto it = objectSelectors.begin(); it != objectSelectors.end();)
    {
        LevelEditorObjectSelectorBehavior* behavior = HandleBehavior(*it);
        GameObject* target = behavior ? behavior->GetTarget() : nullptr;
        if (target && target->IsMarkedForDestroy())
        {
            GameObjectFactory::DestroyObject(*it);
            // erase returns the element after the removed one, so the iterator is advanced only in
            // the other branch; doing both would skip a handle.
            it = objectSelectors.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

// Draws a popup that ImGui::OpenPopup has opened with the same title in the same ID scope. On true
// the caller must end with EndPopup, on false it must not. The position is set only when the popup
// appears, with its centre on the viewport's centre.
bool GSCreateLevel::BeginCentredModal(const char* title)
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    return ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize);
}

bool GSCreateLevel::ModalOpen()
{
    // The context is tested first because ImGui's popup query reads the current context and would
    // fail without one.
    return ImGui::GetCurrentContext() && ImGui::GetTopMostPopupModal();
}

const char* const GSCreateLevel::StopFirst = "Stop first: the level is being played.";

std::string GSCreateLevel::ShortcutRequest()
{
    // No shortcut acts while a modal is open: it would open a second one over the first.
    if (ModalOpen())
        return std::string();
    std::string request;
    if (IsKeyComboTriggered(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_S))
        request = "Save";
    if (IsKeyComboTriggered(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_O))
        request = "Open Level";
    // Tested last, so it wins if several shortcuts fire in the same frame. Left Shift tells it
    // from CreateObjectShortcut, which uses the same two keys and wants Shift up.
    if (IsKeyDown(GLFW_KEY_LEFT_SHIFT) && IsKeyComboTriggered(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_N))
        request = "New Level";
    return request;
}

bool GSCreateLevel::CreateObjectShortcut()
{
    // Left Shift held makes it the New Level shortcut: one key press opens one dialog.
    return !ModalOpen() && !IsKeyDown(GLFW_KEY_LEFT_SHIFT) &&
           IsKeyComboTriggered(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_N);
}

// Failures come back as a result with saved false and a message; standard exceptions are turned
// into one too. Saving is refused while playing because it would overwrite the very file that Stop
// goes back to.
SaveResult GSCreateLevel::SaveEditedLevel()
{
    if (playMode)
        return {false, StopFirst};
    if (!level)
        return {false, "There is no level to save."};
    try
    {
        return SaveLevel(level);
    }
    catch (const std::exception& error)
    {
        return {false, error.what()};
    }
}

std::vector<std::string> GSCreateLevel::ListLevelNames(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, error), end;
    for (; !error && walk != end; walk.increment(error))
    {
        if (!walk->is_regular_file(error) || walk->path().extension() != ".json")
            continue;
        // The name is the path below the folder without its five-character ending:
        // "World/One.json" becomes "World/One", with forward slashes on every platform.
        std::string name = walk->path().lexically_relative(folder).generic_string();
        names.push_back(name.substr(0, name.size() - 5));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool GSCreateLevel::LevelFileExists(const std::string& levelName)
{
    std::error_code error;
    return std::filesystem::exists(LevelFilePath(levelName), error);
}

// Loads a level and puts the editor into object mode on it, still and without collisions. It saves
// nothing: OpenLevel and CreateNewLevel write the edited level before they call it.
bool GSCreateLevel::LoadForEditing(const std::string& levelName)
{
    bool loaded = true;
    try
    {
        LoadLevel(levelName);
    }
    catch (const std::exception& error)
    {
        ReportError(levelName + ": " + error.what());
        loaded = false;
    }
    // A failed read may have taken the old level down already: the editor goes on with what is
    // current, which is nothing then.
    ReestablishLevel(std::string());
    // The mode fields are set directly instead of through SetMode, so what SetMode would have
    // applied for object mode is done by hand in the lines below.
    playMode = false;
    tilesetMode = false;
    mode = Mode::Objects;
    if (level)
        for (GameObject* object : level->GetObjects())
            if (object)
                object->SetRunning(false);
    // Comes after the loop, which stopped the camera along with the level's other objects.
    if (camera)
        camera->SetRunning(true);
    CameraBehaviorComponent::SetFreeCamera(true);
    CollisionUpdate::SetEnabled(false);
    if (selector)
        selector->SetActive(true);
    // Success needs both: the load threw nothing, and the level now current has the name that was
    // asked for.
    return loaded && level && level->GetName() == levelName;
}

bool GSCreateLevel::OpenLevel(const std::string& levelName)
{
    if (RefuseWhilePlaying())
        return false;
    // The edited level is written first; when that fails, opening another would lose it.
    const SaveResult saved = SaveEditedLevel();
    // With no level open SaveEditedLevel also reports a failure, but then there is nothing to lose
    // and opening goes on.
    if (level && !saved.saved)
    {
        ReportError("Not opened, the level could not be saved: " + saved.message);
        return false;
    }
    const bool opened = LoadForEditing(levelName);
    if (opened)
        PrintLine("Level editor: editing " + levelName);
    return opened;
}

// Goes step by step: check the settings, save the edited level, write the new file, load it, add a
// camera. A failure in the first three leaves the edited level open, with the reason in the
// dialog. With replace set, an existing file of that name is no obstacle.
bool GSCreateLevel::CreateNewLevel(const NewLevelSettings& settings, bool replace)
{
    newLevelDialog.ClearProblem();
    const std::string refusal = NewLevelRefusal(settings, replace);
    if (!refusal.empty())
    {
        newLevelDialog.SetProblem(refusal);
        return false;
    }

    // The edited level is written first: the new one takes its place in the editor.
    if (level)
    {
        const SaveResult saved = SaveEditedLevel();
        if (!saved.saved)
        {
            newLevelDialog.SetProblem("The edited level could not be saved: " + saved.message);
            return false;
        }
    }
    const SaveResult written = WriteNewLevel(settings);
    if (!written.saved)
    {
        newLevelDialog.SetProblem("The new level could not be written: " + written.message);
        return false;
    }

    if (!LoadForEditing(settings.name))
    {
        newLevelDialog.SetProblem("The new level was written but could not be opened.");
        return level != nullptr && level->GetName() == settings.name;
    }
    AddNewLevelCamera();
    CameraBehaviorComponent::SetFreeCamera(true);
    PrintLine("Level editor: editing " + settings.name);
    return true;
}

// Why these settings make no new level, empty when they do.
std::string GSCreateLevel::NewLevelRefusal(const NewLevelSettings& settings, bool replace) const
{
    if (playMode)
        return StopFirst;
    const std::string problem = NameProblem(settings.name);
    if (!problem.empty())
        return problem;
    if (!IsAcceptedNewMapSide(settings.mapWidth) || !IsAcceptedNewMapSide(settings.mapHeight))
        return "A map is 0 to " + std::to_string(NewLevelMaxMapSide) + " tiles wide and high.";
    if (!IsAcceptedNewTileSide(settings.tileWidth) || !IsAcceptedNewTileSide(settings.tileHeight))
        return "A tile is 1 to " + std::to_string(NewLevelMaxTileSide) + " pixels wide and high.";
    // Asked last, because the name becomes part of a file path and must have passed NameProblem
    // first.
    if (!replace && LevelFileExists(settings.name))
        return "A level named " + settings.name + " exists already.";
    return std::string();
}

SaveResult GSCreateLevel::WriteNewLevel(const NewLevelSettings& settings)
{
    try
    {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::path(LevelFilePath(settings.name)).parent_path();
        // A name with '/' in it, such as "World/One", may lead into a sub-folder that does not
        // exist yet.
        std::filesystem::create_directories(folder, error);
        // The level built only to write the file (its tiles are world objects) goes at once.
        std::unique_ptr<Level> built(new Level(settings.name, settings.tilesetPath, settings.mapWidth,
                                               settings.mapHeight, settings.tileWidth, settings.tileHeight));
        return SaveLevel(built.get());
    }
    catch (const std::exception& error)
    {
        return SaveResult{false, error.what()};
    }
}

// A new level has no camera of its own yet.
void GSCreateLevel::AddNewLevelCamera()
{
    // Only the level's own objects are searched, so a CameraMain elsewhere in the world does not
    // count.
    if (!level || level->FindObject("CameraMain"))
        return;
    if (GameObject* made = level->CreateObject("CameraMain"))
    {
        // ReestablishLevel ran before this camera existed, so the editor's two camera pointers
        // have to be set here.
        camera = made;
        cameraTransform = made->Get<TransformComponent>();
        made->SetRunning(true);
    }
}

// Any earlier scratch map is let go first. While the dialog is open, tileMap points at the map it
// returns, not at the edited level's.
void GSCreateLevel::OpenNewLevelDialog()
{
    CloseNewLevelDialog();
    tileMap = newLevelDialog.Open();
}

void GSCreateLevel::CloseNewLevelDialog()
{
    // The pointer is moved back to the level's map before Close lets the scratch map go. If it
    // points elsewhere already, as after a new level was loaded, it is left alone.
    if (newLevelDialog.GetScratchMap() && tileMap == newLevelDialog.GetScratchMap())
        tileMap = level ? level->GetTileMap() : nullptr;
    newLevelDialog.Close();
}

void GSCreateLevel::ShowNewLevelPopup()
{
    if (newLevelDialog.Show(*this))
        CloseNewLevelDialog();
}

void GSCreateLevel::ShowMenuBar()
{
    // The request is answered before the dialogs are drawn, so a New Level popup opened by it can
    // appear in the same frame.
    Answer(ShowMenus());
    saveDialog.Show();
    ShowNewLevelPopup();
    openLevelDialog.Show(*this);
}

// This frame's request: a shortcut's, or the File menu's item chosen.
std::string GSCreateLevel::ShowMenus()
{
    // The menu items only return a word. A popup opened inside BeginMenu would belong to that
    // menu's ID scope, and the dialog drawn outside it would not be found open. A chosen item
    // replaces a shortcut's request.
    std::string request = ShortcutRequest();
    if (ImGui::BeginMainMenuBar())
    {
        if (ImGui::BeginMenu("File"))
        {
            if (ImGui::MenuItem("New Level", "CTRL + SHIFT + N"))
                request = "New Level";
            if (ImGui::MenuItem("Open Level", "CTRL + O"))
                request = "Open Level";
            if (ImGui::MenuItem("Save", "CTRL + S"))
                request = "Save";
            ImGui::EndMenu();
        }
        ImGui::EndMainMenuBar();
    }
    return request;
}

// Save needs no test for playing here, since SaveEditedLevel refuses and the popup shows why. The
// two requests that would replace the level are refused through the error dialog instead.
void GSCreateLevel::Answer(const std::string& request)
{
    if (request == "Save")
    {
        // The file is written now; the popup only tells how that went.
        const SaveResult result = SaveEditedLevel();
        saveDialog.Open(result.saved ? "Level successfully saved!" : "Level not saved: " + result.message);
        PrintLine("Level editor: " + saveDialog.GetMessage());
    }
    if (request == "New Level" && !RefuseWhilePlaying())
    {
        OpenNewLevelDialog();
        PrintLine("Level editor: New Level");
        ImGui::OpenPopup("New Level");
    }
    if (request == "Open Level" && !RefuseWhilePlaying())
        openLevelDialog.Open();
}

// Must follow each load: the handles, selection, tile map and camera still refer to the level
// before. The selection to keep is passed by name, because its old pointer means nothing in the
// newly read level. An empty name selects nothing.
void GSCreateLevel::ReestablishLevel(const std::string& keepSelected)
{
    level = GetCurrentLevel();
    ClearObjectSelectors();
    AddObjectSelectors(level);
    SelectObject((level && !keepSelected.empty()) ? level->FindObject(keepSelected) : nullptr);
    tileMap = level ? level->GetTileMap() : nullptr;
    if (tileMap)
        tileMap->SetTilesRunning(false);
    // The grid ends hidden and unlinked whatever the mode was; SetMode links it to the new level's
    // objects when it shows it.
    HideTileGrid();
    ShowTileGrid();
    HideTileGrid();
    camera = level ? GameObjectFactory::FindLastObject("CameraMain") : nullptr;
    cameraTransform = camera ? camera->Get<TransformComponent>() : nullptr;
}

// Works from object mode only. False means that play did not start and the mode is unchanged.
bool GSCreateLevel::Run()
{
    if (playMode || tilesetMode)
        return false;
    // What stop goes back to: without this file the run would lose the edits.
    const SaveResult result = SaveEditedLevel();
    if (!result.saved)
    {
        ReportError("Not run, the level could not be saved: " + result.message);
        return false;
    }
    // Remembers which levels were listed before play, so that Stop can tell them from those
    // entered during it.
    levelsAtRun = ListedLevels();
    SetMode(Mode::Playing);
    return true;
}

bool GSCreateLevel::Stop()
{
    if (!playMode || !level)
        return false;
    // Both names are copied before the load, which frees the objects they come from. The selection
    // is dropped for the same reason and found again by name afterwards.
    const std::string keep = selectedObject ? selectedObject->GetName() : std::string();
    SelectObject(nullptr);
    const std::string name = level->GetName();
    // A level switch while playing leaves the run's level aside (it is no listed level) and
    // lists the ones entered: all of them go, and the run's level is read again from its file.
    if (GetCurrentLevel() != level)
    {
        // Releases what play has added to the list: with A listed at the start and A, B and C now,
        // B and C go and A stays.
        for (Level* entered : ListedLevels())
            if (std::find(levelsAtRun.begin(), levelsAtRun.end(), entered) == levelsAtRun.end())
                ReleaseLevel(entered);
        ReleaseLevel(GetCurrentLevel() == level ? nullptr : GetCurrentLevel());
        // The run's level becomes current again, so that the load below replaces it.
        CurrentLevel = level;
    }
    levelsAtRun.clear();
    try
    {
        LoadLevel(name);
    }
    catch (const std::exception& error)
    {
        // A failed load is reported, and the editor goes on with whatever level is current, as
        // ReestablishLevel asks for it anew.
        ReportError(name + ": " + error.what());
    }
    ReestablishLevel(keep);
    // Comes after ReestablishLevel, so that it is the freshly read level that gets stopped, not
    // the one just played.
    SetMode(Mode::Objects);
    if (camera)
        camera->SetRunning(true);
    return true;
}

void GSCreateLevel::ShowToolbar()
{
    const Rect rect = WindowRect(Window::Toolbar, ScreenWidth, ScreenHeight);
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
    ImGui::Begin("Toolbar", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_AlwaysAutoResize);
    // Each button gets its own id because two icons could share a texture, and ImGui may derive an
    // image button's identity from the texture. The upper and lower v coordinates are swapped
    // since the icons are loaded flipped.
    auto button = [](int id, Texture& icon) {
        ImGui::PushID(id);
        const bool pressed = ImGui::ImageButton(TextureId(icon.GetId()), ImVec2(15, 15), ImVec2(0, 1), ImVec2(1, 0),
                                                -1, ImVec4(0, 0, 0, 0), ImVec4(1, 1, 1, 1));
        ImGui::PopID();
        return pressed;
    };
    if (!tilesetMode)
    {
        // Shown while playing too; tileset mode then would keep what the play changed.
        if (button(1, mapButtonIcon) && !RefuseWhilePlaying())
        {
            // Without a level there is nothing to place tiles in, so the mode stays and the
            // designer is told.
            if (level)
                SetMode(Mode::Tileset);
            else
                ReportError("There is no level: open or create one first.");
        }
    }
    else
    {
        if (button(2, objectButtonIcon))
        {
            SetMode(Mode::Objects);
            SetCurrentLevelActive(true);
        }
        ImGui::SameLine();
        if (button(3, wallButtonIcon))
            SetBrush("Delete Tile");
    }
    // Tested again instead of using one else branch, because a button above may have changed the
    // mode in this very frame.
    if (!tilesetMode)
    {
        // Centres the 15 pixel icon by taking off about half its width: on a screen 1920 wide it
        // starts at x = 953.
        ImGui::SameLine(ScreenWidth * 0.5f - 7.0f);
        if (!playMode)
        {
            if (button(4, runIcon))
                Run();
        }
        else if (button(5, stopIcon))
        {
            Stop();
        }
    }
    ImGui::End();
}

void GSCreateLevel::ShowErrorModal()
{
    errorDialog.Show();
}

void GSCreateLevel::ShowTilesetWindow()
{
    windows.tileset.Show(*this);
}

void GSCreateLevel::ShowFilesWindow()
{
    windows.files.Show(*this);
}

void GSCreateLevel::ShowObjectsWindow()
{
    windows.objects.Show(*this);
}

void GSCreateLevel::ShowPropertyViewer()
{
    windows.properties.Show(*this);
}

// One frame of the editor. Stale pointers are dropped first, then the menu bar may replace the
// level, and only after that are the windows drawn from what is current. F1 hides the windows but
// leaves the menu bar, toolbar and errors.
void GSCreateLevel::Update(float)
{
    if (IsKeyTriggered(GLFW_KEY_F1))
        uiVisible = !uiVisible;
    if (IsKeyTriggered(GLFW_KEY_F3) && tileMap)
        tileMap->ResetTileDepth();

    // A selection freed at the end of the last frame (erased by the brush, its level dropped) has
    // left the world: it is let go before anything reads it. (A preview lives outside the world.)
    if (selectedObject && selectedInWorld && !GameObjectFactory::InWorld(selectedObject))
        SelectObject(nullptr);
    // Comes before the menu bar and the windows, so that they meet no handle whose target is about
    // to be freed.
    DropHandlesOfDestroyedTargets();
    ShowMenuBar();
    // Without a level only the menu bar, the toolbar and the errors are drawn.
    if (uiVisible && level)
    {
        if (tilesetMode)
        {
            ShowTilesetWindow();
        }
        else
        {
            // In this mode the Files and Objects windows are left out and only the property viewer
            // is drawn, until Escape ends it.
            if (GameObjectFactory::SingleObjectMode)
            {
                if (IsKeyTriggered(GLFW_KEY_ESCAPE))
                    GameObjectFactory::SingleObjectMode = false;
            }
            else
            {
                ShowFilesWindow();
                ShowObjectsWindow();
            }
            ShowPropertyViewer();
        }
    }
    else if (GameObjectFactory::SingleObjectMode && IsKeyTriggered(GLFW_KEY_ESCAPE))
    {
        GameObjectFactory::SingleObjectMode = false;
    }
    ShowToolbar();
    ShowErrorModal();

    // A window or the toolbar may have marked the selected object in this frame. It is let go
    // while it can still be read, before the marked objects are freed.
    if (selectedObject && selectedObject->IsMarkedForDestroy())
        SelectObject(nullptr);
}
