// The editor's grid tiles, object handles and drag selector, the flows that replace the edited
// level, and the level saves behind them, over the real data folder's tools.
#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "EditorFixture.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "editor/EditWatch.h"
#include "editor/LevelEditorObjectSelectorBehavior.h"
#include "editor/MapEditorTileBehavior.h"
#include "editor/SelectorBehaviorComponent.h"
#include "graphics/SpriteComponent.h"
#include "ui/MenuComponent.h"
#include "levels/Level.h"
#include "levels/LevelFile.h"
#include "levels/LevelServices.h"
#include "levels/TileMap.h"
#include "graphics/Tileset.h"
#include "serialization/ArchetypeFile.h"

namespace fs = std::filesystem;

namespace
{
int CountInLevel(Level* level, const std::string& archetype)
{
    int n = 0;
    for (GameObject* object : level->GetObjects())
        n += object && object->GetArchetypeName() == archetype;
    return n;
}

int CountInWorld(const std::string& archetype)
{
    int n = 0;
    for (GameObject* object : GameObjectFactory::WorldObjects)
        n += object && object->GetArchetypeName() == archetype;
    return n;
}

GameObject* PlacedOn(GSCreateLevel* state, int tile)
{
    return state->GetTileGrid()[static_cast<size_t>(tile)]->Get<MapEditorTileBehavior>()->GetPlacedObject();
}

GameObject* HandleOf(GSCreateLevel* state, GameObject* target)
{
    for (GameObject* handle : state->GetObjectSelectors())
        if (handle->Get<LevelEditorObjectSelectorBehavior>()->GetTarget() == target)
            return handle;
    return nullptr;
}

glm::vec2 At(GameObject* object)
{
    return object->Get<TransformComponent>()->GetTranslation();
}

const glm::vec2 Tile23 = GSCreateLevel::GridTilePosition(23, 1920, 1080);

TEST_F(EditorStateTest, EditorToolsComeFromTheDataFolderWithoutErrors)
{
    GSCreateLevel* state = Enter();
    EXPECT_EQ(state->GetError(), "");
    ASSERT_NE(state->GetSelector(), nullptr);
    EXPECT_EQ(state->GetSelector()->GetName(), "LevelEditorSelector");
    ASSERT_NE(state->GetSelectorBehavior(), nullptr);
    ASSERT_EQ(state->GetTileGrid().size(), 190u);
    EXPECT_NE(state->GetTileGrid()[0]->Get<MapEditorTileBehavior>(), nullptr);
    ASSERT_FALSE(state->GetPalette().empty());
    EXPECT_EQ(EditorBrush, state->GetPalette().front()->GetArchetypeName());
    // One handle per free level object with a sprite, named after it and following it.
    int withSprite = 0;
    const std::vector<GameObject*> particles = LevelServices::ParticlesOfAll(state->GetLevel()->GetObjects());
    for (GameObject* object : state->GetLevel()->GetObjects())
    {
        if (object->GetTile() != -1 || !object->Get<SpriteComponent>())
            continue;
        if (std::find(particles.begin(), particles.end(), object) != particles.end())
        {
            EXPECT_EQ(HandleOf(state, object), nullptr) << "an emitter's particle has a handle";
            continue;
        }
        ++withSprite;
        GameObject* handle = HandleOf(state, object);
        ASSERT_NE(handle, nullptr) << object->GetName();
        EXPECT_EQ(handle->GetName(), "ObjectSelector" + object->GetName());
        EXPECT_EQ(handle->Get<MenuComponent>("MenuComponent")->GetHalfSize(), glm::vec2(100.0f, 100.0f));
    }
    EXPECT_EQ(static_cast<int>(state->GetObjectSelectors().size()), withSprite);
    // The catalogue: every component class once, in byte order of the class names.
    GameObject* catalogue = state->GetComponentCatalogue();
    ASSERT_NE(catalogue, nullptr);
    std::vector<std::string> names;
    for (Component* c : catalogue->GetComponents())
        names.push_back(c->GetComponentName());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), "MapEditorTileBehavior"), names.end());
    EXPECT_FALSE(state->GetEffectCatalogue().empty());
    EXPECT_EQ(state->GetArtTextures().size(), GSCreateLevel::ListArtImages("ArtAssets").size());
}

