// The player: keys to velocity and animation, damage and its timers, pits on every entry side,
// death into the engine's respawn and walking again, contacts that carry nothing, and the cheat
// window's buttons clicked in a Dear ImGui frame.
#include <cmath>
#include <stdexcept>

#include <imgui.h>
#include <imgui_internal.h>

#include "BehaviorTestSupport.h"
#include "audio/SoundManager.h"
#include "behaviors/DodgeRollComponent.h"
#include "behaviors/GunGemBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "app/PlayerTravel.h"
#include "levels/LevelManager.h"
#include "core/TransformComponent.h"
#include "graphics/AnimationManagerComponent.h"
#include "graphics/SpriteComponent.h"
#include "physics/CollisionUpdate.h"
#include "physics/PhysicsComponent.h"
#include "support/PlayerParts.h"

namespace
{
// Gives each test a newly made game player, with the parts from PlayerParts at hand, and reads
// animation, velocity and position straight from those parts. The base SetUp runs before the
// player is made. A failed assertion in SetUp keeps the test body from running, so the tests use
// the part pointers without checking them again.
class PlayerTest : public BehaviorTest, protected PlayerParts
{
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        ASSERT_NE(MakeGamePlayer(), nullptr);
        ASSERT_TRUE(behavior && roll && health && physics && transform && animator);
    }
    std::string Animation() const { return animator->GetCurrentAnimation(); }
    glm::vec2 Velocity() const { return physics->GetVelocity(); }
    glm::vec2 Position() const { return transform->GetTranslation(); }
    // Frames until done() holds; -1 when it never does within the limit.
    template <class Done> int FramesUntil(Done done, int limit = 600, float dt = 1.0f / 60.0f)
    {
        // Counting starts at 1 and the condition is read after the frame, so the result is the
        // number of frames run and at least one always runs. The default limit of 600 frames at
        // 1/60 second is ten seconds.
        for (int i = 1; i <= limit; ++i)
        {
            Frame(dt);
            if (done())
                return i;
        }
        return -1;
    }
};
}

TEST_F(PlayerTest, TheArchetypeGivesHealthFirstAndStandsFacingDown)
{
    // The player has an energy pool as well, so the pointer itself is compared, to be sure that
    // damage reaches the right one.
    EXPECT_EQ(behavior->healthPool, health);
    EXPECT_NE(behavior->energyPool, nullptr);
    EXPECT_LE(health->GetMax(), 20.0f);
    EXPECT_EQ(behavior->GetMoveSpeed(), 350.0f);
    EXPECT_EQ(Animation(), "Down_Idle");
    EXPECT_EQ(behavior->checkpointLevel, "OrganicZone_A1");
    EXPECT_EQ(NewErrors(), "");
}

