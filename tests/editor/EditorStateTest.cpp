// The level editor's state over a real level, real archetype files and a real Dear ImGui frame
// in the test's OpenGL context.
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_impl_opengl3.h>

#include "behaviors/CameraBehaviorComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TransformComponent.h"
#include "editor/GSCreateLevel.h"
#include "levels/Level.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "physics/CollisionUpdate.h"
#include "support/GLTestContext.h"
#include "support/WorldReset.h"
#include "EditorFixture.h"

namespace fs = std::filesystem;

namespace
{
// Entering puts the editor in object mode with the game held still: collision is off and the
// camera is free. The loop over the tiles also passes on an empty grid; the next test is the one
// that pins the count at 190.
TEST_F(EditorStateTest, EnterEditsParticleTestInObjectMode)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    EXPECT_EQ(state->GetLevel(), GetCurrentLevel());
    EXPECT_EQ(state->GetLevel()->GetName(), "ParticleTest");
    EXPECT_EQ(state->GetMode(), GSCreateLevel::Mode::Objects);
    EXPECT_FALSE(CollisionUpdate::IsEnabled());
    EXPECT_TRUE(CameraBehaviorComponent::FreeCamera);
    for (GameObject* tile : state->GetTileGrid())
        EXPECT_FALSE(tile->IsActive());
}

TEST_F(EditorStateTest, GridTilesSitWhereTheLayoutPutsThem)
{
    struct Case { int index; float x, y; };
    // The grid has 19 columns and 10 rows, 77 units apart, numbered along each row from the top
    // left. Tile 23 is row 1, column 4: x = -694 + 4 * 77 = -386 and y = 355 - 77 = 278. Tile 189
    // is row 9, column 18, the bottom right corner.
    const Case cases[] = {{0, -694, 355}, {18, 692, 355}, {23, -386, 278}, {171, -694, -338}, {189, 692, -338}};
    for (const Case& c : cases)
    {
        glm::vec2 at = GSCreateLevel::GridTilePosition(c.index, 1920, 1080);
        EXPECT_FLOAT_EQ(at.x, c.x) << "tile " << c.index;
        EXPECT_FLOAT_EQ(at.y, c.y) << "tile " << c.index;
    }

    GSCreateLevel* state = Enter();
    const std::vector<GameObject*>& grid = state->GetTileGrid();
    // Fatal on purpose: the loop below indexes up to 189 and would run past the end of a shorter
    // grid.
    ASSERT_EQ(grid.size(), 190u) << state->GetError();
    for (int index = 0; index < 190; ++index)
    {
        EXPECT_EQ(grid[index]->GetTile(), index);
        glm::vec2 at = grid[index]->Get<TransformComponent>()->GetTranslation();
        // Exact equality is enough here, because both sides come from the same function; the
        // literal positions above allow for float rounding.
        EXPECT_EQ(at, GSCreateLevel::GridTilePosition(index, 1920, 1080)) << "tile " << index;
    }
}

TEST_F(EditorStateTest, TilesetFileWordsAreSplitOnAnyWhiteSpace)
{
    struct Case { const char* text; std::vector<std::string> names; };
    // Repeated names stay, in file order, since a tile may be listed twice. A carriage return
    // counts as white space, so Windows line ends leave nothing stuck to a name.
    const Case cases[] = {
        {"", {}},
        {"A B\nA\n", {"A", "B", "A"}},
        {"\t A\r\n\n  B", {"A", "B"}},
    };
    for (const Case& c : cases)
    {
        Write("Source/Tileset.txt", c.text);
        EXPECT_EQ(GSCreateLevel::ReadTilesetNames("Source/Tileset.txt"), c.names) << '"' << c.text << '"';
    }
    // A file that is not there reads like an empty one: no names, and no exception.
    fs::remove("Source/Tileset.txt");
    EXPECT_TRUE(GSCreateLevel::ReadTilesetNames("Source/Tileset.txt").empty());
}

TEST_F(EditorStateTest, PaletteFollowsTheTilesetFileAndSetsTheBrush)
{
    // Written before Enter, which builds the palette from this file. Three words give three
    // entries, but the repeated word shares one object, so entries 0 and 2 are the same pointer.
    // The brush starts as the first entry.
    Write("Source/Tileset.txt", "TestParticle CameraMain\nTestParticle\n");
    GSCreateLevel* state = Enter();
    const std::vector<GameObject*>& palette = state->GetPalette();
    ASSERT_EQ(palette.size(), 3u) << state->GetError();
    EXPECT_EQ(palette[0]->GetArchetypeName(), "TestParticle");
    EXPECT_EQ(palette[1]->GetArchetypeName(), "CameraMain");
    EXPECT_EQ(palette[0], palette[2]);
    EXPECT_EQ(EditorBrush, "TestParticle");
}

