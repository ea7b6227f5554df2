// The player's bullets and the timed effects: impacts by kind with their pooled effects, the
// ignore list, the end of a flight, the explosion's two updates, an exhausted effect pool and
// timed destruction.
#include "BehaviorTestSupport.h"
#include "audio/SoundManager.h"
#include "behaviors/BulletBehaviorComponent.h"
#include "behaviors/TimedDestructionComponent.h"
#include "app/EffectPools.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "core/TransformComponent.h"
#include "graphics/SimpleAnimationComponent.h"
#include "physics/PhysicsComponent.h"

namespace
{
// Gives each test a current level and full effect pools, since the bullets take their effects from
// the pools and the blast is listed in the level.
class BulletTest : public BehaviorTest
{
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        // BehaviorTest::TearDown deletes this level through CurrentLevel, so the tests must not
        // delete it themselves.
        CurrentLevel = new Level("BulletRoom", "");
        FillEffectPools();
        // The sizes are checked here because a test below counts on them: the exhausted pool
        // expects exactly ten active impacts.
        ASSERT_EQ(ImpactFxPool.size(), 10u);
        ASSERT_EQ(ImpactFireFxPool.size(), 20u);
        ASSERT_EQ(ExplosionPool.size(), 10u);
        ASSERT_EQ(PlayerBulletExplosionPool.size(), 10u);
    }
    void TearDown() override
    {
        // The pools' objects are world objects: the world's release frees them.
        ImpactFxPool.clear();
        // All pools are emptied before the base tear-down frees their objects, so none is left
        // holding pointers to freed memory.
        ImpactFireFxPool.clear();
        ExplosionPool.clear();
        PlayerBulletExplosionPool.clear();
        BehaviorTest::TearDown();
    }
    GameObject* Shoot(const char* archetype, glm::vec2 at)
    {
        GameObject* bullet = Make(archetype);
        bullet->Get<TransformComponent>("TransformComponent")->SetTranslation(at);
        bullet->Get<BulletBehaviorComponent>("BulletBehaviorComponent")->Fire(glm::vec2(1.0f, 0.0f));
        return bullet;
    }
    static int Active(const std::vector<GameObject*>& pool)
    {
        int n = 0;
        for (GameObject* object : pool)
            n += object->IsActive() ? 1 : 0;
        return n;
    }
    // Null when the whole pool is idle, which ImpactsByKind uses as its test for whether a blast
    // has to be switched off.
    static GameObject* FirstActive(const std::vector<GameObject*>& pool)
    {
        for (GameObject* object : pool)
        {
            if (object->IsActive())
                return object;
        }
        return nullptr;
    }
    static glm::vec2 At(GameObject* object)
    {
        return object->Get<TransformComponent>("TransformComponent")->GetTranslation();
    }
};
}

TEST_F(BulletTest, ImpactsByKind)
{
    struct Case
    {
        const char* archetype;
        const char* sound;
        // Points at the global pool itself, so the counts are taken from its state after the
        // impact.
        std::vector<GameObject*>* effect;
        bool blast;
    };
    const Case cases[] = {
        {"Player_Bullet", "NormalBulletImpactSFX", &ImpactFxPool, false},
        {"Player_Bullet_Fire", "FireBulletImpactSFX", &ImpactFireFxPool, false},
        {"Player_Bullet_Earth", "EarthBulletImpactSFX", &ExplosionPool, true},
    };
    GameObject wall("Wall", "", false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.archetype);
        GameObject* bullet = Shoot(c.archetype, {120.0f, -40.0f});
        EXPECT_GT(glm::length(bullet->Get<PhysicsComponent>("PhysicsComponent")->GetVelocity()), 0.0f);
        bullet->Get<BulletBehaviorComponent>("BulletBehaviorComponent")->OnCollision(&wall);
        EXPECT_FALSE(bullet->IsActive());
        EXPECT_TRUE(SoundManager::IsPlaying(c.sound));
        ASSERT_EQ(Active(*c.effect), 1);
        // No frame runs between the shot and the collision, so the bullet is still exactly where
        // it was placed and the positions can be compared without a tolerance.
        EXPECT_EQ(At(FirstActive(*c.effect)), glm::vec2(120.0f, -40.0f));
        // Only the earth bullet adds a blast to its visible effect, and that blast must also be
        // listed in the current level.
        EXPECT_EQ(Active(PlayerBulletExplosionPool), c.blast ? 1 : 0);
        if (c.blast)
        {
            GameObject* blast = FirstActive(PlayerBulletExplosionPool);
            EXPECT_EQ(At(blast), glm::vec2(120.0f, -40.0f));
            EXPECT_TRUE(CurrentLevel->Contains(blast));
        }
        // No frame runs here that could end the effects, so they are switched off by hand. A blast
        // left active would be counted again in a later case.
        FirstActive(*c.effect)->SetActive(false);
        if (GameObject* blast = FirstActive(PlayerBulletExplosionPool))
            blast->SetActive(false);
    }
}

