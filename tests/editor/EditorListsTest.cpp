// The editor's name dialogs, its Objects list and its tile palette as a designer meets them: where
// typing goes, what a list shows, how long a long palette file takes.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "EditorFixture.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "editor/EditorObjectsWindow.h"
#include "editor/GSCreateLevel.h"
#include "levels/Level.h"
#include "levels/LevelServices.h"
#include "serialization/ArchetypeFile.h"

namespace fs = std::filesystem;

namespace
{
void TypeIntoImGui(const std::string& text)
{
    for (char c : text)
        ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(c));
}

TEST_F(EditorStateTest, NameFieldsHoldTheKeyboardAndRefuseNamesTooLong)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    Frame();
    Level* level = state->GetLevel();
    const std::string tooLong(GSCreateLevel::MaxNameLength + 21, 'a');
    const std::string longest(GSCreateLevel::MaxNameLength, 'a');

    struct Case
    {
        const char* dialog;
        const char* field;
        std::function<void()> open;
        std::function<std::string()> problem;
        const char* taken;   // a name the dialog refuses
        const char* fresh;   // a name it takes
        std::function<bool(const std::string&)> made;
    };
    const Case cases[] = {
        {"Create Object", "Name", [this] { Chord({GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_N); },
         [state] { return state->GetWindows().objects.createProblem; }, "Tile_Floor", "Typed_Object",
         [level](const std::string& name) { return level->GetObjects().back()->GetArchetypeName() == name; }},
        {"New Level", "Level Name", [this] { Chord({GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_SHIFT}, GLFW_KEY_N); },
         [state] { return state->GetNewLevelProblem(); }, "Bad*Name", "Typed_Level",
         [state](const std::string& name) { return state->GetLevel() && state->GetLevel()->GetName() == name; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dialog);
        c.open();
        ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
        ASSERT_NE(modal, nullptr);
        ASSERT_STREQ(modal->Name, c.dialog);
        const ImGuiID field = ImHashStr(c.field, 0, modal->ID);
        // The field has the keyboard as the dialog opens: typing goes into it at once.
        EXPECT_EQ(ImGui::GetActiveID(), field);

        // Whatever the field holds is selected and typed over.
        auto typeOver = [this](const std::string& text) {
            ImGui::GetIO().KeyCtrl = true;
            PressImGuiKey(ImGuiKey_A, GLFW_KEY_A);
            ImGui::GetIO().KeyCtrl = false;
            TypeIntoImGui(text);
        };
        // A refused name leaves the keyboard in the field, with the name to be corrected.
        typeOver(c.taken);
        Frame();
        PressImGuiKey(ImGuiKey_Enter, GLFW_KEY_ENTER);
        EXPECT_FALSE(c.problem().empty());
        Frame();
        EXPECT_EQ(ImGui::GetActiveID(), field) << "the keyboard left the field after " << c.problem();

        // Too long a name is refused whole, not cut to fit.
        typeOver(tooLong);
        Frame();
        PressImGuiKey(ImGuiKey_Enter, GLFW_KEY_ENTER);
        EXPECT_NE(c.problem().find("at most 99 characters"), std::string::npos) << c.problem();
        EXPECT_FALSE(c.made(longest)) << "the name was cut to " << longest.size() << " and taken";
        EXPECT_FALSE(fs::exists("GameObjectArchetypes/" + longest + ".json"));
        EXPECT_FALSE(fs::exists("Levels/" + longest + ".json"));
        Frame();
        EXPECT_EQ(ImGui::GetActiveID(), field);

        // A good name typed over it is taken.
        typeOver(c.fresh);
        Frame();
        PressImGuiKey(ImGuiKey_Enter, GLFW_KEY_ENTER);
        EXPECT_TRUE(c.made(c.fresh)) << c.problem();
        EXPECT_EQ(ImGui::GetTopMostPopupModal(), nullptr);
        Frame();
        level = state->GetLevel();
    }
}

TEST_F(EditorStateTest, TheObjectsWindowListsTheLevelsObjectsWithoutTheirPooledParticles)
{
    GSCreateLevel* state = Enter();
    ASSERT_NE(state->GetLevel(), nullptr) << state->GetError();
    Frame();
    const std::vector<GameObject*> objects = state->GetLevel()->GetObjects();
    const std::vector<GameObject*> particles = LevelServices::ParticlesOfAll(objects);
    ASSERT_GT(particles.size(), 20u) << "the level's emitters keep pools of particles";
    const std::unordered_set<GameObject*> pooled(particles.begin(), particles.end());
    ImGuiWindow* window = ImGui::FindWindowByName("###Objects");
    ASSERT_NE(window, nullptr);

    // Every object of the level file has its row; the first particles have none.
    int particleRows = 0, particlesTried = 0, objectRows = 0, objectsTried = 0;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const bool particle = pooled.count(objects[i]) > 0;
        if (particle && particlesTried >= 20)
            continue;
        const int index = static_cast<int>(i);
        const std::string label = objects[i]->GetName() + ", " + objects[i]->GetArchetypeName();
        const ImGuiID row = ImHashStr(label.c_str(), 0, ImHashData(&index, sizeof index, window->ID));
        const bool drawn = Locate("###Objects", row).x >= 0.0f;
        (particle ? particlesTried : objectsTried) += 1;
        (particle ? particleRows : objectRows) += drawn ? 1 : 0;
    }
    EXPECT_EQ(objectsTried, 8) << "the objects of ParticleTest.json";
    EXPECT_EQ(objectRows, objectsTried);
    EXPECT_EQ(particleRows, 0) << "of " << particlesTried << " particles";
}

