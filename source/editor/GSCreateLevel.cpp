#include "editor/GSCreateLevel.h"

#include "behaviors/CameraBehaviorComponent.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "editor/ArtImages.h"
#include "graphics/DebugLines.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "levels/TileMap.h"
#include "physics/CollisionUpdate.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <fstream>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

std::string EditorBrush;

namespace
{
// Until the selector and the handles carry their behaviours, the editor keeps both links.
GameObject* SelectorHeld = nullptr;
std::vector<std::pair<GameObject*, GameObject*>> HandleTargets;
}


void SetBrush(std::string name)
{
    EditorBrush = std::move(name);
}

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

glm::vec2 GSCreateLevel::GridTilePosition(int index, float w, float h)
{
    const int row = index / GridColumns;
    const int column = index % GridColumns;
    return {228.0f - w * 0.5f + 38.0f + 77.0f * column, h * 0.5f - 147.0f - 38.0f - 77.0f * row};
}

std::vector<std::string> GSCreateLevel::ReadTilesetNames(const std::string& path)
{
    std::vector<std::string> names;
    std::ifstream file(path);
    std::string word;
    while (file >> word)
        names.push_back(word);
    return names;
}

GSCreateLevel::GSCreateLevel()
{
    name = "GSCreateLevel";
}

GSCreateLevel::~GSCreateLevel()
{
    delete debugLines;
    if (previewObject)
        GameObjectFactory::DeferDelete(previewObject);
}

void GSCreateLevel::ReportError(const std::string& message)
{
    errorMessage = errorMessage.empty() ? message : errorMessage + "\n" + message;
    errorPending = true;
}

void GSCreateLevel::Enter()
{
    try
    {
        level = LoadLevelNow("ParticleTest");
        AddObjectSelectors(level);
    }
    catch (const std::exception& error)
    {
        level = nullptr;
        ReportError(std::string("ParticleTest: ") + error.what());
    }

    // The icons come through the texture cache, flipped as every image of the game.
    runIcon = Texture("ArtAssets/UI_LevelEditor/run.png", true);
    stopIcon = Texture("ArtAssets/UI_LevelEditor/stop.png", true);
    mapButtonIcon = Texture("ArtAssets/UI_LevelEditor/mapButton.png", true);
    objectButtonIcon = Texture("ArtAssets/UI_LevelEditor/objectButton.png", true);
    wallButtonIcon = Texture("ArtAssets/UI_LevelEditor/wallButton.png", true);
    noTextureIcon = Texture("ArtAssets/UI_LevelEditor/UI_noTexture.png", true);

    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 0.0f;
    style.FrameBorderSize = 0.0f;

    try
    {
        selector = GameObjectFactory::CreateObject("Selector", true, false);
    }
    catch (const std::exception& error)
    {
        selector = nullptr;
        ReportError(std::string("Selector: ") + error.what());
    }
    if (selector)
        selector->SetName("LevelEditorSelector");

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
    camera = GameObjectFactory::FindObject("CameraMain");
    cameraTransform = camera ? camera->Get<TransformComponent>() : nullptr;
    if (camera)
        camera->SetRunning(true);
    CameraBehaviorComponent::SetFreeCamera(true);

    try
    {
        LoadTilesetPalette();
    }
    catch (const std::exception& error)
    {
        ReportError(std::string("Source/Tileset.txt: ") + error.what());
    }
    paletteChoice = paletteObjects.empty() ? nullptr : paletteObjects.front();
    BuildTileGrid();
    if (paletteChoice)
        SetBrush(paletteChoice->GetArchetypeName());
    HideTileGrid();
    mode = Mode::Objects;

    catalogue.Build();
    artTextures = ArtImages::LoadTextures("ArtAssets");
    debugLines = new DebugLines();
    PrintLine(level ? "Level editor: editing " + level->GetName() : std::string("Level editor: no level"));
}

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
    if (!settings.handlesPresent)
        ClearObjectSelectors();
    else if (objectSelectors.empty() && level)
        AddObjectSelectors(level);
    CollisionUpdate::SetEnabled(settings.collision);
    CameraBehaviorComponent::SetFreeCamera(settings.freeCamera);
}

