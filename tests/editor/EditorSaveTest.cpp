// What the editor's level save writes, over a scratch copy of the game's data folder: the level
// file, and archetype files only where an object was edited; all of a save's files or none.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "editor/EditWatch.h"
#include "editor/GSCreateLevel.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"
#include "EditorFixture.h"

namespace fs = std::filesystem;

namespace
{
std::map<std::string, std::string> FilesOf(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = entry.is_regular_file() ? Read(entry.path().string()) : "<folder>";
    return files;
}

// The names in both maps whose contents differ, or that only one has.
std::vector<std::string> Changed(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b)
{
    std::vector<std::string> names;
    for (const auto& [name, text] : a)
        if (!b.count(name) || b.at(name) != text)
            names.push_back(name);
    for (const auto& [name, text] : b)
        if (!a.count(name))
            names.push_back(name);
    return names;
}

const std::vector<std::string> None;

// The floor's tint made red 0.25 where the Property Viewer's widgets make their changes, and the
// floor moved (a value the level file keeps for it).
void EditFloor(GameObject* floor)
{
    EditWatch watch(floor);
    SpriteComponent* sprite = floor->Get<SpriteComponent>();
    const glm::vec4 tint = sprite->GetTint();
    sprite->SetTint(glm::vec4(0.25f, tint.g, tint.b, tint.a));
    floor->Get<TransformComponent>()->SetTranslationXY(-123.0f, 45.0f);
    floor->Get<TransformComponent>()->SetZ(77);
    watch.Record();
}

// The archetype file with its tint's red replaced, as the edit above should leave it.
std::string WithRed(std::string file, const std::string& red)
{
    const size_t tint = file.find("\"Tint\": [");
    const size_t first = file.find_first_of("0123456789", tint + 9);
    const size_t end = file.find_first_of(",\n", first);
    file.replace(first, end - first, red);
    return file;
}

// The editor open on a level and drawing frames (pictures and emitters move), the selection
// shown in the Property Viewer, then another level opened (which saves the first) and that one
// saved too: no file changes, neither a level nor an archetype.
TEST_F(EditorStateTest, OpeningAndSavingUneditedLevelsChangesNoFile)
{
    const auto archetypes = FilesOf("GameObjectArchetypes");
    const auto levels = FilesOf("Levels");
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    state->SelectObject(state->GetLevel()->FindObject("ParticleTest_Floor"));
    ASSERT_NE(state->GetSelectedObject(), nullptr);
    for (int i = 0; i < 30; ++i)
        Frame();
    ASSERT_TRUE(state->OpenLevel("Logo1")) << state->GetError();
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_TRUE(state->SaveEditedLevel().Done());
    EXPECT_EQ(Changed(archetypes, FilesOf("GameObjectArchetypes")), None);
    EXPECT_EQ(Changed(levels, FilesOf("Levels")), None);
}

// An edit reaches its archetype's file in that value alone; where the object stands goes into the
// level file only.
TEST_F(EditorStateTest, AnEditChangesOnlyThatValueOfItsArchetype)
{
    const auto archetypes = FilesOf("GameObjectArchetypes");
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    Frame();
    GameObject* floor = state->GetLevel()->FindObject("ParticleTest_Floor");
    ASSERT_NE(floor, nullptr);
    EditFloor(floor);
    const FileResult saved = state->SaveEditedLevel();
    ASSERT_TRUE(saved.Done()) << saved.message;
    const std::vector<std::string> floorOnly = {"ParticleTest_Floor.json"};
    EXPECT_EQ(Changed(archetypes, FilesOf("GameObjectArchetypes")), floorOnly);
    EXPECT_EQ(Read("GameObjectArchetypes/ParticleTest_Floor.json"),
              WithRed(archetypes.at("ParticleTest_Floor.json"), "0.25"));
    const std::string level = Read("Levels/ParticleTest.json");
    EXPECT_NE(level.find("-123.0"), std::string::npos);
    // Saved again, nothing more changes: the file holds the edit now.
    const std::string afterFirst = Read("GameObjectArchetypes/ParticleTest_Floor.json");
    ASSERT_TRUE(state->SaveEditedLevel().Done());
    EXPECT_EQ(Read("GameObjectArchetypes/ParticleTest_Floor.json"), afterFirst);
    EXPECT_EQ(Read("Levels/ParticleTest.json"), level);
}

// A save that fails, wherever it fails (writing one of its temporary files, or putting the last of
// them in its place), has replaced no file, leaves no temporary file, and says which file and why.
TEST_F(EditorStateTest, AFailedSaveReplacesNoFileAndSaysWhy)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    const std::string levelText = Read("Levels/ParticleTest.json");
    struct Case
    {
        const char* what;
        const char* folder;     // a folder standing where the save puts a file
        const char* message[2]; // what the message names
    };
    const Case cases[] = {
        {"an archetype's temporary file", "GameObjectArchetypes/temp.test",
         {"GameObjectArchetypes/temp.test", "Is a directory"}},
        {"the level's temporary file", "Levels/test.temp", {"Levels/test.temp", "Is a directory"}},
        {"the level file itself, replaced last", "Levels/ParticleTest.json",
         {"Levels/ParticleTest.json", "Is a directory"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EditFloor(state->GetLevel()->FindObject("ParticleTest_Floor"));
        fs::remove("Levels/ParticleTest.json");
        Write("Levels/ParticleTest.json", levelText);
        if (fs::exists(c.folder))
            fs::remove(c.folder);
        fs::create_directories(std::string(c.folder) + "/inside");
        const auto archetypes = FilesOf("GameObjectArchetypes");
        const auto levels = FilesOf("Levels");

        const FileResult result = state->SaveEditedLevel();
        EXPECT_FALSE(result.Done());
        for (const char* named : c.message)
            EXPECT_NE(result.message.find(named), std::string::npos) << result.message;
        EXPECT_EQ(Changed(archetypes, FilesOf("GameObjectArchetypes")), None);
        EXPECT_EQ(Changed(levels, FilesOf("Levels")), None);
        fs::remove_all(c.folder);
    }
    // Without the obstacles the same save goes through.
    Write("Levels/ParticleTest.json", levelText);
    const FileResult result = state->SaveEditedLevel();
    EXPECT_TRUE(result.Done()) << result.message;
    EXPECT_NE(Read("GameObjectArchetypes/ParticleTest_Floor.json").find("0.25"), std::string::npos);
    for (const auto& [name, text] : FilesOf("GameObjectArchetypes"))
        EXPECT_EQ(name.find("temp"), std::string::npos) << name;
    EXPECT_FALSE(fs::exists("Levels/test.temp"));
}

// Typed into the Property Viewer as a designer types it: the floor's sprite path. The level save
// writes that value into the floor's archetype file and nothing else changes in it.
TEST_F(EditorStateTest, AValueTypedIntoThePropertyViewerIsSavedIntoItsArchetype)
{
    const std::string before = Read("GameObjectArchetypes/ParticleTest_Floor.json");
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    GameObject* floor = state->GetLevel()->FindObject("ParticleTest_Floor");
    ASSERT_NE(floor, nullptr);
    state->SelectObject(floor);
    Frame();
    ImGuiWindow* viewer = ImGui::FindWindowByName("Property Viewer");
    ASSERT_NE(viewer, nullptr);

    // The sprite's node opened, as a click on it opens it; the IDs are those of the viewer's
    // object, component place and node label.
    const std::vector<Component*>& components = floor->GetComponents();
    int place = -1;
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i] == floor->Get<SpriteComponent>())
            place = static_cast<int>(i);
    ASSERT_GE(place, 0);
    GameObject* key = floor;
    ImGuiID id = ImHashData(&key, sizeof key, viewer->ID);
    id = ImHashData(&place, sizeof place, id);
    const std::string node = components[place]->GetName() + ", " + components[place]->GetComponentName();
    viewer->StateStorage.SetInt(ImHashStr(node.c_str(), 0, id), 1);
    const ImGuiID field = ImHashStr("Current Sprite Path", 0, ImHashStr(node.c_str(), 0, id));

