/*
 * Checks three separate behaviours: the gun bot's place and rate of fire, the orb's bobbing, and
 * the fireball's set of fires. Each test makes its object from an archetype and calls the
 * behaviour's Update directly. Movement is read from the velocity the behaviour sets, or from the
 * transform in the case of the bot, which places itself. The gun bot also needs a player, a camera
 * and the faked mouse input.
 */
#include <cmath>

#include "EnemyTestSupport.h"
#include "behaviors/EnergyOrbBehaviorComponent.h"
#include "behaviors/FireballBehaviorComponent.h"
#include "behaviors/GunBotBehaviorComponent.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "particles/ObjectEmitterComponent.h"
#include "physics/PhysicsComponent.h"

class GunBotOrbFireballTest : public EnemyTest
{
};

TEST_F(GunBotOrbFireballTest, TheGunBotSitsBesideThePlayerTowardTheMouseAndFiresPerCooldown)
{
    // Made before the player exists: it finds the player in its updates.
    GameObject* bot = Make("GunBot");
    auto* behaviour = bot->Get<GunBotBehaviorComponent>("GunBotBehaviorComponent");
    behaviour->distanceFromPlayer = 80.0f;
    behaviour->cooldownTime = 0.25f;
    // With no player in the world yet, this update has to pass without one.
    behaviour->Update(0.01f);
    Target("Player", {10.0f, 20.0f});
    Target("CameraMain", {0.0f, 0.0f});
    // The mouse is level with the player and to the right, so the bot sits at 10 + 80 = 90 with y
    // still 20.
    input.PointAt({300.0f, 20.0f});
    behaviour->Update(0.01f);
    EXPECT_NEAR(PositionOf(bot).x, 90.0f, 1e-3f);
    EXPECT_NEAR(PositionOf(bot).y, 20.0f, 1e-3f);
    // Held for one second at 100 frames a second: a shot at once, then one per cooldown.
    input.buttons.insert(0);
    int shots = 0;
    for (int i = 0; i < 100; ++i)
    {
        // The cooldown runs down between shots, so a rise within one update means a shot. With
        // 0.25 seconds between them, one second holds shots near 0, 0.25, 0.5 and 0.75.
        const float before = behaviour->shotCooldown;
        behaviour->Update(0.01f);
        if (behaviour->shotCooldown > before)
            ++shots;
    }
    EXPECT_EQ(shots, 4);
    input.buttons.clear();
}

TEST_F(GunBotOrbFireballTest, ALaserObjectWithoutAFileBecomesLaser)
{
    GameObject* bot = Make("GunBot");
    auto* behaviour = bot->Get<GunBotBehaviorComponent>("GunBotBehaviorComponent");
    // An unknown name does not keep the previous setting here; it falls back to Laser.
    behaviour->SetLaserObject("NoSuchLaser");
    EXPECT_EQ(behaviour->GetLaserObject(), "Laser");
    behaviour->SetLaserObject("GunBot_Shot");
    EXPECT_EQ(behaviour->GetLaserObject(), "GunBot_Shot");
}

TEST_F(GunBotOrbFireballTest, TheOrbBobsItsHoverAmountOncePerCycle)
{
    GameObject* orb = MakeAt("EnergyOrb", {0.0f, 0.0f});
    auto* behaviour = orb->Get<EnergyOrbBehaviorComponent>("EnergyOrbBehaviorComponent");
    PhysicsComponent* physics = orb->Get<PhysicsComponent>("PhysicsComponent");
    const float dt = 0.001f;
    float y = 0.0f, low = 0.0f, high = 0.0f;
    // Runs for pi seconds, one full bob. The position is summed from the velocity by hand, so y
    // must come back near 0 after a total travel of 20 between its lowest and highest point; the
    // 0.2 leaves room for the error of the sum.
    for (float t = 0.0f; t < 3.14159265f; t += dt)
    {
        behaviour->Update(dt);
        EXPECT_EQ(physics->GetVelocity().x, 0.0f);
        y += physics->GetVelocity().y * dt;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    EXPECT_NEAR(high - low, 20.0f, 0.2f);
    EXPECT_NEAR(y, 0.0f, 0.2f);
    // A negative energy is not stored as given: -5 reads back as 5.
    behaviour->SetEnergy(-5.0f);
    EXPECT_EQ(behaviour->GetEnergy(), 5.0f);
}

TEST_F(GunBotOrbFireballTest, TheFireballOwnsItsFiresAndIsNoPlayer)
{
    GameObject* fireball = Make("Fireball");
    EXPECT_EQ(fireball->GetComponent("PlayerBehaviorComponent"), nullptr);
    auto* behaviour = fireball->Get<FireballBehaviorComponent>("FireballBehaviorComponent");
    // The five fires exist as soon as the fireball is made, but stay inactive until they are
    // needed.
    ASSERT_EQ(behaviour->placedFires.size(), 5u);
    for (GameObject* fire : behaviour->placedFires)
        EXPECT_FALSE(fire->IsActive());
    PhysicsComponent* physics = fireball->Get<PhysicsComponent>("PhysicsComponent");
    physics->SetVelocity({5.0f, -2.0f});
    // One update reverses the velocity on both axes, from (5, -2) to (-5, 2).
    behaviour->Update(0.01f);
    EXPECT_EQ(physics->GetVelocity(), glm::vec2(-5.0f, 2.0f));
}