TEST_F(EditorStateTest, ALongPaletteFileOpensTheEditorAtOnceAndNamesItsFirstBadWords)
{
    // The editor entered and its first frame drawn, in seconds.
    auto enter = [this] {
        const auto start = std::chrono::steady_clock::now();
        Enter();
        Frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    auto leave = [this] {
        delete editor;
        editor = nullptr;
        FreeLevelsWorldAndPrototypes();
    };
    // With the shipped palette twice: the first entry fills the texture cache with every image,
    // the second is what an entry costs besides the images.
    const std::vector<std::string> shipped = GSCreateLevel::ReadTilesetNames("Source/Tileset.txt");
    ASSERT_FALSE(shipped.empty());
    const double first = enter();
    leave();
    const double usual = enter();
    leave();

    // 100,000 lines: the shipped palette over and over, with 30 words that are no archetypes.
    const int lines = 100000, bad = 30;
    {
        std::ofstream file("Source/Tileset.txt", std::ios::trunc);
        for (int line = 0; line < lines - bad; ++line)
        {
            file << shipped[static_cast<size_t>(line) % shipped.size()] << '\n';
            if (line % 3000 == 0 && line / 3000 < bad)
                file << "NoTile" << line / 3000 << '\n';
        }
    }
    const double seconds = enter();
    std::printf("the editor entered and drew its first frame in %.2f s (images loaded), then in %.2f s with the "
                "shipped palette file and in %.2f s with %d lines\n",
                first, usual, seconds, lines);
    // The long file costs a lookup per word: about as much as the rest of the entry (a second to
    // spare for a busy machine: under the address sanitizer on a loaded machine the lookups took
    // 0.76 s), not an object made and dropped per line (1.6 s more on a quiet machine, several
    // times that sanitized).
    EXPECT_LT(seconds, 2.0 * usual + 1.0);

    GSCreateLevel* state = editor;
    EXPECT_EQ(state->GetPalette().size(), static_cast<size_t>(lines - bad));
    EXPECT_EQ(state->GetPaletteIcons().size(), static_cast<size_t>(lines - bad));
    EXPECT_EQ(state->GetPalette()[shipped.size()], state->GetPalette()[0]) << "one prototype per archetype";
    const std::string& error = state->GetError();
    for (int word = 0; word < bad; ++word)
    {
        const std::string named = "\"NoTile" + std::to_string(word) + "\": Tile object not found";
        EXPECT_EQ(error.find(named) != std::string::npos, word < 20) << named;
    }
    EXPECT_NE(error.find("10 more words that are no archetypes"), std::string::npos) << error;
}
}