void GSCreateLevel::LoadTilesetPalette()
{
    for (const std::string& word : ReadTilesetNames("Source/Tileset.txt"))
    {
        if (GameObject* probe = GameObjectFactory::CreateObject(word, true, false))
            GameObjectFactory::DestroyObject(probe);
        GameObject* prototype = GameObjectFactory::FindPrototype(word);
        if (!prototype)
            throw std::runtime_error("Tile object not found");
        paletteObjects.push_back(prototype);
        SpriteComponent* sprite = prototype->Get<SpriteComponent>();
        paletteIcons.push_back(sprite ? sprite->GetMesh().GetTextureId() : noTextureIcon.GetId());
    }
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
            tile->SetTile(index);
            tileGrid.push_back(tile);
        }
    }
    catch (const std::exception& error)
    {
        ReportError(std::string("MapEditorTile: ") + error.what());
    }
    LinkGridTiles();
}

void GSCreateLevel::LinkGridTiles()
{
    // Placed objects are linked once the grid tiles carry their painting behaviour.
}

void GSCreateLevel::HideTileGrid()
{
    for (GameObject* tile : tileGrid)
        tile->SetActive(false);
}

void GSCreateLevel::ShowTileGrid()
{
    for (GameObject* tile : tileGrid)
        tile->SetActive(true);
    LinkGridTiles();
}

void GSCreateLevel::AddObjectSelector(GameObject* target)
{
    GameObject* handle = nullptr;
    try
    {
        handle = GameObjectFactory::CreateObject("LevelEditorObjectSelector", false, false);
    }
    catch (const std::exception& error)
    {
        ReportError(std::string("LevelEditorObjectSelector: ") + error.what());
    }
    if (!handle)
        return;
    handle->SetName("ObjectSelector" + target->GetName());
    HandleTargets.emplace_back(handle, target);
    objectSelectors.push_back(handle);
}

void GSCreateLevel::AddObjectSelectors(Level* edited)
{
    if (!edited)
        return;
    for (GameObject* object : edited->GetObjects())
        if (object->GetTile() == -1 && object->GetComponent("SpriteComponent"))
            AddObjectSelector(object);
}

void GSCreateLevel::ClearObjectSelectors()
{
    // Handles share names with nothing else but may share them with each other: go by pointer.
    for (GameObject* handle : objectSelectors)
        GameObjectFactory::DestroyObject(handle);
    objectSelectors.clear();
}

namespace
{
// Every modal opens centred on the screen and sizes itself to its contents.
bool BeginCentredModal(const char* title)
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    return ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize);
}
}

const char* const GSCreateLevel::StopFirst = "Stop first: the level is being played.";

std::string GSCreateLevel::ShortcutRequest()
{
    // No shortcut acts while a modal is open: it would open a second one over the first.
    if (ImGui::GetCurrentContext() && ImGui::GetTopMostPopupModal())
        return std::string();
    std::string request;
    if (IsKeyComboTriggered(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_S))
        request = "Save";
    if (IsKeyComboTriggered(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_O))
        request = "Open Level";
    if (IsKeyDown(GLFW_KEY_LEFT_SHIFT) && IsKeyComboTriggered(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_N))
        request = "New Level";
    return request;
}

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
        std::string name = walk->path().lexically_relative(folder).generic_string();
        names.push_back(name.substr(0, name.size() - 5));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool GSCreateLevel::OpenLevel(const std::string& levelName)
{
    if (playMode)
    {
        ReportError(StopFirst);
        return false;
    }
    // The edited level is written first; when that fails, opening another would lose it.
    const SaveResult saved = SaveEditedLevel();
    if (level && !saved.saved)
    {
        ReportError("Not opened, the level could not be saved: " + saved.message);
        return false;
    }
    try
    {
        LoadLevel(levelName);
    }
    catch (const std::exception& error)
    {
        ReportError(levelName + ": " + error.what());
    }
    ReestablishLevel(std::string());
    playMode = false;
    mode = Mode::Objects;
    tilesetMode = false;
    if (level)
        for (GameObject* object : level->GetObjects())
            object->SetRunning(false);
    if (camera)
        camera->SetRunning(true);
    return level && level->GetName() == levelName;
}

