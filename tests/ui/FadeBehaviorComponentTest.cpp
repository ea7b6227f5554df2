#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "levels/LevelManager.h"
#include "graphics/SpriteComponent.h"
#include "support/GLTestContext.h"
#include "ui/FadeBehaviorComponent.h"

namespace
{
// An object with a fade, built like a clone of the "Fade" archetype: the fade brings its
// transform and sprite along.
class FadeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(GLTestContext::Get(), nullptr);
        object = GameObjectFactory::NewObject("Fade", true);
        fade = static_cast<FadeBehaviorComponent*>(object->AddComponent(new FadeBehaviorComponent(object)));
        object->BuildUpdateList();
        object->InitComponents();
        sprite = object->Get<SpriteComponent>();
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(object->GetComponent("TransformComponent"), nullptr);
    }
    void TearDown() override
    {
        GameObjectFactory::RemoveObject(object);
        delete object;
        LevelSwitchPending = false;
    }
    void SetAlpha(float alpha)
    {
        glm::vec4 tint = sprite->GetTint();
        tint.a = alpha;
        sprite->SetTint(tint);
    }
    float Alpha() const { return sprite->GetTint().a; }
    // Updates until the fade is idle; the number of the update that ended it (0: never).
    int UpdatesUntilIdle(int limit = 1000)
    {
        for (int n = 1; n <= limit; ++n)
        {
            object->Update(0.016f);
            if (fade->IsIdle())
                return n;
        }
        return 0;
    }

    GameObject* object = nullptr;
    FadeBehaviorComponent* fade = nullptr;
    SpriteComponent* sprite = nullptr;
};
}

TEST_F(FadeTest, InitStartsIdleWithTheDefaultStep)
{
    EXPECT_TRUE(fade->IsIdle());
    EXPECT_FLOAT_EQ(fade->GetStep(), 0.05f);
}

TEST_F(FadeTest, UpdatesUntilEachFadeEnds)
{
    struct Case
    {
        bool out;       // fade-out (alpha rises) or fade-in
        float from;     // starting alpha
        float step;
        int endsOn;     // the update that ends it
        float endAlpha;
    };
    const Case cases[] = {
        {true, 0.0f, 0.05f, 32, 1.0f},  // overshoots past 1.5 before it settles at 1
        {true, 0.0f, 0.02f, 77, 1.0f},  // the death fade
        {true, 1.0f, 0.05f, 12, 1.0f},  // already covered: about ten more updates
        {false, 1.0f, 0.05f, 20, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.out ? "out" : "in") << " from " << c.from << " step " << c.step);
        SetAlpha(c.from);
        if (c.out)
            fade->StartFadeOut(c.step);
        else
            fade->StartFadeIn(c.step);
        EXPECT_FALSE(fade->IsIdle());
        EXPECT_EQ(UpdatesUntilIdle(), c.endsOn);
        EXPECT_EQ(Alpha(), c.endAlpha);
    }
}

TEST_F(FadeTest, LastStartWins)
{
    SetAlpha(0.5f);
    fade->StartFadeOut(0.05f);
    fade->StartFadeIn(0.1f);
    EXPECT_TRUE(fade->IsLowering());
    EXPECT_FALSE(fade->IsRaising());
    object->Update(0.0f);
    EXPECT_FLOAT_EQ(Alpha(), 0.4f);
    // Turning round mid-way goes on from the current alpha.
    fade->StartFadeOut(0.05f);
    object->Update(0.0f);
    EXPECT_FLOAT_EQ(Alpha(), 0.45f);
}

TEST_F(FadeTest, CloneCopiesTheFadeState)
{
    fade->StartFadeOut(0.02f);
    GameObject* other = GameObjectFactory::NewObject("FadeCopy", true);
    Component* copy = CloneComponentByName("FadeBehaviorComponent", fade, other);
    auto* clone = dynamic_cast<FadeBehaviorComponent*>(copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsRaising());
    EXPECT_FLOAT_EQ(clone->GetStep(), 0.02f);
    EXPECT_EQ(clone->GetComponentName(), "FadeBehaviorComponent");
    delete copy;
    delete other;
}

TEST_F(FadeTest, LevelSwitchRequestNeedsTheFadeObject)
{
    RequestLevelSwitch("Logo1", 2);
    EXPECT_FALSE(LevelSwitchPending); // not in the world: the request is dropped
    EXPECT_TRUE(fade->IsIdle());

    GameObjectFactory::AddObject(object);
    RequestLevelSwitch("Logo1", 2);
    EXPECT_TRUE(LevelSwitchPending);
    EXPECT_EQ(PendingLevelName, "Logo1");
    EXPECT_EQ(PendingEntryDirection, 2);
    EXPECT_TRUE(fade->IsRaising());
    EXPECT_FLOAT_EQ(fade->GetStep(), 0.05f);
}