TEST_F(EditorStateTest, MissingToolsAreNamedAndTheEditorRunsWithoutThem)
{
    for (const char* tool : {"Selector", "LevelEditorObjectSelector", "MapEditorTile"})
        fs::remove(std::string("GameObjectArchetypes/") + tool + ".json");
    GSCreateLevel* state = Enter();
    for (const char* tool : {"Selector", "LevelEditorObjectSelector", "MapEditorTile"})
        EXPECT_NE(state->GetError().find(std::string(tool) + ": "), std::string::npos) << state->GetError();
    EXPECT_EQ(state->GetSelector(), nullptr);
    EXPECT_TRUE(state->GetTileGrid().empty());
    EXPECT_TRUE(state->GetObjectSelectors().empty());
    ASSERT_NE(state->GetLevel(), nullptr);
    state->SetMode(GSCreateLevel::Mode::Tileset);
    state->SetMode(GSCreateLevel::Mode::Objects);
    Frame();
    Frame();
}

// Counts the updates its object gives it: whether the object runs.
class UpdateCount : public Component
{
public:
    explicit UpdateCount(GameObject* parent) : Component(parent, "UpdateCount") {}
    void Update(float) override { ++updates; }
    int updates = 0;
};

// The counter of the object, put on it first when it has none (a reloaded level's objects are new).
UpdateCount* CounterOf(GameObject* object)
{
    for (Component* component : object->GetComponents())
        if (auto* counter = dynamic_cast<UpdateCount*>(component))
            return counter;
    auto* counter = new UpdateCount(object);
    object->AddComponent(counter);
    object->BuildUpdateList();
    return counter;
}

TEST_F(EditorStateTest, TheToolbarsModesDecideWhatRunsAndWhatAClickInTheSceneDoes)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    const glm::vec2 floorAt(100.0f, -250.0f);   // clear of the grid's tile 23 and of the windows
    {
        GameObject* floor = state->GetLevel()->FindObject("ParticleTest_Floor");
        ASSERT_NE(floor, nullptr);
        floor->SetLocked(false);
        floor->Get<TransformComponent>()->SetTranslationXY(floorAt.x, floorAt.y);
    }
    SetBrush("Tile_Floor");

    // The toolbar's buttons where they are drawn, pressed with Dear ImGui's mouse; it then
    // leaves the windows, so that the scene gets the game's clicks.
    auto toolbar = [this](ImVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        Frame();
        io.MouseDown[0] = true;
        Frame();
        io.MouseDown[0] = false;
        Frame();
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        Frame();
    };
    const ImVec2 mapOrObjects(19.5f, 37.5f);
    const ImVec2 runOrStop(GLTestContext::Width * 0.5f + 4.5f, 37.5f);

    struct Case
    {
        const char* step;
        ImVec2 button;
        bool objectsRun;     // the level's objects play their behaviours
        bool tilesRun;       // the level's tile-map tiles do
        bool clickSelects;   // a click on an object selects it (object mode only)
        bool clickPaints;    // a click on the grid's tile 23 paints the brush there
        bool collision, freeCamera;
    };
    const Case cases[] = {
        {"entered", {-1, -1}, false, false, true, false, false, true},
        {"map: tileset mode", mapOrObjects, false, true, false, true, false, true},
        {"objects: object mode", mapOrObjects, false, false, true, false, false, true},
        {"run: playing", runOrStop, true, false, false, false, true, false},
        {"stop: object mode", runOrStop, false, false, true, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        if (c.button.x >= 0)
            toolbar(c.button);
        Level* level = state->GetLevel();
        ASSERT_NE(level, nullptr);
        GameObject* floor = level->FindObject("ParticleTest_Floor");
        ASSERT_NE(floor, nullptr);
        std::vector<GameObject*> tiles = level->GetTileMap() ? level->GetTileMap()->GetTiles() : std::vector<GameObject*>();
        UpdateCount* floorCounter = CounterOf(floor);
        UpdateCount* tileCounter = tiles.empty() ? nullptr : CounterOf(tiles.front());
        floorCounter->updates = 0;
        if (tileCounter)
            tileCounter->updates = 0;
        Frame();
        Frame();
        EXPECT_EQ(floorCounter->updates > 0, c.objectsRun);
        if (tileCounter)
            EXPECT_EQ(tileCounter->updates > 0, c.tilesRun);

        if (c.clickSelects || c.step == std::string("run: playing"))
        {
            state->SelectObject(nullptr);
            PointAt(floorAt);
            Click();
            Frame();
            EXPECT_EQ(state->GetSelectedObject() == floor, c.clickSelects);
            state->SelectObject(nullptr);
        }

        const int floors = CountInLevel(level, "Tile_Floor");
        PointAt(Tile23);
        Click();
        EXPECT_EQ(CountInLevel(level, "Tile_Floor"), floors + (c.clickPaints ? 1 : 0));
        EXPECT_EQ(CollisionUpdate::IsEnabled(), c.collision);
        EXPECT_EQ(CameraBehaviorComponent::FreeCamera, c.freeCamera);
        PointAt({900.0f, 900.0f});
    }
}