TEST_F(EditorStateTest, BadPaletteOrMissingLevelIsShownNotThrown)
{
    Write("Source/Tileset.txt", "NoSuchTile\n");
    // A marker value: with no usable word in the tileset file there is no first entry to choose,
    // so the brush must still hold it after Enter.
    EditorBrush = "Kept";
    GSCreateLevel* first = Enter();
    EXPECT_NE(first->GetError().find("Tile object not found"), std::string::npos) << first->GetError();
    EXPECT_EQ(EditorBrush, "Kept");
    // The second half needs a fresh start: the first editor goes, then its levels, world and
    // prototypes, before Enter makes another one.
    delete editor;
    editor = nullptr;
    FreeLevelsWorldAndPrototypes();

    fs::remove("Levels/ParticleTest.json");
    GSCreateLevel* second = Enter();
    EXPECT_EQ(second->GetLevel(), nullptr);
    EXPECT_NE(second->GetError().find("ParticleTest"), std::string::npos) << second->GetError();
    Frame();
    Frame();
    ImGuiWindow* modal = ImGui::FindWindowByName("Error");
    ASSERT_NE(modal, nullptr);
    EXPECT_TRUE(modal->Active);
    // The modal's centre, its corner plus half its size, must be the window's centre to within a
    // pixel.
    EXPECT_NEAR(modal->Pos.x + modal->Size.x * 0.5f, GLTestContext::Width * 0.5f, 1.0f);
    EXPECT_NEAR(modal->Pos.y + modal->Size.y * 0.5f, GLTestContext::Height * 0.5f, 1.0f);
}

TEST_F(EditorStateTest, WindowsArePlacedEveryFrameAndF1HidesThem)
{
    GSCreateLevel* state = Enter();
    Frame();
    // Dear ImGui knows a window by name only once it has been drawn, hence the frame before this
    // lookup. The pointer stays usable for the later checks in this test.
    ImGuiWindow* toolbar = ImGui::FindWindowByName("Toolbar");
    ASSERT_NE(toolbar, nullptr);
    toolbar->Pos = ImVec2(300, 300);   // a drag or a stale layout must not stick
    Frame();
    EXPECT_EQ(toolbar->Pos.x, 0.0f);
    // The toolbar covers y 19 to 50 (19 + 31) over the full width, whatever position it was given
    // between frames.
    EXPECT_EQ(toolbar->Pos.y, 19.0f);
    EXPECT_EQ(toolbar->Size.x, float(GLTestContext::Width));
    EXPECT_EQ(toolbar->Size.y, 31.0f);

    EXPECT_TRUE(state->IsUiVisible());
    Press(GLFW_KEY_F1);
    EXPECT_FALSE(state->IsUiVisible());
    EXPECT_TRUE(toolbar->Active) << "the toolbar stays with the windows hidden";
    Press(GLFW_KEY_F1);
    EXPECT_TRUE(state->IsUiVisible());
}

TEST_F(EditorStateTest, EscapeOnlyLeavesTheSingleObjectPreview)
{
    Enter();
    GameObjectFactory::SingleObjectMode = true;
    Press(GLFW_KEY_ESCAPE);
    EXPECT_FALSE(GameObjectFactory::SingleObjectMode);
    // With the preview already left, a second Escape must not switch it back on: the key clears
    // the mode and does not toggle it.
    Press(GLFW_KEY_ESCAPE);
    EXPECT_FALSE(GameObjectFactory::SingleObjectMode);
}

// Counts how often the objects it was put on are deleted.
class DeleteCount : public Component
{
public:
    // The counter is held by reference, so the int must outlive the object this component sits on;
    // the count goes up when that object destroys its components.
    DeleteCount(GameObject* parent, int& count) : Component(parent, "DeleteCount"), count(count) {}
    ~DeleteCount() override { ++count; }
    int& count;
};

// The objects the editor made itself: the selector, the handles and the grid tiles.
std::vector<GameObject*> MadeBy(const GSCreateLevel& state)
{
    // A copy of the editor's list, so adding the tiles and the selector leaves the editor's own
    // handles unchanged. The selector is added even when it is null; a caller must rule that out
    // before using the entries.
    std::vector<GameObject*> made = state.GetObjectSelectors();
    made.insert(made.end(), state.GetTileGrid().begin(), state.GetTileGrid().end());
    made.push_back(state.GetSelector());
    return made;
}

