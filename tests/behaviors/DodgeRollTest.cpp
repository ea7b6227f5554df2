// The dodge roll: how a roll ends (distance, time, diagonal by time only), the keys that start
// none, the cooldown, "enable", the shared timing and the walking speed afterwards.
#include "BehaviorTestSupport.h"
#include "behaviors/DodgeRollComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "graphics/AnimationManagerComponent.h"
#include "graphics/SpriteComponent.h"
#include "physics/PhysicsComponent.h"
#include "support/PlayerParts.h"

namespace
{
class DodgeRollTest : public BehaviorTest, protected PlayerParts
{
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        ASSERT_NE(MakeGamePlayer(), nullptr);
        ASSERT_TRUE(behavior && roll && transform && physics);
    }
    // Lets the first update take the shared timing and the cooldown run out.
    void Ready()
    {
        Frames(static_cast<int>(roll->GetCooldownTimer() * 60.0f) + 2);
    }
    // Presses Space with the keys held; the number of frames the roll ran (until isDodging ends).
    int Roll(std::vector<int> held, int limit = 200)
    {
        for (int key : held)
            Hold(key);
        Hold(keys::Space);
        int frames = 0;
        Frame();
        Release(keys::Space);
        if (!roll->IsDodging())
        {
            for (int key : held)
                Release(key);
            Frame(); // Space seen up again
            return 0;
        }
        while (roll->IsDodging() && frames < limit)
        {
            Frame();
            ++frames;
        }
        for (int key : held)
            Release(key);
        return frames + 1;
    }
};
}

TEST_F(DodgeRollTest, ARollEndsByDistanceOrTimeWhicheverComesFirst)
{
    struct Case
    {
        const char* what;
        std::vector<int> held;
        float speed;
        int frames; // at 60 updates per second
        const char* animation;
    };
    // distance 200: the roll time is 0.21 s, 13 updates of 1/60 s.
    const Case cases[] = {
        {"fast right ends by distance", {keys::D}, 3000.0f, 5, "Right_Dash"},
        {"fast up ends by distance", {keys::W}, 3000.0f, 5, "Up_Dash"},
        {"fast left ends by distance", {keys::A}, 3000.0f, 5, "Left_Dash"},
        {"fast down ends by distance", {keys::S}, 3000.0f, 5, "Down_Dash"},
        {"slow right ends by time", {keys::D}, 300.0f, 13, "Right_Dash"},
        {"fast diagonal ends by time only", {keys::W, keys::D}, 3000.0f, 13, "Right_Dash"},
        {"down-left", {keys::S, keys::A}, 3000.0f, 13, "Left_Dash"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        roll->SetSpeed(c.speed);
        Ready();
        const glm::vec2 start = transform->GetTranslation();
        const int frames = Roll(c.held);
        EXPECT_NEAR(frames, c.frames, 1);
        EXPECT_EQ(player->Get<AnimationManagerComponent>("AnimationManagerComponent")->GetCurrentAnimation(),
                  c.animation);
        // Afterwards the player walks again, at the walking speed.
        EXPECT_FALSE(roll->IsDodging());
        EXPECT_EQ(behavior->GetMoveSpeed(), 350.0f);
        Hold(keys::D);
        Frames(2);
        EXPECT_NEAR(physics->GetVelocity().x, 350.0f, 1e-3);
        Release(keys::D);
        Frame();
        EXPECT_GT(glm::length(transform->GetTranslation() - start), 0.0f);
        transform->SetTranslationXY(0.0f, 0.0f);
    }
}

TEST_F(DodgeRollTest, TheRollCarriesThePlayerHalfTransparentAtTheRollSpeed)
{
    roll->SetSpeed(800.0f);
    Ready();
    Hold(keys::D);
    Hold(keys::Space);
    Frame();
    Release(keys::Space);
    EXPECT_TRUE(roll->IsDodging());
    EXPECT_TRUE(behavior->dashBurstRequested || behavior->dashBurstsLeft > 0);
    Frame();
    // The first movement update after the start took the roll speed; from then on the keys do
    // not steer.
    EXPECT_NEAR(physics->GetVelocity().x, 800.0f, 1e-3);
    EXPECT_EQ(player->Get<SpriteComponent>("SpriteComponent")->GetTint().a, 0.5f);
    Release(keys::D);
    Hold(keys::W);
    Frame();
    EXPECT_NEAR(physics->GetVelocity().x, 800.0f, 1e-3);
    EXPECT_EQ(physics->GetVelocity().y, 0.0f);
    // Space again while rolling starts nothing new.
    const float timeLeft = DodgeRollComponent::rollTimeLeft;
    Hold(keys::Space);
    Frame();
    EXPECT_LT(DodgeRollComponent::rollTimeLeft, timeLeft);
    Release(keys::Space);
    Release(keys::W);
}

TEST_F(DodgeRollTest, KeysThatGiveNoDirectionStartNoRollButTheDashBursts)
{
    for (std::vector<int> held : {std::vector<int>{keys::W, keys::S}, std::vector<int>{keys::A, keys::D},
                                  std::vector<int>{}})
    {
        Ready();
        const float cooldown = DodgeRollComponent::rollCooldownLeft;
        EXPECT_EQ(Roll(held), 0);
        EXPECT_FALSE(roll->IsDodging());
        EXPECT_EQ(behavior->dashBurstsLeft > 0 || behavior->dashBurstRequested, true);
        // The cooldown was not restarted (it only ran on).
        EXPECT_LT(DodgeRollComponent::rollCooldownLeft, cooldown);
        behavior->dashBurstsLeft = 0;
    }
}

TEST_F(DodgeRollTest, CooldownEnableAndSharedTiming)
{
    roll->SetCooldownTimer(0.5f);
    // The first roll of a run needs the cooldown to have run out first.
    Frames(10);
    EXPECT_EQ(Roll({keys::D}), 0);
    Frames(25);
    EXPECT_GT(Roll({keys::D}), 0);
    // ... and again after each roll.
    EXPECT_EQ(Roll({keys::D}), 0);
    Frames(31);
    roll->SetEnable(false);
    EXPECT_EQ(Roll({keys::D}), 0);
    roll->SetEnable(true);
    // The roll time was taken once: a new distance changes the straight-roll distance only.
    roll->SetDistance(20.0f);
    roll->SetSpeed(300.0f);
    EXPECT_NEAR(Roll({keys::W, keys::A}), 13, 1);
    Frames(31);
    EXPECT_NEAR(Roll({keys::A}), 5, 1);
}

TEST_F(DodgeRollTest, AnUnfinishedRollWaitsWhileRollsAreSwitchedOff)
{
    roll->SetSpeed(300.0f);
    Ready();
    Hold(keys::D);
    Hold(keys::Space);
    Frame();
    Release(keys::Space);
    Release(keys::D);
    Frames(3);
    roll->SetEnable(false); // a pit
    const float timeLeft = DodgeRollComponent::rollTimeLeft;
    Frames(30);
    EXPECT_TRUE(roll->IsDodging());
    EXPECT_EQ(DodgeRollComponent::rollTimeLeft, timeLeft);
    EXPECT_FALSE(behavior->movementEnabled);
    roll->SetEnable(true);
    Frames(15);
    EXPECT_FALSE(roll->IsDodging());
}