TEST_F(BulletTest, TheIgnoreListLetsBulletsFlyOn)
{
    GameObject* bullet = Shoot("Player_Bullet", {0.0f, 0.0f});
    auto* behavior = bullet->Get<BulletBehaviorComponent>("BulletBehaviorComponent");
    // The same bullet meets all the names, so once one of them stops it the names after it fail
    // too. Endings such as the 7 in Player_Bullet7 show that the whole name need not match.
    for (const char* name : {"Player", "Bullet_Enemy3", "Player_Bullet7", "Projectile", "HealthPack_2", "Key_Gold",
                             "NextLevelTrigger", "Floor_Pit"})
    {
        GameObject other(name, "", false);
        behavior->OnCollision(&other);
        EXPECT_TRUE(bullet->IsActive()) << name;
    }
    EXPECT_EQ(Active(ImpactFxPool), 0);
    // Names are exact for the player only and case-sensitive for the rest.
    GameObject player2("Player2", "", false);
    behavior->OnCollision(&player2);
    EXPECT_FALSE(bullet->IsActive());
}

TEST_F(BulletTest, FlightsEndWithTheirLifetimeAndEarthStillExplodes)
{
    struct Case
    {
        const char* archetype;
        int explosions;
    };
    for (const Case& c : {Case{"Player_Bullet", 0}, Case{"Player_Bullet_Fire", 0}, Case{"Player_Bullet_Earth", 1}})
    {
        SCOPED_TRACE(c.archetype);
        GameObject* bullet = Shoot(c.archetype, {10.0f, 10.0f});
        const float lifetime = bullet->Get<BulletBehaviorComponent>("BulletBehaviorComponent")->GetLifetime();
        // A lifetime of 2 s gives 120 steps: the bullet must still fly after 119 and be gone after
        // 121. The frame of leeway on each side takes up the cast and the rounding of the summed
        // frame times.
        const int steps = static_cast<int>(lifetime * 60.0f);
        Frames(steps - 1);
        EXPECT_TRUE(bullet->IsActive());
        Frames(2);
        EXPECT_FALSE(bullet->IsActive());
        EXPECT_EQ(Active(ExplosionPool), c.explosions);
        EXPECT_EQ(Active(PlayerBulletExplosionPool), c.explosions);
        // A flight that merely runs out shows no impact, not even for the plain bullet.
        EXPECT_EQ(Active(ImpactFxPool), 0);
        // The effects are pooled objects, not new ones.
        EXPECT_EQ(GameObjectFactory::FindObjectByArchetype("Explosion"), ExplosionPool.front());
        // One second of frames lets the explosions end by themselves, so the next case starts with
        // idle pools.
        Frames(60);
        EXPECT_EQ(Active(ExplosionPool), 0);
        EXPECT_EQ(Active(PlayerBulletExplosionPool), 0);
    }
}

TEST_F(BulletTest, AnExplosionLivesTwoUpdatesAndLeavesTheLevel)
{
    for (int round = 0; round < 2; ++round)
    {
        // A reused explosion lives its two updates again.
        GameObject* blast = GetPooledEffect("Player_Bullet_Explosion");
        // The second round must get the same object again, which works only if the first round has
        // left it inactive.
        ASSERT_EQ(blast, PlayerBulletExplosionPool.front());
        // The test adds the blast to the level itself, as no bullet is there to do it.
        CurrentLevel->AddObject(blast);
        Frame();
        EXPECT_TRUE(blast->IsActive());
        GameObject rock("Rock", "", false);
        // A collision between the two updates must not end the blast early, unlike a bullet's hit
        // on a wall.
        blast->Get<BulletBehaviorComponent>("BulletBehaviorComponent")->OnCollision(&rock);
        EXPECT_TRUE(blast->IsActive());
        Frame();
        EXPECT_FALSE(blast->IsActive());
        EXPECT_FALSE(CurrentLevel->Contains(blast));
    }
}

TEST_F(BulletTest, AnExhaustedPoolSkipsTheEffectOnly)
{
    // Each call that succeeds leaves one more effect active. With ten in the pool, the eleventh
    // call gives null and ends the loop; no frame runs, so none comes back.
    while (GetPooledEffect("ImpactFX"))
    {
    }
    GameObject* bullet = Shoot("Player_Bullet", {0.0f, 0.0f});
    GameObject wall("Wall", "", false);
    bullet->Get<BulletBehaviorComponent>("BulletBehaviorComponent")->OnCollision(&wall);
    EXPECT_FALSE(bullet->IsActive());
    EXPECT_TRUE(SoundManager::IsPlaying("NormalBulletImpactSFX"));
    EXPECT_EQ(Active(ImpactFxPool), 10);
}

TEST_F(BulletTest, ANegativeSpeedIsIgnored)
{
    GameObject object("B", "", false);
    BulletBehaviorComponent bullet(&object);
    bullet.SetSpeed(40.0f);
    rttr::instance target(&bullet);
    // Writes by property name through reflection, on the component's actual type. The refused
    // value has to leave the earlier 40 in place and not turn it into 0.
    target.get_derived_type().get_property("Speed").set_value(target, -5.0f);
    EXPECT_EQ(bullet.GetSpeed(), 40.0f);
}