TEST_F(EditorStateTest, GridTilesPaintAndEraseOnePressAtATime)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    state->SetMode(GSCreateLevel::Mode::Tileset);
    Level* level = state->GetLevel();
    PointAt(Tile23);

    struct Step { const char* brush; int floors; bool placed; };
    const Step steps[] = {
        {"Tile_Floor", 1, true},          // an empty tile takes one object of the brush
        {"Tile_Floor", 1, true},          // an occupied tile ignores an archetype brush
        {"Tile_Wall", 1, true},
        {"Delete Tile", 0, false},        // the eraser takes it away at the end of the frame
        {"Delete Tile", 0, false},        // nothing to erase
        {"Delete Tile ", 0, false},       // not the eraser: an archetype that does not exist
        {"Tile_Floor", 1, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.brush);
        SetBrush(step.brush);
        Click();
        EXPECT_EQ(CountInLevel(level, "Tile_Floor"), step.floors);
        GameObject* placed = PlacedOn(state, 23);
        ASSERT_EQ(placed != nullptr, step.placed);
        if (!placed)
            continue;
        EXPECT_EQ(placed->GetTile(), 23);
        EXPECT_TRUE(placed->IsLocked());
        EXPECT_FALSE(placed->IsRunning()) << "painted objects run only while playing";
        EXPECT_EQ(At(placed), Tile23);
    }
    EXPECT_EQ(CountInLevel(level, "Tile_Wall"), 0);

    // Holding the button and moving over other tiles paints nothing more.
    keys.buttons.insert(0);
    Frame();
    PointAt(GSCreateLevel::GridTilePosition(24, 1920, 1080));
    Frame();
    keys.buttons.clear();
    Frame();
    EXPECT_EQ(PlacedOn(state, 24), nullptr);

    // The grid hidden and shown again links the painted object to its tile once more.
    state->SetMode(GSCreateLevel::Mode::Objects);
    EXPECT_EQ(PlacedOn(state, 23), nullptr);
    state->SetMode(GSCreateLevel::Mode::Tileset);
    ASSERT_NE(PlacedOn(state, 23), nullptr);

    // An erased object that was selected leaves the selection in the same frame.
    GameObject* placed = PlacedOn(state, 23);
    state->SelectObject(placed);
    SetBrush("Delete Tile");
    PointAt(Tile23);
    keys.buttons.insert(0);
    Frame();
    EXPECT_EQ(state->GetSelectorBehavior()->GetSelected(), nullptr);
    keys.buttons.clear();
    Frame();
    EXPECT_EQ(state->GetSelectedObject(), nullptr);

    // A click while a modal is open is no click in the scene.
    SetBrush("Tile_Floor");
    Chord({GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_S);
    ASSERT_NE(ImGui::GetTopMostPopupModal(), nullptr);
    Click();
    EXPECT_EQ(PlacedOn(state, 23), nullptr);
}

