// The rooms' walls, as the game's levels place them: a shot flying at a wall stops on it and shows
// its impact there, at the longest physics step too; a shot through a door's gap flies on.
#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "app/EffectPools.h"
#include "audio/SoundManager.h"
#include "behaviors/BulletBehaviorComponent.h"
#include "behaviors/ProjectileBehaviorComponent.h"
#include "core/GameObject.h"

namespace
{
class WallTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        FillEffectPools();
    }
    void TearDown() override
    {
        ImpactFxPool.clear();
        ImpactFireFxPool.clear();
        ExplosionPool.clear();
        PlayerBulletExplosionPool.clear();
        WorldTest::TearDown();
    }
    // Steps until the shot is gone (or a few seconds have passed); its last position.
    glm::vec2 FlyOut(GameObject* shot, float dt)
    {
        glm::vec2 last = At(shot);
        for (int i = 0; i < static_cast<int>(3.0f / dt) && shot->IsActive(); ++i)
        {
            last = At(shot);
            Step(dt);
        }
        return last;
    }
    static GameObject* ActiveImpact()
    {
        for (GameObject* effect : ImpactFxPool)
            if (effect->IsActive())
                return effect;
        return nullptr;
    }
};
}

// The north wall of a room starts at y = 450 and the east wall at x = 760, as in every level.
TEST_F(WallTest, ShotsStopAtTheWallsAndShowTheirImpact)
{
    struct Case
    {
        const char* wall;
        glm::vec2 wallAt, from, direction;
        float dt;
    };
    const Case cases[] = {
        {"HorizontalWall", {0.0f, 506.0f}, {0.0f, 100.0f}, {0.0f, 1.0f}, 1.0f / 60.0f},
        {"HorizontalWall", {0.0f, 506.0f}, {0.0f, 100.0f}, {0.0f, 1.0f}, 0.1f},
        {"VerticalWall_Door", {816.0f, 0.0f}, {300.0f, 0.0f}, {0.8f, 0.6f}, 0.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.wall) + " at dt " + std::to_string(c.dt));
        GameObject* wall = Place(c.wall, c.wallAt);
        GameObject* bullet = Place("Player_Bullet", c.from); // its flight (0.8 s) reaches the wall
        bullet->Get<BulletBehaviorComponent>("BulletBehaviorComponent")->Fire(c.direction);
        FlyOut(bullet, c.dt);
        ASSERT_FALSE(bullet->IsActive()) << "the bullet flew through the wall";
        const glm::vec2 hit = At(bullet);
        // On the wall's band, not short of it (the band's inner line minus the bullet's radius).
        const float across = c.direction.x > 0.0f ? hit.x : hit.y, inner = c.direction.x > 0.0f ? 760.0f : 450.0f;
        EXPECT_GE(across, inner - 15.0f);
        EXPECT_LE(across, inner + 112.0f + 15.0f);
        EXPECT_TRUE(SoundManager::IsPlaying("NormalBulletImpactSFX"));
        GameObject* impact = ActiveImpact();
        ASSERT_NE(impact, nullptr);
        EXPECT_EQ(At(impact), hit);
        impact->SetActive(false);
        wall->SetActive(false);
    }
}

TEST_F(WallTest, AnEnemyShotStopsAtTheWall)
{
    Place("VerticalWall", {-816.0f, 0.0f});
    GameObject* shot = Place("Bullet_Enemy_Normal", {-300.0f, 100.0f});
    shot->Get<ProjectileBehaviorComponent>("ProjectileBehaviorComponent")->SetDirection({-1.0f, 0.0f});
    FlyOut(shot, 0.1f);
    ASSERT_FALSE(shot->IsActive());
    EXPECT_LE(At(shot).x, -760.0f + 15.0f);
    EXPECT_GE(At(shot).x, -760.0f - 112.0f - 15.0f);
}

TEST_F(WallTest, AShotThroughTheDoorGapFliesOn)
{
    Place("VerticalWall_Door", {816.0f, 0.0f});
    GameObject* bullet = Place("Player_Bullet", {500.0f, 0.0f});
    bullet->Get<BulletBehaviorComponent>("BulletBehaviorComponent")->Fire({1.0f, 0.0f});
    Steps(6, 0.1f); // 540 pixels, within its flight: past the wall's band
    EXPECT_TRUE(bullet->IsActive());
    EXPECT_GT(At(bullet).x, 872.0f);
    EXPECT_EQ(ActiveImpact(), nullptr);
}