    // The pointer moved down the viewer until it is over the field; the text typed over it, Return.
    ImGuiIO& io = ImGui::GetIO();
    bool found = false;
    for (float y = viewer->Pos.y + 2.0f; y < viewer->Pos.y + viewer->Size.y && !found; y += 8.0f)
    {
        io.MousePos = ImVec2(viewer->Pos.x + 40.0f, y);
        Frame();
        found = ImGui::GetCurrentContext()->HoveredId == field;
    }
    ASSERT_TRUE(found) << "no \"Current Sprite Path\" field";
    TypeInto(io.MousePos, "ArtAssets\\UI_LevelEditor\\run.png", true);
    ASSERT_EQ(floor->Get<SpriteComponent>()->GetSpritePath(), "ArtAssets\\UI_LevelEditor\\run.png");

    ASSERT_TRUE(state->SaveEditedLevel().Done());
    // The file as it was, with the path's text (JSON-escaped) replaced.
    std::string expected = before;
    const std::string pathKey = "\"Current Sprite Path\": \"";
    const size_t from = expected.find(pathKey) + pathKey.size();
    expected.replace(from, expected.find('"', from) - from, "ArtAssets\\\\UI_LevelEditor\\\\run.png");
    EXPECT_EQ(Read("GameObjectArchetypes/ParticleTest_Floor.json"), expected);
}
}