TEST_F(EditorStateTest, HandlesFollowAndSelectTheirObjectsAndTheSelectorDragsIt)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    GameObject* floor = state->GetLevel()->FindObject("ParticleTest_Floor");
    ASSERT_NE(floor, nullptr);
    floor->SetLocked(false);
    GameObject* handle = HandleOf(state, floor);
    ASSERT_NE(handle, nullptr);

    floor->Get<TransformComponent>()->SetTranslationXY(100.0f, 50.0f);
    Frame();
    EXPECT_EQ(At(handle), glm::vec2(100.0f, 50.0f));

    // A press inside the handle's 200 x 200 box selects the object; the selector sits on it.
    PointAt({180.0f, 130.0f});
    Click();
    EXPECT_EQ(state->GetSelectorBehavior()->GetSelected(), floor);
    Frame();
    EXPECT_EQ(At(state->GetSelector()), glm::vec2(100.0f, 50.0f));

    // A press on the selector drags the object for as long as the button is down.
    PointAt({100.0f, 50.0f});
    Frame();
    keys.buttons.insert(0);
    Frame();
    PointAt({130.0f, 10.0f});
    Frame();
    PointAt({140.0f, 0.0f});
    Frame();
    keys.buttons.clear();
    Frame();
    PointAt({300.0f, 300.0f});
    Frame();
    EXPECT_EQ(At(floor), glm::vec2(140.0f, 0.0f));

    // A locked object is neither followed nor selected by its handle.
    state->SelectObject(nullptr);
    floor->SetLocked(true);
    floor->Get<TransformComponent>()->SetTranslationXY(-400.0f, -200.0f);
    PointAt({-400.0f, -200.0f});
    Click();
    EXPECT_EQ(At(handle), glm::vec2(140.0f, 0.0f));
    EXPECT_EQ(state->GetSelectorBehavior()->GetSelected(), nullptr);
}

TEST_F(EditorStateTest, RebuiltObjectsKeepTheirTileHandleAndSelection)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    Level* level = state->GetLevel();
    state->SetMode(GSCreateLevel::Mode::Tileset);
    SetBrush("Tile_Floor");
    PointAt(Tile23);
    Click();
    state->SetMode(GSCreateLevel::Mode::Objects);

    GameObject* floor = level->FindObject("ParticleTest_Floor");
    ASSERT_NE(floor, nullptr);
    // A rename before the save: the handle goes by the object, not by its old name.
    floor->SetName("Renamed_Floor");
    state->SelectObject(floor);

    struct Case { const char* archetype; };
    for (Case c : {Case{"Tile_Floor"}, Case{"ParticleTest_Floor"}})
    {
        SCOPED_TRACE(c.archetype);
        GameObject* some = nullptr;
        for (GameObject* object : level->GetObjects())
            if (object->GetArchetypeName() == c.archetype)
                some = object;
        ASSERT_NE(some, nullptr);
        ASSERT_TRUE(SaveArchetype(some).Done());
        GameObjectFactory::RefreshArchetypeObjects(c.archetype);
        Frame();
    }

    // The painted tile object is a fresh clone, still on tile 23.
    int onTile = 0;
    for (GameObject* object : level->GetObjects())
        if (object->GetArchetypeName() == "Tile_Floor")
        {
            ++onTile;
            EXPECT_EQ(object->GetTile(), 23);
        }
    EXPECT_EQ(onTile, 1);
    state->SetMode(GSCreateLevel::Mode::Tileset);
    ASSERT_NE(PlacedOn(state, 23), nullptr);
    EXPECT_EQ(PlacedOn(state, 23)->GetTile(), 23);
    EXPECT_TRUE(level->Contains(PlacedOn(state, 23)));
    state->SetMode(GSCreateLevel::Mode::Objects);

    GameObject* fresh = level->FindObject("Renamed_Floor");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(state->GetSelectedObject(), fresh);
    EXPECT_EQ(state->GetSelectorBehavior()->GetSelected(), fresh);
    GameObject* handle = HandleOf(state, fresh);
    ASSERT_NE(handle, nullptr) << "the handle lost its object";
    fresh->SetLocked(false);
    fresh->Get<TransformComponent>()->SetTranslationXY(7.0f, 8.0f);
    Frame();
    EXPECT_EQ(At(handle), glm::vec2(7.0f, 8.0f));
    // Saving the level afterwards works on the rebuilt objects.
    EXPECT_TRUE(state->SaveEditedLevel().Done());
}

