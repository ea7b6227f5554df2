// The level editor in-process: a scratch copy of the data folder, a real Dear ImGui frame in the
// test's OpenGL context, the keyboard and mouse fed through the input seam, and the world updated
// as the game's frame updates it.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "behaviors/CameraBehaviorComponent.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "editor/GSCreateLevel.h"
#include "levels/LevelManager.h"
#include "physics/CollisionUpdate.h"
#include "support/GLTestContext.h"
#include "support/HeldInput.h"
#include "support/WorldReset.h"


inline void Write(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class EditorStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(GLTestContext::Get(), nullptr) << "needs an OpenGL context (run under xvfb-run)";
        // One for the whole run; the world is empty again after every test.
        static GameObjectFactory factory;
        char pattern[] = "/tmp/vorine-editor-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        std::filesystem::copy(VORINE_DATA_DIR, root, std::filesystem::copy_options::recursive);
        ASSERT_EQ(chdir(root.c_str()), 0);

        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init(nullptr));
        SetKeyStateSource(&keys);
        InputUpdate();   // nothing is down before the first frame, whatever the last test left
        CollisionUpdate::SetEnabled(true);
        CameraBehaviorComponent::SetFreeCamera(false);
    }

    void TearDown() override
    {
        delete editor;
        editor = nullptr;
        FreeLevelsWorldAndPrototypes();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
        SetKeyStateSource(nullptr);
        CollisionUpdate::SetEnabled(true);
        CameraBehaviorComponent::SetFreeCamera(false);
        GameObjectFactory::SingleObjectMode = false;
        EditorBrush.clear();
        chdir("/tmp");
        std::filesystem::remove_all(root);
    }

    GSCreateLevel* Enter()
    {
        editor = new GSCreateLevel();
        editor->Enter();
        return editor;
    }

    // One frame as the main loop runs it: the editor between Dear ImGui's begin and render, the
    // world, then the end-of-frame removals and the input frame.
    void Frame()
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(GLTestContext::Width, GLTestContext::Height);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        editor->Update(io.DeltaTime);
        GameObjectFactory::UpdateWorld(io.DeltaTime, "Fade");
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        PurgeDestroyedObjects();
        GameObjectFactory::DestroyMarkedObjects();
        InputUpdate();
    }

    void Press(int key)
    {
        keys.keys.insert(key);
        Frame();
        keys.keys.erase(key);
        Frame();
    }

    // The modifiers held down a frame first, then the key with them, then all up again.
    void Chord(const std::set<int>& held, int key)
    {
        keys.keys = held;
        Frame();
        keys.keys.insert(key);
        Frame();
        keys.keys.clear();
        Frame();
    }

    // A key of Dear ImGui's own keyboard (text fields), by its GLFW code: a frame down, a frame up.
    void PressImGuiKey(int imguiKey, int glfwKey)
    {
        ImGui::GetIO().KeyMap[imguiKey] = glfwKey;
        ImGui::GetIO().KeysDown[glfwKey] = true;
        Frame();
        ImGui::GetIO().KeysDown[glfwKey] = false;
        Frame();
    }

    // The pointer at a point of the screen space (origin at the centre, y up).
    void PointAt(glm::vec2 at)
    {
        keys.cursor = glm::dvec2(at.x + GLTestContext::Width * 0.5, GLTestContext::Height * 0.5 - at.y);
    }

    // A left click where the pointer is: one frame down, one frame up.
    void Click()
    {
        keys.buttons.insert(0);
        Frame();
        keys.buttons.erase(0);
        Frame();
    }

    std::string root;
    HeldInput keys;
    GSCreateLevel* editor = nullptr;
};