TEST_F(EditorStateTest, ADroppedEditorFreesWhatItMadeOnceAndLeavesTheGameAlone)
{
    // However the editor was used, and whether the world went before it or not: each of its own
    // objects is freed once, the level stays the current one and the game's objects stay.
    struct Case { const char* name; std::function<void(GSCreateLevel&)> use; bool worldFirst; };
    // The cases differ in what the editor owns when it is dropped. In tileset mode there are no
    // handles, which leaves 190 tiles and the selector, 191 objects. An ASSERT that fails inside
    // one of these lambdas ends the lambda, not the test.
    const Case cases[] = {
        {"just entered", [](GSCreateLevel&) {}, false},
        {"in tileset mode (no handles)", [](GSCreateLevel& s) { s.SetMode(GSCreateLevel::Mode::Tileset); }, false},
        {"after a run and a stop", [](GSCreateLevel& s) { ASSERT_TRUE(s.Run()); ASSERT_TRUE(s.Stop()); }, false},
        {"after the world was released", [](GSCreateLevel&) {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each case, since releasing the world at the end of the case deletes it.
        GameObject* game = GameObjectFactory::NewObject("GameObjectOfTheRunningGame", false);
        GameObjectFactory::AddObject(game);
        int gameDeleted = 0;
        game->AddComponent(new DeleteCount(game, gameDeleted));

        GSCreateLevel* state = Enter();
        ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
        c.use(*state);
        // Read after the case's use of the editor: stopping a run goes back to the level's file,
        // and changing modes changes the handles, so pointers taken earlier could be stale.
        Level* level = state->GetLevel();
        const std::vector<GameObject*> made = MadeBy(*state);
        ASSERT_NE(state->GetSelector(), nullptr) << state->GetError();
        ASSERT_EQ(state->GetTileGrid().size(), 190u) << state->GetError();
        int deleted = 0;
        // The assertions above come first because a null selector in the list would be
        // dereferenced here. From here on, deletions are judged by the counter, which stays
        // readable after the objects are gone.
        for (GameObject* object : made)
            object->AddComponent(new DeleteCount(object, deleted));
        const int expected = static_cast<int>(made.size());

        if (c.worldFirst)
        {
            // Releasing the world already deletes the editor's objects, so the editor must then be
            // deleted without freeing them again. From this line the pointers in the list are
            // dangling and only the count may be used.
            FreeLevelsWorldAndPrototypes();
            ASSERT_EQ(deleted, expected);
            delete editor;
            editor = nullptr;
            // Deletes may be queued and not run at once, so a second one would show up in the
            // count only after this flush.
            GameObjectFactory::FlushDeferredDeletes();
            EXPECT_EQ(deleted, expected) << "freed twice";
            continue;
        }

        delete editor;
        editor = nullptr;
        int stillListed = 0;
        // Checked before the flush: the editor's objects must be out of the world as soon as the
        // editor is deleted, not when the queued deletes run.
        for (GameObject* object : made)
            stillListed += GameObjectFactory::InWorld(object);
        EXPECT_EQ(stillListed, 0) << "of " << expected << " objects the editor made";
        EXPECT_TRUE(GameObjectFactory::InWorld(game));
        EXPECT_EQ(GetCurrentLevel(), level);
        for (GameObject* object : level->GetObjects())
            EXPECT_TRUE(GameObjectFactory::InWorld(object)) << object->GetName();
        GameObjectFactory::FlushDeferredDeletes();
        EXPECT_EQ(deleted, expected);
        EXPECT_EQ(gameDeleted, 0);
        // The level and the game go with the world; nothing of the editor is freed again.
        FreeLevelsWorldAndPrototypes();
        EXPECT_EQ(deleted, expected);
        EXPECT_EQ(gameDeleted, 1);
    }
}

// Moves the first object that has a transform to (x, 0). Tests then look for the digits of x in
// the saved file, so x should be a number the file does not already hold. Without any transform it
// does nothing, and those searches fail.
void MoveFirstObject(Level* level, float x)
{
    for (GameObject* object : level->GetObjects())
        if (TransformComponent* transform = object->Get<TransformComponent>())
        {
            transform->SetTranslationXY(x, 0.0f);
            return;
        }
}

// Takes three frames: the modifiers go down first, then the key, so that it counts as newly
// pressed while they are held, then everything is released. The last frame lets the next
// combination start as a fresh press. It clears all held keys, not just the ones it added.
void PressCombo(HeldInput& keys, std::vector<int> held, int key, const std::function<void()>& frame)
{
    for (int k : held)
        keys.keys.insert(k);
    frame();
    keys.keys.insert(key);
    frame();
    keys.keys.clear();
    frame();
}

TEST_F(EditorStateTest, SaveWritesAtOnceAndTellsTheTruth)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    ASSERT_EQ(state->GetError(), "");
    const std::string before = Read("Levels/ParticleTest.json");

    struct Case { bool injectFault; bool saved; };
    // The failing round comes first, while the file still equals the text read above; the good
    // round then changes it.
    for (Case c : {Case{true, false}, Case{false, true}})
    {
        if (c.injectFault)
            fs::create_directories("Levels/test.temp");   // the temporary file cannot be made
        else
            fs::remove_all("Levels/test.temp");
        // A different x in each round: 123 in the file can then only come from the second save,
        // not from the failed one with 77.
        MoveFirstObject(state->GetLevel(), c.saved ? 123.0f : 77.0f);
        PressCombo(keys, {GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_S, [this] { Frame(); });
        ImGuiWindow* modal = ImGui::FindWindowByName("Confirm Save");
        ASSERT_NE(modal, nullptr);
        EXPECT_TRUE(modal->Active);
        const std::string message = state->GetSaveMessage();
        if (c.saved)
        {
            EXPECT_EQ(message, "Level successfully saved!");
            EXPECT_NE(Read("Levels/ParticleTest.json"), before);
            EXPECT_NE(Read("Levels/ParticleTest.json").find("123"), std::string::npos);
        }
        else
        {
            EXPECT_NE(message.find("not saved"), std::string::npos) << message;
            // Longer than the bare prefix means that a reason follows it.
            EXPECT_GT(message.size(), std::string("Level not saved: ").size()) << "the reason is missing";
            EXPECT_EQ(Read("Levels/ParticleTest.json"), before) << "a failed save touched the file";
        }
        // Closes all open popups. A modal left open would block the shortcut, and the next round's
        // Left Control + S would do nothing.
        ImGui::ClosePopupToLevel(0, true);
        Frame();
    }
}

TEST_F(EditorStateTest, ShortcutsNeedTheLeftKeysAndNoOpenModal)
{
    Enter();
    struct Case { std::vector<int> held; int key; const char* request; };
    // The right-hand keys do not stand in for the left ones, and Left Control + N without Left
    // Shift makes no request here.
    const Case cases[] = {
        {{GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_S, "Save"},
        {{GLFW_KEY_RIGHT_CONTROL}, GLFW_KEY_S, ""},
        {{GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_O, "Open Level"},
        {{GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_SHIFT}, GLFW_KEY_N, "New Level"},
        {{GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_SHIFT}, GLFW_KEY_N, ""},
        {{GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_N, ""},
    };
    for (const Case& c : cases)
    {
        for (int k : c.held)
            keys.keys.insert(k);
        // The update takes in the modifiers alone; the key is added after it, so that it is seen
        // as just pressed when the request is asked for.
        InputUpdate();
        keys.keys.insert(c.key);
        // The frame is built by hand because the fixture's Frame runs the editor, which would act
        // on the shortcut itself. Dear ImGui needs a display size and a time step before NewFrame,
        // and each NewFrame needs its EndFrame.
        ImGui::GetIO().DisplaySize = ImVec2(GLTestContext::Width, GLTestContext::Height);
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        EXPECT_EQ(GSCreateLevel::ShortcutRequest(), c.request) << c.key;
        ImGui::EndFrame();
        keys.keys.clear();
        InputUpdate();
    }

    // With "Confirm Save" open, a second Left Control + S does not act again.
    PressCombo(keys, {GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_S, [this] { Frame(); });
    // Fatal, because without an open modal the empty request below would not show that the modal
    // is what blocks it.
    ASSERT_NE(ImGui::GetTopMostPopupModal(), nullptr);
    keys.keys = {GLFW_KEY_LEFT_CONTROL};
    InputUpdate();
    keys.keys.insert(GLFW_KEY_S);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    EXPECT_EQ(GSCreateLevel::ShortcutRequest(), "");
    ImGui::EndFrame();
}

TEST_F(EditorStateTest, RunSavesAndStopGoesBackToThatFile)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    // Moved but not saved, so the 321 found in the file after Run was written by Run itself.
    MoveFirstObject(state->GetLevel(), 321.0f);

    ASSERT_TRUE(state->Run()) << state->GetError();
    EXPECT_EQ(state->GetMode(), GSCreateLevel::Mode::Playing);
    EXPECT_NE(Read("Levels/ParticleTest.json").find("321"), std::string::npos) << "run did not write the level";
    const std::string atRun = Read("Levels/ParticleTest.json");

    // While playing nothing may overwrite the file that stop returns to.
    MoveFirstObject(state->GetLevel(), 999.0f);
    // The object now stands at 999 in memory while the file still says 321. The save must be
    // refused with the stop-first message, and the file must stay byte for byte as Run left it.
    const FileResult refused = state->SaveEditedLevel();
    EXPECT_FALSE(refused.Done());
    EXPECT_EQ(refused.message, GSCreateLevel::StopFirst);
    EXPECT_EQ(Read("Levels/ParticleTest.json"), atRun);

    ASSERT_TRUE(state->Stop());
    EXPECT_EQ(state->GetMode(), GSCreateLevel::Mode::Objects);
    ASSERT_NE(state->GetLevel(), nullptr);
    EXPECT_EQ(state->GetLevel(), GetCurrentLevel());
    EXPECT_FALSE(CollisionUpdate::IsEnabled());
    EXPECT_TRUE(CameraBehaviorComponent::FreeCamera);
    bool found = false;
    // Picks the first object with a transform, as MoveFirstObject does, so it looks at the object
    // that was moved. Its x must be 321 from the file, not the 999 set while playing.
    for (GameObject* object : state->GetLevel()->GetObjects())
        if (TransformComponent* transform = object->Get<TransformComponent>())
        {
            EXPECT_EQ(transform->GetTranslation().x, 321.0f) << "stop kept what changed while playing";
            found = true;
            break;
        }
    // Without this the test would pass on a level where the loop met no transform at all.
    EXPECT_TRUE(found);
}

TEST_F(EditorStateTest, RunIsRefusedWhenTheLevelCannotBeSaved)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    // A folder in the place of the save's temporary file makes the save fail. Run must then stay
    // in object mode, as Stop would have no up-to-date file to return to.
    fs::create_directories("Levels/test.temp");
    EXPECT_FALSE(state->Run());
    EXPECT_EQ(state->GetMode(), GSCreateLevel::Mode::Objects);
    EXPECT_NE(state->GetError().find("could not be saved"), std::string::npos) << state->GetError();
}
}

namespace
{
TEST_F(EditorStateTest, OpenLevelWritesTheEditedOneFirstAndRefusesWhenItCannot)
{
    // The list: regular ".json" files below the folder, by their path without ".json", sorted.
    fs::create_directories("Listed/Sub/Folder.json");   // a folder is no level
    Write("Listed/b.json", "{}");
    Write("Listed/Sub/Inner.json", "{}");
    Write("Listed/a.json", "{}");
    Write("Listed/notes.txt", "no level");
    // Sorted by bytes, so the capital S of "Sub/Inner" comes before the small letters. The files
    // are written in another order, which shows that the list is sorted and not just in order of
    // creation.
    const std::vector<std::string> expected = {"Sub/Inner", "a", "b"};
    EXPECT_EQ(GSCreateLevel::ListLevelNames("Listed"), expected);

    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    MoveFirstObject(state->GetLevel(), 444.0f);

    // A failed write keeps the edited level open and its file as it was.
    const std::string before = Read("Levels/ParticleTest.json");
    fs::create_directories("Levels/test.temp");
    EXPECT_FALSE(state->OpenLevel("Logo1"));
    EXPECT_EQ(state->GetLevel()->GetName(), "ParticleTest");
    EXPECT_EQ(Read("Levels/ParticleTest.json"), before);
    EXPECT_NE(state->GetError().find("could not be saved"), std::string::npos) << state->GetError();
    fs::remove_all("Levels/test.temp");

    // The same call as the refused one, with the obstacle gone. The move to 444 is still in memory
    // after the refusal, so it reaches the file now.
    ASSERT_TRUE(state->OpenLevel("Logo1")) << state->GetError();
    EXPECT_NE(Read("Levels/ParticleTest.json").find("444"), std::string::npos) << "the edits were not written";
    EXPECT_EQ(state->GetLevel(), GetCurrentLevel());
    EXPECT_EQ(state->GetSelectedObject(), nullptr);
    // In object mode the opened level's objects stand still; the camera is the one object allowed
    // to run.
    for (GameObject* object : state->GetLevel()->GetObjects())
        EXPECT_FALSE(object->IsRunning() && object->GetName() != "CameraMain") << object->GetName();

    // A level that cannot be read is shown as an error; the program goes on.
    Write("Levels/Broken.json", "{ not json");
    EXPECT_FALSE(state->OpenLevel("Broken"));
    EXPECT_NE(state->GetError().find("Broken"), std::string::npos) << state->GetError();
}
}