// The archetype file of an archetype with two objects in the level, by which of them were edited.
TEST_F(EditorStateTest, LevelSaveWritesEachArchetypeFromItsEditedObject)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    Level* level = state->GetLevel();
    GameObject* first = level->FindObject("ParticleTest_Floor");
    GameObject* second = level->FindObject("ParticleTest_Floor0");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::string path = "GameObjectArchetypes/ParticleTest_Floor.json";
    const float original = first->Get<SpriteComponent>()->GetTint().r;

    struct Case
    {
        const char* what;
        float firstRed, secondRed;   // < 0: left as the prototype has it
        bool saved;
        float fileRed;               // < 0: the file is left as it was
    };
    const Case cases[] = {
        {"none edited", -1, -1, true, original},
        {"the first edited", 0.25f, -1, true, 0.25f},
        {"both edited alike", 0.5f, 0.5f, true, 0.5f},
        {"both edited differently", 0.125f, 0.75f, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both objects start as the prototype is now.
        GameObject* prototype = GameObjectFactory::FindPrototype("ParticleTest_Floor");
        ASSERT_NE(prototype, nullptr);
        for (GameObject* object : {first, second})
            object->Get<SpriteComponent>()->SetTint(prototype->Get<SpriteComponent>()->GetTint());
        // Each change made where the Property Viewer's widgets make theirs: noted as an edit.
        if (c.firstRed >= 0)
        {
            EditWatch watch(first);
            glm::vec4 tint = first->Get<SpriteComponent>()->GetTint();
            first->Get<SpriteComponent>()->SetTint(glm::vec4(c.firstRed, tint.g, tint.b, tint.a));
            watch.Record();
        }
        if (c.secondRed >= 0)
        {
            EditWatch watch(second);
            glm::vec4 tint = second->Get<SpriteComponent>()->GetTint();
            second->Get<SpriteComponent>()->SetTint(glm::vec4(c.secondRed, tint.g, tint.b, tint.a));
            watch.Record();
        }
        first->Get<TransformComponent>()->SetTranslationXY(11.0f, 0.0f);
        const std::string before = Read(path);
        fs::remove("Levels/ParticleTest.json");
        const FileResult result = SaveLevel(level);
        EXPECT_EQ(result.Done(), c.saved) << result.message;
        EXPECT_EQ(fs::exists("Levels/ParticleTest.json"), c.saved) << "a save that fails writes no file";
        if (c.fileRed < 0)
        {
            EXPECT_EQ(Read(path), before);
            EXPECT_NE(result.message.find("ParticleTest_Floor ("), std::string::npos) << result.message;
            EXPECT_NE(result.message.find("ParticleTest_Floor, ParticleTest_Floor0"), std::string::npos) << result.message;
            continue;
        }
        GameObject* written = LoadArchetypeFile("ParticleTest_Floor", false, true);
        ASSERT_NE(written, nullptr);
        EXPECT_FLOAT_EQ(written->Get<SpriteComponent>()->GetTint().r, c.fileRed);
        delete written;
        // The next case compares with what the file now says.
        GameObjectFactory::ReloadPrototype("ParticleTest_Floor");
    }
}