void GSCreateLevel::ShowMenuBar()
{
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

    if (request == "Save")
    {
        // The file is written now; the popup only tells how that went.
        const SaveResult result = SaveEditedLevel();
        saveMessage = result.saved ? "Level successfully saved!" : "Level not saved: " + result.message;
        ImGui::OpenPopup("Confirm Save");
    }

    if (request == "Open Level")
    {
        levelNames = ListLevelNames("Levels");
        ImGui::OpenPopup("Open Level");
    }
    if (BeginCentredModal("Open Level"))
    {
        std::string chosen;
        for (const std::string& levelName : levelNames)
            if (ImGui::Selectable(levelName.c_str()))
                chosen = levelName;
        if (!chosen.empty())
        {
            ImGui::CloseCurrentPopup();
            OpenLevel(chosen);
        }
        if (ImGui::Button("Cancel"))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }

    if (BeginCentredModal("Confirm Save"))
    {
        ImGui::TextUnformatted(saveMessage.c_str());
        if (ImGui::Button("Close", ImVec2(120, 0)))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

void GSCreateLevel::ReestablishLevel(const std::string& keepSelected)
{
    level = GetCurrentLevel();
    ClearObjectSelectors();
    AddObjectSelectors(level);
    selectedObject = (level && !keepSelected.empty()) ? level->FindObject(keepSelected) : nullptr;
    tileMap = level ? level->GetTileMap() : nullptr;
    if (tileMap)
        tileMap->SetTilesRunning(false);
    HideTileGrid();
    camera = GameObjectFactory::FindLastObject("CameraMain");
    cameraTransform = camera ? camera->Get<TransformComponent>() : nullptr;
}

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
    SetMode(Mode::Playing);
    return true;
}

bool GSCreateLevel::Stop()
{
    if (!playMode || !level)
        return false;
    const std::string keep = selectedObject ? selectedObject->GetName() : std::string();
    selectedObject = nullptr;
    const std::string name = level->GetName();
    try
    {
        LoadLevel(name);
    }
    catch (const std::exception& error)
    {
        ReportError(name + ": " + error.what());
    }
    ReestablishLevel(keep);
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
    auto button = [](int id, Texture& icon) {
        ImGui::PushID(id);
        const bool pressed = ImGui::ImageButton(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(icon.GetId())),
                                                ImVec2(15, 15), ImVec2(0, 1), ImVec2(1, 0), -1,
                                                ImVec4(0, 0, 0, 0), ImVec4(1, 1, 1, 1));
        ImGui::PopID();
        return pressed;
    };
    if (!tilesetMode && !playMode)
    {
        if (button(1, mapButtonIcon))
            SetMode(Mode::Tileset);
    }
    else
    {
        if (button(2, objectButtonIcon))
            SetMode(Mode::Objects);
        ImGui::SameLine();
        if (button(3, wallButtonIcon))
            SetBrush("Delete Tile");
    }
    if (!tilesetMode)
    {
        ImGui::SameLine(ScreenWidth * 0.5f - 7.0f);
        if (!playMode)
        {
            if (button(4, runIcon))
                Run();
        }
        else if (button(5, stopIcon))
            Stop();
    }
    ImGui::End();
}

void GSCreateLevel::ShowErrorModal()
{
    if (errorPending)
    {
        ImGui::OpenPopup("Error");
        errorPending = false;
    }
    if (BeginCentredModal("Error"))
    {
        ImGui::TextUnformatted(errorMessage.c_str());
        if (ImGui::Button("Ok"))
        {
            errorMessage.clear();
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

void GSCreateLevel::Update(float)
{
    if (IsKeyTriggered(GLFW_KEY_F1))
        uiVisible = !uiVisible;
    if (IsKeyTriggered(GLFW_KEY_F3) && tileMap)
        tileMap->ResetTileDepth();

    ShowMenuBar();
    if (uiVisible)
    {
        if (tilesetMode)
            tilesetWindow.Show(*this);
        else
        {
            if (GameObjectFactory::SingleObjectMode)
            {
                if (IsKeyTriggered(GLFW_KEY_ESCAPE))
                    GameObjectFactory::SingleObjectMode = false;
            }
            else
            {
                filesWindow.Show(*this);
                objectsWindow.Show(*this);
            }
            propertyViewer.Show(*this);
        }
    }
    ShowToolbar();
    ShowErrorModal();

    if (selectedObject && selectedObject->IsMarkedForDestroy())
    {
        selectedObject = nullptr;
        SelectInSelector(nullptr);
    }
}

void GSCreateLevel::SelectInSelector(GameObject* object)
{
    SelectorHeld = object;
}

GameObject* GSCreateLevel::SelectorSelection() const
{
    return SelectorHeld;
}

GameObject* GSCreateLevel::HandleTarget(GameObject* handle)
{
    for (const auto& entry : HandleTargets)
        if (entry.first == handle)
            return entry.second;
    return nullptr;
}
