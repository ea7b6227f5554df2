/*
 * Drives the HUD components against one shared world and checks what they write to transforms,
 * sprites and animation frames. Apart from the plain fill arithmetic, the tests use a fixture that
 * builds a player with a health pool and an inventory, plus a gun object, and puts both in the
 * current level. A test changes the pool, the inventory or the gun, lets an update run, and then
 * reads the result back from the display object. The displays find their sources by object and
 * pool name during updates, so a change shows only after a frame, and sometimes after two.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "behaviors/GunGemBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/PoolComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "core/TransformComponent.h"
#include "graphics/SimpleAnimationComponent.h"
#include "graphics/SpriteComponent.h"
#include "ui/DisplayBarBackgroundComponent.h"
#include "ui/DisplayBarComponent.h"
#include "ui/GemDisplayComponent.h"
#include "ui/GunGemUIComponent.h"
#include "ui/HeartComponent.h"
#include "ui/KeyDisplayComponent.h"
#include "ui/UIPopComponent.h"
#include "ui/UIPosLockComponent.h"
#include "support/PlayerParts.h"

namespace
{
// A player with a health pool and an inventory, and its gun, in the current level "Room".
class HudTest : public UiTest, protected PlayerParts
{
protected:
    // The base set-up comes first because the objects are made in the world it prepares. The
    // assertion stops here if the player's parts were not found, since the lines after it write
    // through those pointers. The pool is named "Health" because the displays look it up by that
    // name.
    void SetUp() override
    {
        UiTest::SetUp();
        TakePlayer(Make("Player", {"TransformComponent", "PoolComponent", "InventoryComponent"}));
        ASSERT_TRUE(health && inventory);
        health->SetName("Health");
        SetPool(0, 100, 100);
        gunObject = Make("GunGem", {"TransformComponent", "GunGemBehaviorComponent"});
        gun = Part<GunGemBehaviorComponent>(gunObject, "GunGemBehaviorComponent");
        room = MakeCurrentLevel("Room", {player, gunObject});
    }
    // Writes the three fields directly, so a test can also set a pool with no range, such as
    // 40..40. Nothing is told of the change; a display notices it at its next update.
    void SetPool(float min, float max, float current)
    {
        health->min = min;
        health->max = max;
        health->curr = current;
    }
    GameObject* gunObject = nullptr;
    GunGemBehaviorComponent* gun = nullptr;
    Level* room = nullptr;
};

// The transform is not checked for null, so the object must have been made with a
// TransformComponent. The same holds for PositionOf.
glm::vec2 ScaleOf(GameObject* object)
{
    return object->Get<TransformComponent>("TransformComponent")->GetScale();
}
glm::vec2 PositionOf(GameObject* object)
{
    return object->Get<TransformComponent>("TransformComponent")->GetTranslation();
}
}

// The row holds four quarters per heart. At 37 of 100 with 5 hearts, 37 * 20 / 100 = 7.4 rounds up
// to 8 quarters: hearts 0 and 1 are full and heart 2 is empty. At 41 the 8.2 becomes 9, so heart 2
// shows one quarter. Rounding up also means that 0.01 health still shows a quarter, and only a
// pool at its minimum shows an empty row.
TEST(HeartFill, TheRowIsFilledInQuartersRoundedUp)
{
    struct Case
    {
        float min, max, current;
        int hearts, index, state;
    };
    const Case cases[] = {
        {0, 100, 37, 5, 0, 4},  {0, 100, 37, 5, 1, 4}, {0, 100, 37, 5, 2, 0}, {0, 100, 41, 5, 2, 1},
        {0, 100, 37, 5, 4, 0},  {20, 120, 20, 4, 0, 0}, {20, 120, 120, 4, 3, 4}, {0, 100, 0.01f, 5, 0, 1},
        {0, 200, 125, 6, 3, 3}, // exactly 15 quarters: the product comes before the division
        {0, 100, 100, 5, 5, 0}, // past the row
        {0, 100, 50, 0, 0, 4},  // no hearts: full, never a division by zero
        {50, 50, 50, 5, 0, 4},  // no range: full
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeartComponent::FillState(c.current, c.min, c.max, c.hearts, c.index), c.state)
            << c.current << " of " << c.min << ".." << c.max << ", heart " << c.index << " of " << c.hearts;
}

TEST_F(HudTest, AHeartShowsItsStateAndPopsOnlyOnItsOwnChange)
{
    GameObject* object = Make("HUD_Heart_2", {"TransformComponent", "SpriteComponent", "UIPopComponent", "HeartComponent"});
    auto* heart = Part<HeartComponent>(object, "HeartComponent");
    auto* pop = Part<UIPopComponent>(object, "UIPopComponent");
    // Far longer than the frames run here, so a pop can't end by itself and IsPopping tells
    // whether one was started since the last Init.
    pop->SetPopDuration(10.0f);
    heart->SetObject("Player");
    heart->SetPoolName("Health");
    heart->SetIndex(2);
    heart->SetHeartCount(5);
    // Gives each of the five states, empty to full, its own pair of corners: state s covers the
    // fifth of the sheet from s / 5 to (s + 1) / 5 across its full height.
    for (int s = 0; s < 5; ++s)
    {
        heart->uv[s * 2] = {s / 5.0f, 0.0f};
        heart->uv[s * 2 + 1] = {(s + 1) / 5.0f, 1.0f};
    }
    SetPool(0, 100, 41);
    Frame();
    EXPECT_EQ(heart->GetShownState(), 1);
    EXPECT_TRUE(pop->IsPopping());
    SetPool(0, 100, 100);
    Frame();
    EXPECT_EQ(heart->GetShownState(), 4);
    pop->Init(); // idle again
    // 70 of 100 is 14 quarters. Heart 2 covers quarters 9 to 12 and stays full, so it must not
    // pop. At 50 only 10 quarters are left, which gives this heart 2 of its 4 and starts the pop.
    SetPool(0, 100, 70); // damage that only touches heart 3 and 4
    Frame();
    EXPECT_FALSE(pop->IsPopping());
    SetPool(0, 100, 50);
    Frame();
    EXPECT_EQ(heart->GetShownState(), 2);
    EXPECT_TRUE(pop->IsPopping());
}

TEST_F(HudTest, HeartsWaitForThePoolAndLookAgainInANewLevel)
{
    GameObject* object = Make("HUD_Heart_0", {"TransformComponent", "SpriteComponent", "UIPopComponent", "HeartComponent"});
    auto* heart = Part<HeartComponent>(object, "HeartComponent");
    heart->SetObject("Hero");
    heart->SetPoolName("Health");
    heart->SetHeartCount(1);
    Frame();
    EXPECT_EQ(heart->GetShownState(), 0); // no "Hero": waits
    // Renaming the player is enough for the heart to find it at the next update, so a failed
    // lookup is tried again. One heart on a full pool then shows all four quarters.
    player->SetName("Hero");
    Frame();
    EXPECT_EQ(heart->GetShownState(), 4);

    // The next level has a player of its own, at a quarter.
    GameObject* next = Make("Player", {"TransformComponent", "PoolComponent"}, false);
    next->SetName("Hero");
    auto* nextPool = Part<PoolComponent>(next, "PoolComponent");
    nextPool->SetName("Health");
    nextPool->max = 100;
    nextPool->curr = 25;
    // The first pool was full, which would give state 4. One quarter of 100 gives state 1, so the
    // expected value shows that the heart reads the new level's pool and did not hold on to the
    // old one.
    MakeCurrentLevel("Next", {next});
    Frame();
    EXPECT_EQ(heart->GetShownState(), 1);
}

TEST_F(HudTest, ABarFollowsThePoolOnItsBackground)
{
    GameObject* back = Make("HUD_EnergyBarBackground", {"TransformComponent", "DisplayBarBackgroundComponent"}, false);
    GameObject* bar = Make("HUD_EnergyBar", {"TransformComponent", "DisplayBarComponent"}, false);
    room->AddObject(back);
    room->AddObject(bar);
    GameObjectFactory::AddObject(back);
    GameObjectFactory::AddObject(bar);
    auto* display = Part<DisplayBarComponent>(bar, "DisplayBarComponent");
    display->SetObject("Player");
    display->SetPoolName("Health");
    display->SetBackground(back->GetName());
    // The bar's size is a fraction of its background's scale: 0.9 * 200 by 0.5 * 40 makes a full
    // bar 180 by 20. The pool's share shrinks only the width, so 30 of 100 gives 54 by 20, and 70
    // in 20..120 is half, 90 by 20.
    display->SetSize({0.9f, 0.5f});
    display->SetOffset({5, -5});
    auto* follow = Part<DisplayBarBackgroundComponent>(back, "DisplayBarBackgroundComponent");
    follow->SetLockedObject("Player");
    follow->SetOffset({0, 80});
    Part<TransformComponent>(back, "TransformComponent")->SetScale({200, 40});
    // Positions add up along the chain: the player at (10, 20) plus (0, 80) puts the background at
    // (10, 100), and the bar's (5, -5) on top of that gives (15, 95).
    Part<TransformComponent>(player, "TransformComponent")->SetTranslation({10, 20});

    struct Case
    {
        float min, max, current;
        glm::vec2 scale;
    };
    const Case cases[] = {
        {0, 100, 50, {90, 20}}, {20, 120, 70, {90, 20}}, {0, 100, 100, {180, 20}},
        {0, 100, 0, {0, 20}},   {0, 100, 30, {54, 20}},  {40, 40, 40, {180, 20}}, // no range: full
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.current << " of " << c.min << ".." << c.max);
        SetPool(c.min, c.max, c.current);
        Frame();
        Frame(); // the background moves in the first update, the bar follows it in the next
        EXPECT_FLOAT_EQ(ScaleOf(bar).x, c.scale.x);
        EXPECT_FLOAT_EQ(ScaleOf(bar).y, c.scale.y);
        EXPECT_EQ(PositionOf(back), glm::vec2(10, 100));
        EXPECT_EQ(PositionOf(bar), glm::vec2(15, 95));
    }
    // The cases above included an empty pool, but without the disappear option an empty bar just
    // gets width 0 and stays.
    EXPECT_FALSE(bar->IsMarkedForDestroy());
    display->SetDisappearOnDeath(true);
    SetPool(40, 40, 40); // no range is not empty
    Frame();
    EXPECT_FALSE(bar->IsMarkedForDestroy());
    // With the option on, an empty pool marks the background together with the bar, so no empty
    // frame stays on the screen.
    SetPool(0, 100, 0);
    Frame();
    EXPECT_TRUE(bar->IsMarkedForDestroy());
    EXPECT_TRUE(back->IsMarkedForDestroy());
}

// The followed object is looked up by the background's updates (never by its setter): the name
// stays when nothing has that name yet, and the object found later is followed.
TEST_F(HudTest, ABackgroundKeepsTheNameAndFindsItsObjectLater)
{
    GameObject* back = Make("HUD_EnergyBarBackground", {"TransformComponent", "DisplayBarBackgroundComponent"});
    auto* follow = Part<DisplayBarBackgroundComponent>(back, "DisplayBarBackgroundComponent");
    follow->SetLockedObject("Companion");
    // With no "Companion" in the world this update must leave both the name and the position as
    // they are.
    Frame();
    EXPECT_EQ(follow->GetLockedObject(), "Companion");
    EXPECT_EQ(PositionOf(back), glm::vec2(0, 0));
    GameObject* companion = Make("Companion", {"TransformComponent"});
    Part<TransformComponent>(companion, "TransformComponent")->SetTranslation({30, 40});
    Frame();
    EXPECT_EQ(PositionOf(back), glm::vec2(30, 40));
}

// An update shows the scale for the time reached so far and then adds its step, so frame n shows t
// = (n - 1) * 0.02. At frame 7 that is 0.12 s, or 0.48 of the duration. In the rising half the
// share of the pop is twice that, 0.96, so y goes from 1 towards 3 and reaches 1 + 2 * 0.96 =
// 2.92.
TEST_F(HudTest, APopBouncesOverItsDuration)
{
    GameObject* object = Make("HUD_Key", {"TransformComponent", "UIPopComponent"});
    auto* pop = Part<UIPopComponent>(object, "UIPopComponent");
    pop->SetBaseScale({1, 1});
    pop->SetPopScale({2, 3});
    pop->SetPopDuration(0.25f);
    object->Update(0.02f);
    EXPECT_EQ(ScaleOf(object), glm::vec2(1, 1));
    pop->TriggerPop();
    std::vector<glm::vec2> scales;
    for (int frame = 1; frame <= 14; ++frame)
    {
        object->Update(0.02f);
        scales.push_back(ScaleOf(object));
    }
    EXPECT_FLOAT_EQ(scales[0].x, 1.0f);             // t = 0
    EXPECT_NEAR(scales[6].y, 1.0f + 2.0f * 0.96f, 1e-4); // t = 0.12 / 0.25
    EXPECT_GT(scales[12].x, 1.0f);                  // the 13th frame: 0.24 s, still bouncing
    EXPECT_TRUE(pop->IsPopping() == false);
    EXPECT_EQ(scales[13], glm::vec2(1, 1));         // the 14th: 0.26 s > 0.25 s, ended
    // The first update shows t = 0 and the second t = 0.1, so the object is in mid-bounce when the
    // pop is triggered again. Without a restart the next update would show t = 0.12, above the
    // base scale.
    pop->TriggerPop();
    object->Update(0.1f);
    object->Update(0.02f);
    pop->TriggerPop(); // again from the start
    object->Update(0.02f);
    EXPECT_EQ(ScaleOf(object), glm::vec2(1, 1));
}

// The lock point runs from -1 to 1 across a 1920 by 1080 screen centred on the origin. Point (1,
// -1) is the corner (960, -540), and the offset (-100, 50) moves it to (860, -490). The camera at
// (300, 300) must not shift the result.
TEST_F(HudTest, AnAnchorPinsTheObjectToTheDesignScreen)
{
    GameObject* object = Make("HUD_Key", {"TransformComponent", "UIPosLockComponent"});
    auto* lock = Part<UIPosLockComponent>(object, "UIPosLockComponent");
    lock->SetLockPoint({1, -1});
    lock->SetOffset({-100, 50});
    lock->SetScale({0.5f, 0.25f});
    lock->Init();
    SetCamera({300, 300});
    Frame();
    EXPECT_EQ(PositionOf(object), glm::vec2(860, -490));
    EXPECT_EQ(ScaleOf(object), glm::vec2(0.5f, 0.25f));
    // The lock must not put its own scale back on later updates, or it would undo a scale set by
    // another component, such as a pop.
    Part<TransformComponent>(object, "TransformComponent")->SetScale({3, 3});
    Frame();
    EXPECT_EQ(ScaleOf(object), glm::vec2(3, 3));
}

TEST_F(HudTest, AKeyDisplayShowsNoneOrSomeAndPopsOnItsFrameChange)
{
    GameObject* object = Make("HUD_Key", {"TransformComponent", "SpriteComponent", "SimpleAnimationComponent",
                                          "UIPopComponent", "KeyDisplayComponent"});
    auto* animation = Part<SimpleAnimationComponent>(object, "SimpleAnimationComponent");
    animation->SetFrameCount(4);
    auto* key = Part<KeyDisplayComponent>(object, "KeyDisplayComponent");
    auto* pop = Part<UIPopComponent>(object, "UIPopComponent");
    pop->SetPopDuration(10.0f);
    // The upper limit for an index comes from the animation's frame count, which the display knows
    // only after Init. With 4 frames the last index is 3, so the same 9 is cut to 3 the second
    // time.
    key->SetIndex1(9); // before the frame count is known: as given
    EXPECT_EQ(key->GetIndex1(), 9);
    key->Init();
    key->SetIndex1(9);
    EXPECT_EQ(key->GetIndex1(), 3);
    key->SetIndex1(1);
    key->SetType(7);
    EXPECT_EQ(key->GetType(), 0);
    key->SetType(-1);
    EXPECT_EQ(key->GetType(), 0);

    Frame(); // finds the player's inventory
    Frame();
    EXPECT_EQ(animation->GetCurrentFrame(), 1);
    EXPECT_TRUE(pop->IsPopping());
    pop->Init();
    // The display tells only none from some: the first key moves it from frame 1 to frame 2 and
    // pops. Going from one key to three keeps frame 2, so there is no pop although the count
    // changed.
    inventory->SetCount(1, InventoryComponent::StandardKey);
    Frame();
    EXPECT_EQ(animation->GetCurrentFrame(), 2);
    EXPECT_TRUE(pop->IsPopping());
    pop->Init();
    inventory->SetCount(3, InventoryComponent::StandardKey);
    Frame();
    EXPECT_EQ(animation->GetCurrentFrame(), 2);
    EXPECT_FALSE(pop->IsPopping());
}

TEST_F(HudTest, AGemDisplayShowsTheNextGemsFragments)
{
    GameObject* object = Make("HUD_Gems", {"TransformComponent", "SpriteComponent", "SimpleAnimationComponent",
                                           "UIPopComponent", "GemDisplayComponent"});
    auto* gems = Part<GemDisplayComponent>(object, "GemDisplayComponent");
    auto* animation = Part<SimpleAnimationComponent>(object, "SimpleAnimationComponent");
    gems->SetPlayerName("Player");
    gems->SetNumIndices(4);
    // The list is read in blocks of four, one index per fragment count from 0 to 3. The block
    // starting at 4 serves Earth, the one at 8 Fire and the one at 12 Normal. With both gems
    // earned and 2 Normal fragments the display reads Indices[12 + 2], which is 11.
    gems->SetIndices({1, 1, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_EQ(gems->GetTypes().size(), 4u);

    struct Case
    {
        bool earthLocked, fireLocked;
        int earth, fire, normal;
        int frame;
    };
    const Case cases[] = {
        {true, true, 2, 0, 0, 3},   // Indices[4 + 2]
        {true, true, 5, 0, 0, 4},   // limited to the last: Indices[4 + 3]
        {false, true, 5, 1, 0, 6},  // Earth earned: the Fire block
        {false, false, 0, 3, 2, 11}, // both earned: the Normal block
        {true, true, -1, 0, 0, 4},  // a negative count reads as the last
    };
    for (const Case& c : cases)
    {
        gun->SetEarthLocked(c.earthLocked);
        gun->SetFireLocked(c.fireLocked);
        inventory->SetCount(c.earth, InventoryComponent::EarthFragment);
        // The direct write makes sure that the raw count, -1 included, is what the display reads,
        // whatever SetCount does with such a value.
        inventory->counts[InventoryComponent::EarthFragment] = c.earth;
        inventory->SetCount(c.fire, InventoryComponent::FireFragment);
        inventory->SetCount(c.normal, InventoryComponent::NormalFragment);
        Frame();
        EXPECT_EQ(animation->GetCurrentFrame(), c.frame) << c.earth << " " << c.fire << " " << c.normal;
    }
    // A list too short for its blocks, or no frames per type: the frame stays.
    animation->SetCurrentFrame(7);
    // Earth is still locked from the last case, so the block would start at index 4, past the end
    // of these three entries. Frame 7 is a value none of the cases gives, so any write by the
    // display would show.
    gems->SetIndices({1, 2, 3});
    Frame();
    EXPECT_EQ(animation->GetCurrentFrame(), 7);
    gems->SetNumIndices(0);
    Frame();
    EXPECT_EQ(animation->GetCurrentFrame(), 7);
}

TEST_F(HudTest, TheWeaponDisplayAppliesIconAndReticleOnAChangeOfGem)
{
    GameObject* cursor = Make("Cursor", {"TransformComponent", "SpriteComponent"});
    auto* reticle = Part<SpriteComponent>(cursor, "SpriteComponent");
    GameObject* prototype = Make("HUD_Weapon", {"TransformComponent", "SpriteComponent", "SimpleAnimationComponent",
                                                "GunGemUIComponent"}, false);
    // The copy is built up by hand: its update list and components must be ready before it joins
    // the factory and takes part in frames.
    GameObject* object = GameObject::CloneUnique(prototype);
    object->BuildUpdateList();
    object->InitComponents();
    GameObjectFactory::AddObject(object);
    auto* icon = Part<SpriteComponent>(object, "SpriteComponent");
    Frame(); // a copy applies the Normal gem at once
    EXPECT_EQ(icon->GetSpritePath(), "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Normal\\UI_nuuWeaponIconglow.png");
    EXPECT_EQ(reticle->GetSpritePath(), "ArtAssets\\UI_MenusFonts\\UI_reticle_05.png");

    gun->SetEarthLocked(false);
    Frame(); // a lock alone shows at the next change of gem
    EXPECT_EQ(icon->GetSpritePath(), "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Normal\\UI_nuuWeaponIconglow.png");
    gun->SwitchGem(1);
    Frame();
    EXPECT_EQ(icon->GetSpritePath(), "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Earth\\UI_enuWeaponIconglow.png");
    EXPECT_EQ(reticle->GetSpritePath(), "ArtAssets\\UI_MenusFonts\\UI_reticle_06.png");
    // The icon depends on the gem and on both locks as they stand at the moment of the change, so
    // the lock is opened before the switch. The reticle follows the gem and sits on the separate
    // "Cursor" object.
    gun->SetFireLocked(false);
    gun->SwitchGem(2);
    Frame();
    EXPECT_EQ(icon->GetSpritePath(), "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Fire\\UI_fneWeaponIconglow.png");
    EXPECT_EQ(reticle->GetSpritePath(), "ArtAssets\\UI_MenusFonts\\UI_reticle_07.png");
    // Back on the Normal gem, but with both locks open the icon is a different one from that at
    // the start.
    gun->SwitchGem(0);
    Frame();
    EXPECT_EQ(icon->GetSpritePath(), "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Normal\\UI_nefWeaponIconglow.png");
    // Only the copy was added to the factory, so the test frees the prototype itself.
    delete prototype;
}