TEST_F(EditorStateTest, NewLevelWritesBothLevelsAndAsksBeforeReplacing)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    GameObject* floor = state->GetLevel()->FindObject("ParticleTest_Floor");
    floor->Get<TransformComponent>()->SetTranslationXY(555.0f, 0.0f);
    const size_t gridTiles = static_cast<size_t>(CountInWorld("MapEditorTile"));

    struct Refused { GSCreateLevel::NewLevelSettings settings; const char* why; };
    const std::string tileset = "ArtAssets/EV_TileSets/EV_tileSet_02.png";
    const Refused refused[] = {
        {{"", tileset, 1, 1, 128, 128}, "Enter a name"},
        {{"../Outside", tileset, 1, 1, 128, 128}, "is no name"},
        {{"/Rooted", tileset, 1, 1, 128, 128}, "is no name"},
        {{"Sub/", tileset, 1, 1, 128, 128}, "is no name"},
        {{"Wide", tileset, 65, 1, 128, 128}, "0 to 64 tiles"},
        {{"Wide", tileset, 1, -1, 128, 128}, "0 to 64 tiles"},
        {{"Thin", tileset, 1, 1, 0, 128}, "1 to 1024 pixels"},
        {{"Thin", tileset, 1, 1, 128, 1025}, "1 to 1024 pixels"},
        {{"ParticleTest", tileset, 1, 1, 128, 128}, "exists already"},
    };
    const std::string before = Read("Levels/ParticleTest.json");
    for (const Refused& r : refused)
    {
        SCOPED_TRACE(r.settings.name);
        EXPECT_FALSE(state->CreateNewLevel(r.settings, false));
        EXPECT_NE(state->GetNewLevelProblem().find(r.why), std::string::npos) << state->GetNewLevelProblem();
        EXPECT_EQ(state->GetLevel()->GetName(), "ParticleTest");
    }
    EXPECT_EQ(Read("Levels/ParticleTest.json"), before) << "a refused new level wrote the edited one";

    ASSERT_TRUE(state->CreateNewLevel({"Rooms/Fresh", tileset, 3, 2, 64, 64}, false)) << state->GetNewLevelProblem();
    EXPECT_NE(Read("Levels/ParticleTest.json").find("555"), std::string::npos) << "the edited level was not saved";
    const std::string fresh = Read("Levels/Rooms/Fresh.json");
    EXPECT_NE(fresh.find("\"mapWidth\": 3"), std::string::npos) << fresh;
    EXPECT_NE(fresh.find("\"tileWidth\": 64"), std::string::npos) << fresh;
    ASSERT_NE(state->GetLevel(), nullptr);
    EXPECT_EQ(state->GetLevel(), GetCurrentLevel());
    EXPECT_EQ(state->GetLevel()->GetName(), "Rooms/Fresh");
    EXPECT_EQ(state->GetTileMap(), state->GetLevel()->GetTileMap());
    ASSERT_NE(state->GetCamera(), nullptr);
    EXPECT_EQ(state->GetCamera()->GetName(), "CameraMain");
    EXPECT_EQ(state->GetSelectedObject(), nullptr);
    Frame();
    // The level built to write the file is gone with its tiles: the loaded level's six remain.
    EXPECT_EQ(static_cast<size_t>(CountInWorld("MapEditorTile")), gridTiles + 6);

    // The same name again: only with replace, and then the file is the new one.
    EXPECT_FALSE(state->CreateNewLevel({"Rooms/Fresh", tileset, 1, 1, 128, 128}, false));
    EXPECT_EQ(Read("Levels/Rooms/Fresh.json"), fresh);
    ASSERT_TRUE(state->CreateNewLevel({"Rooms/Fresh", tileset, 1, 1, 128, 128}, true)) << state->GetNewLevelProblem();
    EXPECT_NE(Read("Levels/Rooms/Fresh.json").find("\"mapWidth\": 1"), std::string::npos);
}

