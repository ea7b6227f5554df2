/*
 * Puts enemy shots through aiming, flight, collision and their setters by calling the projectile
 * component directly, without stepping a world. A shared helper makes each shot with a known speed
 * and lifetime. The tests then read the outcome from the physics velocity, the transform's
 * rotation or the shot's active flag. Lifetime passes through explicit Update calls and hits come
 * from explicit OnCollision calls, so a case depends on nothing but the values it sets. A shot
 * that has ended is inactive, not deleted, which lets a test switch it on again.
 */
#include <cmath>

#include "EnemyTestSupport.h"
#include "behaviors/DodgeRollComponent.h"
#include "behaviors/ProjectileBehaviorComponent.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "physics/PhysicsComponent.h"

namespace
{
ProjectileBehaviorComponent* ProjectileOf(GameObject* object)
{
    return object->Get<ProjectileBehaviorComponent>("ProjectileBehaviorComponent");
}

glm::vec2 VelocityOf(GameObject* object)
{
    return object->Get<PhysicsComponent>("PhysicsComponent")->GetVelocity();
}
}

class ProjectileBehaviorTest : public EnemyTest
{
protected:
    // The speed and lifetime overwrite what the archetype brings, so the expected numbers below do
    // not depend on its file.
    GameObject* Shot(glm::vec2 at, float speed = 100.0f, float lifetime = 2.0f)
    {
        GameObject* shot = MakeAt("Bullet_Enemy_Normal", at);
        ProjectileOf(shot)->SetSpeed(speed);
        ProjectileOf(shot)->SetLifetime(lifetime);
        return shot;
    }
};

