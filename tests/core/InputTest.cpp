#include <gtest/gtest.h>

#include <set>

#include <imgui.h>

#include "core/ActionManager.h"
#include "core/EngineGlobals.h"
#include "core/Input.h"
#include "support/HeldInput.h"

namespace
{

class InputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetKeyStateSource(&held);
        InputInit();
    }
    void TearDown() override
    {
        SetKeyStateSource(nullptr);
        InputInit();
    }
    // End of a frame: this frame's states become the previous ones.
    void EndFrame() { InputUpdate(); }

    HeldInput held;
};

constexpr int Escape = 256, LeftControl = 341, F7 = 296, L = 76, D = 68;
}

TEST_F(InputTest, TriggeredOnlyInTheFirstFrameOfAPress)
{
    held.keys.insert(Escape);
    EXPECT_TRUE(IsKeyTriggered(Escape));
    EXPECT_TRUE(IsKeyTriggered(Escape)); // every caller of the frame sees it
    EndFrame();
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_FALSE(IsKeyTriggered(Escape));
        EXPECT_TRUE(IsKeyDown(Escape));
        EndFrame();
    }
    held.keys.erase(Escape);
    EndFrame();
    held.keys.insert(Escape);
    EXPECT_TRUE(IsKeyTriggered(Escape));
}

TEST_F(InputTest, ComboCountsTheKeyNotTheModifier)
{
    held.keys.insert(LeftControl);
    EndFrame();
    EndFrame();
    held.keys.insert(L);
    EXPECT_TRUE(IsKeyComboTriggered(LeftControl, L));
    EndFrame();
    EXPECT_FALSE(IsKeyComboTriggered(LeftControl, L));
    held.keys.clear();
    held.keys.insert(L);
    EndFrame();
    held.keys.erase(L);
    EndFrame();
    held.keys.insert(L); // L without the modifier
    EXPECT_FALSE(IsKeyComboTriggered(LeftControl, L));
}

TEST_F(InputTest, EditorKeyNeedsBothKeysInTheSameFrame)
{
    // Left Control held first, then F7: no editor.
    held.keys.insert(LeftControl);
    EXPECT_FALSE(IsEditorKeyTriggered());
    EndFrame();
    held.keys.insert(F7);
    EXPECT_FALSE(IsEditorKeyTriggered());
    EndFrame();
    held.keys.clear();
    EndFrame();
    // Both going down in one frame: the editor opens, once.
    held.keys = {LeftControl, F7};
    EXPECT_TRUE(IsEditorKeyTriggered());
    EndFrame();
    EXPECT_FALSE(IsEditorKeyTriggered());
}

TEST_F(InputTest, MouseTriggerAndDearImGuiCapture)
{
    held.buttons.insert(0);
    EXPECT_TRUE(IsMouseTriggered(0));
    EndFrame();
    EXPECT_FALSE(IsMouseTriggered(0));
    held.buttons.clear();
    EndFrame();

    // While Dear ImGui wants the mouse, a click is not a click in the world in the next frame.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGui::GetIO().WantCaptureMouse = true;
    EndFrame();
    held.buttons.insert(0);
    EXPECT_FALSE(IsMouseTriggered(0));
    EXPECT_TRUE(IsMouseDown(0));
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(previous);
}

TEST_F(InputTest, UnknownCodesStartUpAndAreTrackedFromThenOn)
{
    EXPECT_EQ(PreviousKeyStates.size(), 348u);
    EXPECT_EQ(PreviousMouseStates.size(), 7u);
    held.keys.insert(400);
    EXPECT_TRUE(IsKeyTriggered(400));
    ASSERT_EQ(PreviousKeyStates.count(400), 1u);
    EndFrame();
    EXPECT_TRUE(PreviousKeyStates[400]);
    EXPECT_FALSE(IsKeyTriggered(400));
}

TEST_F(InputTest, MovementBindings)
{
    ActionManager actions;
    EXPECT_FALSE(ActionManager::IsActionDown(0));
    held.keys.insert(D);
    EXPECT_TRUE(ActionManager::IsActionDown(0));
    EXPECT_FALSE(ActionManager::IsActionDown(1));
    EXPECT_FALSE(ActionManager::IsActionDown(7)); // no binding
    // A binding already present is kept.
    ActionManager::ActionKeys[0] = 'X';
    ActionManager again;
    EXPECT_EQ(ActionManager::ActionKeys[0], 'X');
    ActionManager::ActionKeys[0] = 'D';
}

TEST(MousePosition, WindowPixelsToScreenSpace)
{
    struct Case
    {
        double x, y;
        float width, height;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {960, 540, 1920, 1080, {0, 0}},
        {0, 0, 1920, 1080, {-960, 540}},
        {1920, 1080, 1920, 1080, {960, -540}},
        {100.25, 700.5, 1920, 1080, {-859.75f, -160.5f}},
        {640, 360, 1280, 720, {0, 0}},
        // A smaller window shows the whole picture scaled: the pointer is scaled back with it.
        {0, 0, 960, 540, {-960, 540}},
        {960, 540, 960, 540, {960, -540}},
        {720, 135, 960, 540, {480, 270}},
        {100, 50, 1280, 720, {-810, 465}},
        // A window of another shape scales each axis by its own factor.
        {480, 0, 960, 1080, {0, 540}},
        // A minimised window (no size) does not divide by zero.
        {0, 0, 0, 0, {0, 0}},
    };
    for (const Case& c : cases)
    {
        glm::vec2 p = WindowToScreenSpace(c.x, c.y, c.width, c.height);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.x << "," << c.y;
    }

    HeldInput held;
    held.cursor = {0.0, 0.0};
    SetKeyStateSource(&held);
    glm::vec2 corner = GetMousePosition(); // uses the current surface size
    SetKeyStateSource(nullptr);
    EXPECT_FLOAT_EQ(corner.x, ScreenWidth > 0.0f ? -960.0f : 0.0f);
    EXPECT_FLOAT_EQ(corner.y, ScreenHeight > 0.0f ? 540.0f : 0.0f);
}