TEST_F(PlayerTest, KeysGiveVelocityAndAnimation)
{
    // Diagonal movement is no faster than straight: each axis gets 350 / sqrt(2), about 247.5, and
    // together they make 350 again.
    const float s = 350.0f, d = 350.0f / std::sqrt(2.0f);
    struct Case
    {
        const char* what;
        std::vector<int> held;
        glm::vec2 velocity;
        const char* animation;
    };
    const Case cases[] = {
        {"D", {keys::D}, {s, 0}, "Right_Walk"},
        {"A", {keys::A}, {-s, 0}, "Left_Walk"},
        {"W", {keys::W}, {0, s}, "Up_Walk"},
        {"S", {keys::S}, {0, -s}, "Down_Walk"},
        // A horizontal key wins the animation.
        {"W + D", {keys::W, keys::D}, {d, d}, "Right_Walk"},
        {"S + A", {keys::S, keys::A}, {-d, -d}, "Left_Walk"},
        // Both keys of an axis keep that axis of the current velocity: still stays still.
        {"A + D from still", {keys::A, keys::D}, {0, 0}, "Down_Idle"},
        {"W + S from still", {keys::W, keys::S}, {0, 0}, "Down_Idle"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case starts from rest, because opposite keys keep the current velocity: after "S +
        // A", the case "A + D from still" would otherwise go on at about -247.5 in x.
        physics->SetVelocity(glm::vec2(0.0f));
        animator->SetAnimation("Down_Idle", true);
        for (int key : c.held)
            Hold(key);
        Frame();
        EXPECT_NEAR(Velocity().x, c.velocity.x, 1e-3);
        EXPECT_NEAR(Velocity().y, c.velocity.y, 1e-3);
        EXPECT_EQ(Animation(), c.animation);
        for (int key : c.held)
            Release(key);
    }
}

TEST_F(PlayerTest, BothKeysOfAnAxisKeepThePreviousVelocityAndReleaseStops)
{
    Hold(keys::A);
    Frame();
    EXPECT_TRUE(SoundManager::IsPlaying("FootstepsSFX"));
    Hold(keys::D);
    Frame();
    // A alone gave -350; adding D neither cancels it to zero nor turns the player round.
    EXPECT_NEAR(Velocity().x, -350.0f, 1e-3);
    Release(keys::A);
    Release(keys::D);
    Frame();
    EXPECT_EQ(Velocity(), glm::vec2(0.0f));
    // The idle animation keeps the side last walked to.
    EXPECT_EQ(Animation(), "Left_Idle");
    EXPECT_FALSE(SoundManager::IsPlaying("FootstepsSFX"));

    // Frozen (the well): keys do nothing until released again.
    behavior->ToggleFrozen();
    Hold(keys::W);
    Frame();
    EXPECT_EQ(Velocity(), glm::vec2(0.0f));
    // The call flips the state, so it has to be paired. W is still held from before and takes
    // effect on the next frame without a new press.
    behavior->ToggleFrozen();
    Frame();
    EXPECT_NEAR(Velocity().y, 350.0f, 1e-3);
}

TEST_F(PlayerTest, HitsWithinTheInvincibilityLengthCostOne)
{
    // The invincibility length is set first because it is the upper bound for the flash time: 5
    // becomes 1, and -1 becomes 0.
    behavior->SetInvincibilityLength(1.0f);
    behavior->SetRedFlashTime(5.0f);
    EXPECT_EQ(behavior->GetRedFlashTime(), 1.0f);
    behavior->SetRedFlashTime(-1.0f);
    EXPECT_EQ(behavior->GetRedFlashTime(), 0.0f);
    behavior->SetRedFlashTime(0.25f);

    const float full = health->GetCurrent();
    behavior->TakeDamage(2.0f);
    // The second hit falls within the invincibility of the first, so 2 points are lost and not 4.
    behavior->TakeDamage(2.0f);
    EXPECT_EQ(health->GetCurrent(), full - 2.0f);
    EXPECT_TRUE(SoundManager::IsPlaying("TakeDamageSFX"));

    // Blinking with a red flash, the flash ends first, then the blink, then the tint is plain.
    Frames(5);
    auto* sprite = player->Get<SpriteComponent>("SpriteComponent");
    EXPECT_GT(behavior->redFlashTimer, 0.0f);
    Frames(15);
    EXPECT_LE(behavior->redFlashTimer, 0.0f);
    EXPECT_GT(behavior->invincibilityTimer, 0.0f);
    EXPECT_EQ(sprite->GetTint().g, 1.0f);
    // The end of the red flash does not end the protection: this hit still costs nothing.
    behavior->TakeDamage(2.0f);
    EXPECT_EQ(health->GetCurrent(), full - 2.0f);
    Frames(45);
    EXPECT_EQ(behavior->invincibilityTimer, 0.0f);
    EXPECT_EQ(sprite->GetTint(), glm::vec4(1.0f));
    behavior->TakeDamage(2.0f);
    EXPECT_EQ(health->GetCurrent(), full - 4.0f);
}

TEST_F(PlayerTest, APitReturnsThePlayerToItsEntrySideWithOnePointOfDamage)
{
    GameObject* pit = Make("Player_Bullet"); // any object with a position
    // The pit is recognised by its archetype name, which is why a renamed bullet can stand in for
    // one.
    pit->SetArchetypeName("Tile_Pit");
    pit->SetActive(false);
    pit->Get<TransformComponent>("TransformComponent")->SetTranslationXY(100.0f, 50.0f);
    for (int side = 0; side < 4; ++side)
    {
        SCOPED_TRACE(side);
        behavior->SetEntryDirection(side);
        // The damage at the end of a fall obeys the same cooldown as a hit, so what the previous
        // side left has to be cleared for this fall to cost its point.
        behavior->damageCooldown = 0.0f;
        const float before = health->GetCurrent();
        behavior->OnCollision(pit);
        EXPECT_TRUE(behavior->isFalling);
        EXPECT_FALSE(roll->GetEnable());
        EXPECT_EQ(Position(), glm::vec2(100.0f, 50.0f));
        EXPECT_EQ(Animation(), "Falling");
        // A second contact while falling changes nothing.
        transform->SetTranslationXY(1.0f, 1.0f);
        behavior->OnCollision(pit);
        EXPECT_EQ(Position(), glm::vec2(1.0f, 1.0f));
        transform->SetTranslationXY(100.0f, 50.0f);
        // Keys do nothing while falling.
        Hold(keys::D);
        // The return to the entry side and the damage come when the fall ends, not at the contact.
        int frames = FramesUntil([this] { return !behavior->isFalling; });
        Release(keys::D);
        EXPECT_GT(frames, 10);
        EXPECT_EQ(Position(), PlayerBehaviorComponent::EntryPosition(side));
        EXPECT_EQ(health->GetCurrent(), before - 1.0f);
        EXPECT_EQ(Animation(), "Down_Idle");
        EXPECT_TRUE(roll->GetEnable());
    }
    // A fall that ends within the cooldown after a hit costs nothing.
    behavior->SetInvincibilityLength(100.0f);
    behavior->damageCooldown = 0.0f;
    behavior->TakeDamage(1.0f);
    const float before = health->GetCurrent();
    behavior->OnCollision(pit);
    FramesUntil([this] { return !behavior->isFalling; });
    EXPECT_EQ(health->GetCurrent(), before);

    // A side the engine never passes is an error.
    EXPECT_THROW(PlayerBehaviorComponent::EntryPosition(4), std::runtime_error);
}

TEST_F(PlayerTest, DeathWaitsForItsAnimationThenEveryFrameNotifiesAndTheRespawnRevives)
{
    // D stays held through the whole test. It shows that a dead player ignores keys, and that
    // after the respawn the player walks right again without a new press.
    Hold(keys::D);
    Frame();
    health->SetCurrent(0.0f);
    Frame();
    EXPECT_FALSE(behavior->isAlive);
    EXPECT_EQ(Animation(), "Death");
    EXPECT_EQ(Velocity(), glm::vec2(0.0f));
    EXPECT_FALSE(PlayerDied);
    int frames = FramesUntil([] { return PlayerDied; });
    EXPECT_GT(frames, 30); // ten frames at ten per second
    EXPECT_FALSE(CollisionUpdate::IsEnabled());
    EXPECT_EQ(Velocity(), glm::vec2(0.0f));
    // The flag is cleared by hand to show that a dead player sets it again on the next frame, for
    // as long as it is not revived.
    PlayerDied = false;
    Frame();
    EXPECT_TRUE(PlayerDied);

    // The respawn: the player of the checkpoint level may be this very one.
    roll->SetEnable(false);
    behavior->isFalling = true;
    behavior->ToggleFrozen();
    bool respawnPending = true;
    RunRespawnStep(respawnPending);
    EXPECT_EQ(Position(), glm::vec2(0.0f, -300.0f));
    EXPECT_EQ(health->GetCurrent(), health->GetMax());
    EXPECT_TRUE(CollisionUpdate::IsEnabled());
    // The death it told of again in this frame is the one the respawn undoes.
    EXPECT_FALSE(PlayerDied);
    // Position, health and collisions are restored by the step itself; the player's own state is
    // read after one more frame, in which it also starts to walk.
    Frame();
    EXPECT_TRUE(behavior->isAlive);
    EXPECT_FALSE(PlayerDied);
    EXPECT_NEAR(Velocity().x, 350.0f, 1e-3);
    EXPECT_EQ(Animation(), "Right_Walk");
    EXPECT_TRUE(roll->GetEnable());
}

TEST_F(PlayerTest, DeathWithoutADeathAnimationNotifiesAtOnce)
{
    // The animation is a component found by its own name. Without it there is nothing to wait for,
    // and a single frame is enough to notify.
    player->RemoveComponentByName("Death");
    health->SetCurrent(0.0f);
    Frame();
    EXPECT_FALSE(behavior->isAlive);
    EXPECT_TRUE(PlayerDied);
}

TEST_F(PlayerTest, ContactsWithoutTheirComponentAndExitTilesDoNothing)
{
    // This object has no components at all. Each name or archetype set on it stands for another
    // kind of contact, and the player has to cope with finding none of the data behind it.
    GameObject other("Bullet_Enemy", "", false);
    other.SetArchetypeName("Bullet_Wall_Normal");
    const float before = health->GetCurrent();
    behavior->OnCollision(&other);
    other.SetName("Thing");
    behavior->OnCollision(&other);
    other.SetArchetypeName("EnergyOrb");
    behavior->OnCollision(&other);
    other.SetArchetypeName("SwitchLevelTile");
    behavior->OnCollision(&other);
    EXPECT_EQ(health->GetCurrent(), before);
    EXPECT_FALSE(behavior->isFalling);
}

TEST_F(PlayerTest, CheatWindowOpensOnAlternatePressesAndItsButtonsAct)
{
    // The gun has to exist before its button is clicked, as the test reads the unlocking from it.
    GameObject* gunObject = Make("GunGem");
    ASSERT_NE(gunObject, nullptr);
    auto* gun = gunObject->Get<GunGemBehaviorComponent>("GunGemBehaviorComponent");

    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1920, 1080);
    // Without a file name Dear ImGui neither loads nor saves window positions, so an earlier run
    // cannot move the buttons.
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // No renderer is attached, so the font atlas is built by asking for its pixels; NewFrame needs
    // it built.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);

    auto imguiFrame = [&](ImVec2 mouse, bool down) {
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        // The player's update submits the window, so it has to run between NewFrame and EndFrame.
        Frame();
        ImGui::EndFrame();
    };
    auto windowShown = [&] {
        ImGuiWindow* window = ImGui::FindWindowByName("Cheat Menu");
        // A window is still found by name after it has closed; Active tells whether it was
        // submitted in the latest frame.
        return window && window->Active;
    };

    Hold(keys::LeftControl);
    Hold(keys::Grave);
    imguiFrame({0, 0}, false);
    EXPECT_TRUE(PlayerBehaviorComponent::cheatMenuOpen);
    // Grave is released so that the later press counts as a new one, while Control stays held
    // until the end.
    Release(keys::Grave);
    imguiFrame({0, 0}, false);
    EXPECT_TRUE(windowShown());

    // The buttons stand one under the other from the window's first content line.
    ImGuiWindow* window = ImGui::FindWindowByName("Cheat Menu");
    ASSERT_NE(window, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float row = ImGui::GetFrameHeight() + style.ItemSpacing.y;
    auto click = [&](int index) {
        // The point lies 0.4 of a row below the top of its button, inside the frame and clear of
        // the spacing. Index 2, for example, is 2.4 rows below the first content line.
        ImVec2 at(window->DC.CursorStartPos.x + 10.0f, window->DC.CursorStartPos.y + row * index + row * 0.4f);
        // A click takes three frames: hover, press and release. The button acts on the release,
        // provided the mouse is still over it.
        imguiFrame(at, false);
        imguiFrame(at, true);
        imguiFrame(at, false);
    };
    click(0); // God Mode
    EXPECT_EQ(health->GetMax(), 100000.0f);
    EXPECT_EQ(health->GetCurrent(), 100000.0f);
    click(1); // Unlock All Weapons
    EXPECT_FALSE(gun->IsEarthLocked());
    EXPECT_FALSE(gun->IsFireLocked());
    // Buttons 2 to 5 serve inventory types 0 to 3 in order: type 0 gains one, each of the others
    // three.
    click(2);
    EXPECT_EQ(inventory->GetCount(0), 1);
    click(3);
    EXPECT_EQ(inventory->GetCount(1), 3);
    click(4);
    EXPECT_EQ(inventory->GetCount(2), 3);
    click(5);
    EXPECT_EQ(inventory->GetCount(3), 3);

    // The second press closes it: that frame and the ones after show nothing.
    Hold(keys::Grave);
    imguiFrame({0, 0}, false);
    EXPECT_FALSE(PlayerBehaviorComponent::cheatMenuOpen);
    Release(keys::Grave);
    imguiFrame({0, 0}, false);
    EXPECT_FALSE(windowShown());
    Release(keys::LeftControl);
    ImGui::DestroyContext(context);
}
