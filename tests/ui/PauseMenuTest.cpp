/*
 * Drives PauseMenu's page operations and checks which pause objects they leave active, then how a
 * paused world step updates those objects. The fixture puts the fifteen objects, inactive, into
 * the global factory. The active flags live in those objects and not in the menu, so a test can
 * build a fresh PauseMenu for each call. ActivePauseSet reads the flags back as a string to
 * compare.
 */
#include <string>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "ui/PauseMenu.h"

namespace
{
class PauseMenuTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        MakePauseObjects();
    }
};
}

// Each page operation from each starting page: the active set of the fifteen objects, in the
// pause menu's order (background, resume, options, credits, controls, quit, ask, yes,
// yes-credits, no, how-to, full screen, windowed, mute, unmute).
TEST_F(PauseMenuTest, EachPageOperationLeavesItsObjectsActive)
{
    struct Case
    {
        const char* name;
        void (*operation)(PauseMenu&);
        const char* from;
        // Both strings hold fifteen flags: character i belongs to GetNames()[i].
        const char* expected;
    };
    const char* const all = "111111111111111";
    const char* const none = "000000000000000";
    // ShowAsk's argument picks the yes button: 0 lights positions 6, 7 and 9 (ask, yes, no), 1
    // lights 6, 8 and 9 (yes-credits instead), and 7 gives the same set as 0. The Hide rows start
    // from all, so an object switched off by mistake shows up as a zero.
    const Case cases[] = {
        {"Show", [](PauseMenu& m) { m.Show(); }, none, "111111000000000"},
        {"Show after options", [](PauseMenu& m) { m.Show(); }, "100000000001111", "111111000000000"},
        {"HideAsk", [](PauseMenu& m) { m.HideAsk(); }, all, "111111000011111"},
        {"HideHowTo", [](PauseMenu& m) { m.HideHowTo(); }, all, "111111111101111"},
        {"HideOptions", [](PauseMenu& m) { m.HideOptions(); }, all, "111111111110000"},
        {"ShowAsk 0", [](PauseMenu& m) { m.ShowAsk(0); }, all, "000000110100000"},
        {"ShowAsk 1", [](PauseMenu& m) { m.ShowAsk(1); }, "111111000000000", "000000101100000"},
        {"ShowAsk 7", [](PauseMenu& m) { m.ShowAsk(7); }, none, "000000110100000"},
        {"ShowHowTo", [](PauseMenu& m) { m.ShowHowTo(); }, all, "000000000010000"},
        {"ShowOptions", [](PauseMenu& m) { m.ShowOptions(); }, "111111000000000", "100000000001111"},
        {"SetAllActive", [](PauseMenu& m) { m.SetAllActive(true); }, none, all},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PauseMenu menu;
        // The objects outlive a row, so every flag is written, the zeros too; otherwise the last
        // row's page would leak into this one.
        const std::string from = c.from;
        for (size_t i = 0; i < from.size(); ++i)
            GameObjectFactory::FindObjectByArchetype(menu.GetNames()[i])->SetActive(from[i] == '1');
        c.operation(menu);
        EXPECT_EQ(ActivePauseSet(), c.expected);
    }
}

TEST_F(PauseMenuTest, TheQuitConfirmationStandsInFrontWhateverItsDepthWas)
{
    auto* yes = Part<TransformComponent>(GameObjectFactory::FindObjectByArchetype("Pause_yes"), "TransformComponent");
    // Any depth other than -2300 will do: the value read below must then come from ShowAsk.
    yes->SetZ(10);
    PauseMenu().ShowAsk(0);
    EXPECT_EQ(yes->GetZ(), -2300);
}

TEST_F(PauseMenuTest, AMissingObjectIsSkipped)
{
    GameObject* ask = GameObjectFactory::FindObjectByArchetype("Pause_Ask");
    // From here a lookup by name finds no ask object, and ActivePauseSet reports its position 6 as
    // 0 while yes and no still come on.
    GameObjectFactory::RemoveObject(ask);
    PauseMenu().ShowAsk(0);
    EXPECT_EQ(ActivePauseSet(), "000000010100000");
    // Out of the factory's list, the object is no longer freed by TearDown, so the test frees it.
    delete ask;
}

// While paused the world gets no time, and the pause objects get a second update with the real
// frame time, so their animations go on.
TEST_F(PauseMenuTest, APausedFrameUpdatesThePauseObjectsTwice)
{
    struct Clock : Component
    {
        explicit Clock(GameObject* parent) : Component(parent, "ClockComponent") {}
        void Update(float dt) override { seen.push_back(dt); }
        std::vector<float> seen;
    };
    GameObject* resume = GameObjectFactory::FindObjectByArchetype("Pause_resumeGame");
    auto* clock = static_cast<Clock*>(resume->AddComponent(new Clock(resume)));
    // Make built the update list before the clock was added, so it has to be built again for the
    // clock to be updated.
    resume->BuildUpdateList();
    PauseMenu().Show();
    GamePaused = true;
    WorldUpdate(0.25f);
    // The 0 comes from the ordinary walk over the world, the 0.25 from the paused pass after it.
    EXPECT_EQ(clock->seen, std::vector<float>({0.0f, 0.25f}));
    clock->seen.clear();
    GamePaused = false;
    WorldUpdate(0.25f);
    EXPECT_EQ(clock->seen, std::vector<float>({0.25f}));
}