TEST_F(BulletTest, TimedDestructionSwitchesPooledEffectsOffAndDestroysTheRest)
{
    // A pooled impact counts down from its full time and goes back to its pool.
    GameObject* impact = GetPooledEffect("ImpactFX");
    ASSERT_NE(impact, nullptr);
    auto* timed = impact->Get<TimedDestructionComponent>("TimedDestructionComponent");
    ASSERT_NE(timed, nullptr);
    EXPECT_EQ(timed->GetCurrTime(), timed->GetMaxTime());
    // The expectations below fit a timer that is tested before the step is taken off: 0.05 passes
    // and becomes 0.01, 0.01 passes and becomes -0.03, and the third update finds it below 0.
    timed->SetCurrTime(0.05f);
    impact->Update(0.04f);
    EXPECT_TRUE(impact->IsActive());
    impact->Update(0.04f); // 0.01 left: not yet
    EXPECT_TRUE(impact->IsActive());
    impact->Update(0.04f); // at or below 0: off
    EXPECT_FALSE(impact->IsActive());
    EXPECT_FALSE(impact->IsMarkedForDestroy());

    struct Case
    {
        const char* archetype;
        bool destroyed;
    };
    for (const Case& c : {Case{"Explosion", false}, Case{"ImpactFireFX", false}, Case{"Smoke", true}})
    {
        GameObject object("Timed", "", false);
        // The objects differ only in their archetype name, so that name alone decides between
        // switching off and destroying.
        object.SetArchetypeName(c.archetype);
        auto* component = new TimedDestructionComponent(&object);
        object.AddComponent(component);
        object.BuildUpdateList();
        // With a full time of 0, a single update is enough to run out.
        component->SetMaxTime(0.0f);
        component->Init();
        object.Update(0.1f);
        EXPECT_EQ(object.IsMarkedForDestroy(), c.destroyed) << c.archetype;
        // The two outcomes exclude each other: a pooled effect is switched off but not marked,
        // while Smoke is marked and stays active until it is removed.
        EXPECT_EQ(object.IsActive(), c.destroyed) << c.archetype;
        // -1 keeps it for good.
        GameObject kept("Kept", "", false);
        auto* forever = new TimedDestructionComponent(&kept);
        kept.AddComponent(forever);
        kept.BuildUpdateList();
        forever->SetCurrTime(-1.0f);
        // Five seconds in one step would use up a short timer, yet -1 must neither count down nor
        // end the object.
        kept.Update(5.0f);
        EXPECT_FALSE(kept.IsMarkedForDestroy());
        EXPECT_EQ(forever->GetCurrTime(), -1.0f);
    }

    // A copy waits for its start.
    GameObject other("Copy", "", false);
    // The full time is taken from the source but its remaining time is not, although the source
    // has already run down.
    TimedDestructionComponent copy(timed, &other);
    EXPECT_EQ(copy.GetCurrTime(), -1.0f);
    EXPECT_EQ(copy.GetMaxTime(), timed->GetMaxTime());
}

TEST_F(BulletTest, ALevelLeftOrDeletedHandsPooledExplosionsBack)
{
    for (bool deleteIt : {false, true})
    {
        SCOPED_TRACE(deleteIt ? "deleted" : "left");
        GameObject* blast = GetPooledEffect("Player_Bullet_Explosion");
        ASSERT_NE(blast, nullptr);
        Level* room = new Level("Room", "");
        room->AddObject(blast);
        // Here the level is deleted with the blast still listed in it; the other branch has the
        // level let go of it first. Neither may free an object that belongs to the pool.
        if (deleteIt)
            delete room;
        else
        {
            room->Deactivate();
            EXPECT_FALSE(room->Contains(blast));
            delete room;
        }
        // Carries out waiting deletions now, so a blast wrongly queued by the level would be gone
        // before the checks below.
        GameObjectFactory::FlushDeferredDeletes();
        // Still the pool's, back in it, and in the world.
        EXPECT_FALSE(blast->IsActive());
        // Getting the same pointer back shows that the blast is free again and still first in its
        // pool.
        EXPECT_EQ(GetPooledEffect("Player_Bullet_Explosion"), blast);
        EXPECT_EQ(GameObjectFactory::FindObjectByArchetype("Player_Bullet_Explosion"), PlayerBulletExplosionPool.front());
        blast->SetActive(false);
    }
}

TEST_F(BulletTest, AReusedImpactPlaysItsAnimationAgain)
{
    GameObject* impact = GetPooledEffect("ImpactFX");
    ASSERT_NE(impact, nullptr);
    auto* animation = impact->Get<SimpleAnimationComponent>("SimpleAnimationComponent");
    ASSERT_NE(animation, nullptr);
    // Half a second of frames at the default step.
    Frames(30); // past its last frame
    EXPECT_TRUE(animation->IsFinished());
    // Switched off by hand so that the pool can hand out this very object again; taking it out
    // must rewind the animation to frame 1.
    impact->SetActive(false);
    ASSERT_EQ(GetPooledEffect("ImpactFX"), impact);
    EXPECT_FALSE(animation->IsFinished());
    EXPECT_EQ(animation->GetCurrentFrame(), 1);
}