TEST_F(EditorStateTest, NewLevelFailsWithoutLosingTheEditedLevel)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    const std::string tileset = "ArtAssets/EV_TileSets/EV_tileSet_02.png";
    struct Case { const char* fault; const char* why; };
    const Case cases[] = {
        {"Levels/test.temp", "could not be saved"},    // the edited level cannot be written
        {"Levels/Blocked.json", "could not be written"},  // the new file's place is a folder
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        fs::create_directories(std::string(c.fault) + "/inside");
        EXPECT_FALSE(state->CreateNewLevel({"Blocked", tileset, 1, 1, 128, 128}, true));
        EXPECT_NE(state->GetNewLevelProblem().find(c.why), std::string::npos) << state->GetNewLevelProblem();
        ASSERT_NE(state->GetLevel(), nullptr);
        EXPECT_EQ(state->GetLevel()->GetName(), "ParticleTest");
        EXPECT_EQ(state->GetLevel(), GetCurrentLevel());
        fs::remove_all(c.fault);
    }
    EXPECT_FALSE(fs::exists("Levels/test.temp"));
}

TEST_F(EditorStateTest, PlayingRefusesTheSavesAndStopReleasesTheLevelsEntered)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    ASSERT_TRUE(state->Run());
    const std::string atRun = Read("Levels/ParticleTest.json");
    EXPECT_FALSE(state->OpenLevel("Logo1"));
    EXPECT_FALSE(state->CreateNewLevel({"Other", "ArtAssets/EV_TileSets/EV_tileSet_02.png", 1, 1, 128, 128}, false));
    EXPECT_EQ(state->GetNewLevelProblem(), GSCreateLevel::StopFirst);
    EXPECT_FALSE(fs::exists("Levels/Other.json"));
    EXPECT_TRUE(state->RefuseWhilePlaying());
    EXPECT_EQ(Read("Levels/ParticleTest.json"), atRun);

    // The played level switches away (a button's action): stop comes back to the file of the
    // run and keeps none of the levels entered.
    PendingLevelName = "Logo1";
    ASSERT_TRUE(SwitchToPendingLevel());
    ASSERT_NE(GetCurrentLevel(), state->GetLevel());
    ASSERT_TRUE(state->Stop());
    ASSERT_NE(state->GetLevel(), nullptr);
    EXPECT_EQ(state->GetLevel(), GetCurrentLevel());
    EXPECT_EQ(state->GetLevel()->GetName(), "ParticleTest");
    EXPECT_EQ(FindLoadedLevel("Logo1"), nullptr);
    EXPECT_FALSE(state->IsPlaying());
    Frame();
    Frame();
}

TEST_F(EditorStateTest, CreateObjectShortcutNeedsLeftShiftUpAndNoModal)
{
    Enter();
    struct Case { std::vector<int> held; bool createObject; std::string request; };
    const Case cases[] = {
        {{GLFW_KEY_LEFT_CONTROL}, true, ""},
        {{GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_SHIFT}, false, "New Level"},
        {{GLFW_KEY_RIGHT_CONTROL}, false, ""},
        {{GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_SHIFT}, true, ""},
    };
    for (const Case& c : cases)
    {
        for (int k : c.held)
            keys.keys.insert(k);
        InputUpdate();
        keys.keys.insert(GLFW_KEY_N);
        ImGui::GetIO().DisplaySize = ImVec2(GLTestContext::Width, GLTestContext::Height);
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        EXPECT_EQ(GSCreateLevel::CreateObjectShortcut(), c.createObject) << c.held.size();
        EXPECT_EQ(GSCreateLevel::ShortcutRequest(), c.request) << c.held.size();
        ImGui::EndFrame();
        keys.keys.clear();
        InputUpdate();
    }

    // Left Control + Left Shift + N opens "New Level" and only it; pressed again it acts no more.
    for (int round = 0; round < 2; ++round)
    {
        Chord({GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_SHIFT}, GLFW_KEY_N);
        ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
        ASSERT_NE(modal, nullptr);
        EXPECT_STREQ(modal->Name, "New Level");
        EXPECT_NE(editor->GetTileMap(), editor->GetLevel()->GetTileMap()) << "the dialog edits a scratch map";
    }
}
}