TEST_F(ProjectileBehaviorTest, FireAtAimsTurnsAndLaunches)
{
    struct Case
    {
        glm::vec2 target;
        glm::vec2 velocity;
        // Radians, counted from straight up towards the left: left is a quarter turn, and right is
        // three quarters rather than minus one quarter.
        float rotation;
    } cases[] = {
        {{0.0f, 50.0f}, {0.0f, 100.0f}, 0.0f},
        {{50.0f, 0.0f}, {100.0f, 0.0f}, 3.0f * 3.14159265f / 2.0f},
        {{-30.0f, 0.0f}, {-100.0f, 0.0f}, 3.14159265f / 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.target.x << ", " << c.target.y);
        GameObject* target = Target("Goal", c.target);
        GameObject* shot = Shot({0.0f, 0.0f});
        EXPECT_TRUE(ProjectileOf(shot)->FireAt("Goal"));
        // The distance to the target drops out: 50 units away at speed 100 gives direction (0, 1)
        // and velocity (0, 100).
        EXPECT_NEAR(VelocityOf(shot).x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(VelocityOf(shot).y, c.velocity.y, 1e-3f);
        EXPECT_NEAR(TransformOf(shot)->GetRotation(), c.rotation, 1e-5f);
        // FireAt looks its target up by name, so the old one must give up "Goal" before the next
        // case makes another.
        target->SetName("Gone");
        shot->SetActive(false);
    }
}

TEST_F(ProjectileBehaviorTest, AShotWithoutATargetOrDirectionIsNotFired)
{
    GameObject* shot = Shot({5.0f, 5.0f});
    EXPECT_FALSE(ProjectileOf(shot)->FireAt("Nobody"));
    EXPECT_FALSE(shot->IsActive());
    // The target stands on the shot itself, so the difference is zero and there is no direction to
    // aim along.
    Target("Here", {5.0f, 5.0f});
    shot->SetActive(true);
    EXPECT_FALSE(ProjectileOf(shot)->FireAt("Here"));
    EXPECT_FALSE(shot->IsActive());
    EXPECT_EQ(VelocityOf(shot), glm::vec2(0.0f));
}

TEST_F(ProjectileBehaviorTest, TheFlightEndsWhenTheLifetimeRunsOut)
{
    Target("Goal", {100.0f, 0.0f});
    GameObject* shot = Shot({0.0f, 0.0f}, 100.0f, 2.0f);
    ProjectileOf(shot)->FireAt("Goal");
    int frames = 0;
    // The cap of 100 ends the loop even if the shot stays active.
    while (shot->IsActive() && frames < 100)
    {
        ProjectileOf(shot)->Update(0.25f);
        ++frames;
    }
    // 2.0 s in steps of 0.25 s is eight updates. Both numbers are exact in binary, so the shot
    // must end on reaching its lifetime, not one update later.
    EXPECT_EQ(frames, 8);
    // Set direction: not normalised, no rotation.
    shot->SetActive(true);
    ProjectileOf(shot)->SetDirection({0.5f, 0.0f});
    EXPECT_EQ(VelocityOf(shot), glm::vec2(50.0f, 0.0f));
    // The lifetime was used up above; surviving another second shows that it has started afresh.
    ProjectileOf(shot)->Update(1.0f);
    EXPECT_TRUE(shot->IsActive());
}

TEST_F(ProjectileBehaviorTest, WhatTheShotFliesThroughAndWhatStopsIt)
{
    // Names match with their number suffix and by case: "Enemy_Spitter" lets the shot pass,
    // "enemy" stops it. "WallShooter1" passes although it begins with "Wall", and the isWall flag
    // exempts "HorizontalWall3" but not "Wall2".
    struct Case
    {
        const char* name;
        bool isWall;
        bool stops;
    } cases[] = {
        {"Wall", false, true},          {"HorizontalWall3", false, true}, {"HorizontalWall3", true, false},
        {"Wall2", true, true},          {"WallShooter1", false, false},   {"Player_Bullet4", false, false},
        {"Bullet_Enemy_Dash2", false, false}, {"Enemy_Spitter", false, false}, {"GoldKey", false, false},
        {"HealthPack", false, false},   {"NextLevelTrigger", false, false}, {"Pit7", false, false},
        {"Rock", false, true},          {"enemy", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* other = Target(c.name, {0.0f, 0.0f});
        GameObject* shot = Shot({0.0f, 0.0f});
        ProjectileOf(shot)->SetIsWall(c.isWall);
        ProjectileOf(shot)->SetDirection({1.0f, 0.0f});
        ProjectileOf(shot)->OnCollision(other);
        EXPECT_EQ(!shot->IsActive(), c.stops);
        other->SetName("Done");
        shot->SetActive(false);
    }
}

TEST_F(ProjectileBehaviorTest, TheShotFliesThroughADodgingPlayerOnly)
{
    GameObject* player = Make("Player");
    auto* roll = player->Get<DodgeRollComponent>("DodgeRollComponent");
    ASSERT_NE(roll, nullptr);
    for (bool dodging : {true, false})
    {
        SCOPED_TRACE(dodging);
        // The flag is written directly, so no roll has to be started or timed.
        roll->isDodging = dodging;
        GameObject* shot = Shot({0.0f, 0.0f});
        ProjectileOf(shot)->SetDirection({1.0f, 0.0f});
        ProjectileOf(shot)->OnCollision(player);
        EXPECT_EQ(shot->IsActive(), dodging);
        shot->SetActive(false);
    }
}

TEST_F(ProjectileBehaviorTest, NegativeDamageAndSpeedAreRefused)
{
    GameObject* shot = Shot({0.0f, 0.0f}, 100.0f);
    ProjectileOf(shot)->SetDamage(2.0f);
    ProjectileOf(shot)->SetDamage(-1.0f);
    ProjectileOf(shot)->SetSpeed(-5.0f);
    // A refused value leaves the earlier one in place: damage stays at 2, not 0 or 1.
    EXPECT_EQ(ProjectileOf(shot)->GetDamage(), 2.0f);
    EXPECT_EQ(ProjectileOf(shot)->GetSpeed(), 100.0f);
}