namespace
{
// Dear ImGui's keyboard as the game's back end feeds it: characters, and Return by its GLFW code.
void TypeIntoImGui(const std::string& text)
{
    for (char c : text)
        ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(c));
}

TEST_F(EditorStateTest, NewLevelDialogAsksBeforeReplacingAnExistingLevel)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    auto pressReturn = [this] { PressImGuiKey(ImGuiKey_Enter, GLFW_KEY_ENTER); };
    auto openDialog = [this] { Chord({GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_SHIFT}, GLFW_KEY_N); };
    const std::string before = Read("Levels/Logo1.json");

    // A tileset path that cannot be opened is told in the dialog and changes nothing.
    openDialog();
    const std::string tileset = state->GetTileMap()->GetTileset()->GetName();
    PressImGuiKey(ImGuiKey_Tab, GLFW_KEY_TAB);   // on to "Tileset filepath"
    TypeIntoImGui("x");
    Frame();
    pressReturn();
    EXPECT_NE(state->GetNewLevelProblem().find("cannot be opened"), std::string::npos) << state->GetNewLevelProblem();
    EXPECT_EQ(state->GetTileMap()->GetTileset()->GetName(), tileset);
    EXPECT_NE(state->GetTileMap(), state->GetLevel()->GetTileMap());
    ImGui::ClosePopupToLevel(0, true);
    Frame();
    Frame();

    // The name of an existing level: the dialog asks and writes nothing yet.
    openDialog();
    TypeIntoImGui("Logo1");
    Frame();
    pressReturn();
    EXPECT_TRUE(state->IsAskingToReplace());
    EXPECT_EQ(Read("Levels/Logo1.json"), before);
    EXPECT_EQ(state->GetLevel()->GetName(), "ParticleTest");
    ASSERT_NE(ImGui::GetTopMostPopupModal(), nullptr);
    EXPECT_STREQ(ImGui::GetTopMostPopupModal()->Name, "New Level");

    // Out of the dialog (as Cancel does): the edited level and its tile map stay.
    ImGui::ClosePopupToLevel(0, true);
    Frame();
    Frame();
    EXPECT_EQ(state->GetTileMap(), state->GetLevel()->GetTileMap()) << "the scratch map outlived its dialog";

    // A new name (the field keeps the last text; it is typed over): Return makes the level.
    openDialog();
    EXPECT_FALSE(state->IsAskingToReplace());
    for (int i = 0; i < 5; ++i)
        PressImGuiKey(ImGuiKey_Backspace, GLFW_KEY_BACKSPACE);
    TypeIntoImGui("Hall");
    Frame();
    pressReturn();
    EXPECT_TRUE(fs::exists("Levels/Hall.json"));
    EXPECT_EQ(state->GetLevel()->GetName(), "Hall");
    EXPECT_EQ(ImGui::GetTopMostPopupModal(), nullptr);
    EXPECT_EQ(Read("Levels/Logo1.json"), before);
}

TEST_F(EditorStateTest, PaletteSkipsAndNamesTheWordsThatAreNoArchetypes)
{
    Write("Source/Tileset.txt", "Tile_Floor NoSuchTile\n../Outside Tile_Wall\n");
    GSCreateLevel* state = Enter();
    ASSERT_EQ(state->GetPalette().size(), 2u);
    EXPECT_EQ(state->GetPalette()[0]->GetArchetypeName(), "Tile_Floor");
    EXPECT_EQ(state->GetPalette()[1]->GetArchetypeName(), "Tile_Wall");
    EXPECT_EQ(state->GetPaletteIcons().size(), 2u);
    for (const char* word : {"\"NoSuchTile\": Tile object not found", "\"../Outside\": Tile object not found"})
        EXPECT_NE(state->GetError().find(word), std::string::npos) << state->GetError();
    state->ChoosePaletteEntry(1);
    EXPECT_EQ(EditorBrush, "Tile_Wall");
    state->ChoosePaletteEntry(7);
    EXPECT_EQ(EditorBrush, "Tile_Wall");
}
}
