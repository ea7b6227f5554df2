/*
 * Builds single Particle records from an archetype name and drives them by hand through Start,
 * Update and ApplyForce, without the emitter that would normally own them. After each step the
 * tests look at what the record controls: its world object, its place in the draw list, its
 * transform, its acceleration and its light. Boundary values sit in tables run by parameterised
 * suites, while one-off behaviour is tested on the plain fixture. The archetypes are files in the
 * scratch folder, so a test that needs a special one writes it before it builds the record.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "ParticleTestSupport.h"
#include "core/GameObject.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightManager.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/SpriteComponent.h"
#include "particles/EmitterComponent.h"
#include "particles/Particle.h"
#include "physics/PhysicsComponent.h"

namespace
{
// A record without a sprite counts as not listed, so the callers need no null check of their own.
bool Listed(SpriteComponent* sprite)
{
    return sprite && sprite->listed;
}

class ParticleRecord : public ParticlesTest
{
};

TEST_F(ParticleRecord, IsBuiltIdleOutOfTheDrawListAndStartsWhereItIsTold)
{
    Particle p(1.0f, 0.0f, "TestParticle", 1.0f, 1.0f, false);
    ASSERT_NE(p.object, nullptr);
    EXPECT_FALSE(p.IsActive());
    EXPECT_TRUE(InWorld(p.object));
    EXPECT_FALSE(Listed(p.sprite));
    p.Start({30.0f, -40.0f}, {0.0f, 1.0f}, false);
    EXPECT_TRUE(p.IsActive());
    EXPECT_TRUE(Listed(p.sprite));
    EXPECT_EQ(p.transform->GetTranslation(), glm::vec2(30.0f, -40.0f));
    EXPECT_FLOAT_EQ(p.lifeLeft, 1.0f);
}

TEST_F(ParticleRecord, StartingALiveParticleChangesOnlyTheRotateFlag)
{
    // The first argument is the lifetime in seconds, which is where the lifeLeft values below
    // start from.
    Particle p(1.0f, 0.0f, "TestParticle", 1.0f, 1.0f, false);
    p.Start({10.0f, 10.0f}, {0.0f, 1.0f}, false);
    // Half the life is used up first, so a restart would show as lifeLeft back at 1.0 instead of
    // 0.5.
    p.Update(0.5f);
    // Position, direction and flag all differ from the first start. The direction (1, 0) would
    // turn a fresh particle to about -1.57, so the rotation of 0 checked below shows that the flag
    // is stored without turning the particle at once.
    p.Start({99.0f, 99.0f}, {1.0f, 0.0f}, true);
    EXPECT_TRUE(p.rotateToDirection);
    EXPECT_EQ(p.transform->GetTranslation(), glm::vec2(10.0f, 10.0f));
    EXPECT_FLOAT_EQ(p.lifeLeft, 0.5f);
    EXPECT_FLOAT_EQ(p.transform->GetRotation(), 0.0f);
}

struct LifeCase
{
    float lifetime;
    float step;
    bool aliveAfter;
};

// GoogleTest finds PrintTo through the namespace of its argument and uses it in failure messages;
// without it a case would be shown as raw bytes. It has to stay in the same namespace as the
// struct.
void PrintTo(const LifeCase& c, std::ostream* os)
{
    *os << c.lifetime << " s, step " << c.step;
}

class ParticleLife : public ParticlesTest, public testing::WithParamInterface<LifeCase>
{
};

TEST_P(ParticleLife, EndsWhenNoTimeIsLeft)
{
    const LifeCase& c = GetParam();
    Particle p(c.lifetime, 0.0f, "TestParticle", 1.0f, 1.0f, false);
    p.Start({0.0f, 0.0f}, {1.0f, 1.0f}, false);
    // Moved away from the built scale, so that the reset at the end of life can be seen.
    p.transform->SetScale({3.0f, 4.0f});
    p.Update(c.step);
    EXPECT_EQ(p.IsActive(), c.aliveAfter);
    EXPECT_EQ(Listed(p.sprite), c.aliveAfter);
    if (!c.aliveAfter)
        EXPECT_EQ(p.transform->GetScale(), p.initialScale) << "the scale it had when the record was built";
}

// A life of 1.0 after a step of 0.25 has 0.75 left and goes on; after a step of 1.0 exactly
// nothing is left, and that already ends it. The last case has no lifetime at all and must end on
// its first update, even with a step of zero.
INSTANTIATE_TEST_SUITE_P(Steps, ParticleLife,
                         testing::Values(LifeCase{1.0f, 0.25f, true}, LifeCase{1.0f, 1.0f, false},
                                         LifeCase{1.0f, 5.0f, false}, LifeCase{0.5f, 0.5f, false},
                                         LifeCase{0.0f, 0.0f, false}));

struct RotationCase
{
    glm::vec2 direction;
    float rotation;
};

void PrintTo(const RotationCase& c, std::ostream* os)
{
    *os << c.direction.x << "," << c.direction.y;
}

class ParticleRotation : public ParticlesTest, public testing::WithParamInterface<RotationCase>
{
};

TEST_P(ParticleRotation, FacesItsDirectionWhenAsked)
{
    Particle p(1.0f, 0.0f, "TestParticle", 1.0f, 1.0f, false);
    p.Start({0.0f, 0.0f}, GetParam().direction, true);
    EXPECT_NEAR(p.transform->GetRotation(), GetParam().rotation, 1e-6f);
}

// Rotation is measured from straight up, counterclockwise positive, so right is -pi/2 and left is
// +pi/2. Straight down must come out as -pi: the test compares plain numbers, and +pi would fail
// although it is the same heading.
INSTANTIATE_TEST_SUITE_P(Directions, ParticleRotation,
                         testing::Values(RotationCase{{0.0f, 1.0f}, 0.0f}, RotationCase{{1.0f, 0.0f}, -1.5707964f},
                                         RotationCase{{-1.0f, 0.0f}, 1.5707964f},
                                         RotationCase{{0.0f, -1.0f}, -3.1415927f}));

struct ForceCase
{
    glm::vec2 force;
    float maximum;
    glm::vec2 acceleration;
};

void PrintTo(const ForceCase& c, std::ostream* os)
{
    *os << c.force.x << "," << c.force.y << " max " << c.maximum;
}

class ParticleForce : public ParticlesTest, public testing::WithParamInterface<ForceCase>
{
};

TEST_P(ParticleForce, IsLimitedToTheMaximumUnlessItIsNegative)
{
    const ForceCase& c = GetParam();
    Particle p(1.0f, 0.0f, "TestParticle", 1.0f, 1.0f, false);
    p.Start({0.0f, 0.0f}, {1.0f, 1.0f}, false);
    p.ApplyForce(c.force, true, c.maximum);
    EXPECT_NEAR(p.physics->GetAcceleration().x, c.acceleration.x, 1e-4f);
    EXPECT_NEAR(p.physics->GetAcceleration().y, c.acceleration.y, 1e-4f);
}

// The force (30, 40) has length 50. A maximum of 10 scales it by 10/50 to (6, 8), a maximum of 100
// leaves it alone, 0 removes it altogether, and -1 means no limit.
INSTANTIATE_TEST_SUITE_P(Limits, ParticleForce,
                         testing::Values(ForceCase{{30.0f, 40.0f}, -1.0f, {30.0f, 40.0f}},
                                         ForceCase{{30.0f, 40.0f}, 10.0f, {6.0f, 8.0f}},
                                         ForceCase{{30.0f, 40.0f}, 100.0f, {30.0f, 40.0f}},
                                         ForceCase{{30.0f, 40.0f}, 0.0f, {0.0f, 0.0f}}));

TEST_F(ParticleRecord, KeepsBeingPushedByTheForceLatchedWhileIdle)
{
    Particle p(1.0f, 0.0f, "TestParticle", 1.0f, 1.0f, false);
    // The force given while idle is remembered but not applied yet.
    p.ApplyForce({5.0f, 0.0f}, false, -1.0f);
    EXPECT_EQ(p.physics->GetAcceleration(), glm::vec2(0.0f)) << "an idle particle is not pushed";
    p.Start({0.0f, 0.0f}, {1.0f, 1.0f}, false);
    p.ApplyForce({0.0f, 7.0f}, false, -1.0f);
    p.ApplyForce({0.0f, 7.0f}, false, -1.0f);
    // Two pushes of the latched (5, 0) add up to (10, 0). The (0, 7) passed in the calls after the
    // start leaves no trace, so the first force given is the one that stays in use.
    EXPECT_EQ(p.physics->GetAcceleration(), glm::vec2(10.0f, 0.0f));
    p.physics->SetVelocity({1.0f, 0.0f});
    // The second argument asks for the turn. The particle was started without rotation, and a
    // velocity of (1, 0) faces right, which is -pi/2.
    p.ApplyForce({0.0f, 0.0f}, true, -1.0f);
    EXPECT_NEAR(p.transform->GetRotation(), -1.5707964f, 1e-6f) << "turned to its velocity";
}

struct FractionCase
{
    float lifetime;
    float lifeLeft;
    float fraction;
};

void PrintTo(const FractionCase& c, std::ostream* os)
{
    *os << c.lifetime << " s, " << c.lifeLeft << " s left";
}

class ParticleFraction : public ParticlesTest, public testing::WithParamInterface<FractionCase>
{
};

TEST_P(ParticleFraction, StaysWithinZeroAndOne)
{
    Particle p(GetParam().lifetime, 0.0f, "TestParticle", 1.0f, 1.0f, false);
    // Set directly on a record that was never started, which makes values outside the normal range
    // of a life reachable.
    p.lifeLeft = GetParam().lifeLeft;
    const float t = p.LifeFraction();
    EXPECT_FALSE(std::isnan(t));
    EXPECT_FLOAT_EQ(t, GetParam().fraction);
}

// The fraction is the part of the life already spent: 0.5 s left of 2 s gives 1 - 0.25 = 0.75.
// With -1 s left the sum is 1.5 and is cut to 1; with 3 s left it is -0.5 and is cut to 0. A
// lifetime of zero or less gives 0 without dividing: 0/0 would be NaN, and 0.5/-1 would end up at
// 1.
INSTANTIATE_TEST_SUITE_P(Lives, ParticleFraction,
                         testing::Values(FractionCase{2.0f, 2.0f, 0.0f}, FractionCase{2.0f, 0.5f, 0.75f},
                                         FractionCase{2.0f, -1.0f, 1.0f}, FractionCase{2.0f, 3.0f, 0.0f},
                                         FractionCase{0.0f, 0.0f, 0.0f}, FractionCase{-1.0f, 0.5f, 0.0f}));

TEST_F(ParticleRecord, ALightParticleSwitchedOffFromOutsideShinesAgainWhenStarted)
{
    Particle p(1.0f, 0.0f, "Particle_LightRay", 1.0f, 1.0f, false);
    ASSERT_NE(p.light, nullptr);
    EXPECT_TRUE(p.hasLight);
    EXPECT_FALSE(p.light->on);
    p.Start({5.0f, 6.0f}, {1.0f, 1.0f}, false);
    EXPECT_TRUE(p.light->on);
    EXPECT_EQ(p.light->position, glm::vec2(5.0f, 6.0f));
    // Switched off behind the record's back. Unlike a second start of a live particle, the start
    // that follows has to bring the light back, both lit and in the light list.
    p.object->SetActive(false);
    p.Start({7.0f, 8.0f}, {1.0f, 1.0f}, false);
    EXPECT_TRUE(p.light->on);
    EXPECT_TRUE(p.light->listed);
    p.Update(2.0f);
    EXPECT_FALSE(p.light->on);
    EXPECT_FALSE(p.light->listed);
}

TEST_F(ParticleRecord, TakesTheParticlesOfItsOwnEmitterDownWithIt)
{
    WriteEmitterArchetype("CarriesEmitter", 2, "TestParticle", 5.0f, 3, 0.0f);
    // The physics component is needed here: a particle archetype without one is replaced by the
    // default particle, and the emitter under test would be gone with it.
    WriteArchetype("EmitterParticle", R"({"name": "EmitterParticle", "Components": [
        {"componentName": "TransformComponent"}, {"componentName": "PhysicsComponent"},
        {"componentName": "EmitterComponent", "Emitter Type": 2, "Particle Object": "TestParticle",
         "Max Particle Lifetime": 5.0, "Max Particles": 3}]})");
    // The outer particle lives 1 s and its children 5 s, so the children can't run out by
    // themselves within the single update below.
    Particle p(1.0f, 0.0f, "EmitterParticle", 1.0f, 1.0f, false);
    ASSERT_NE(p.object, nullptr);
    EmitterComponent* own = EmitterOf(p.object);
    ASSERT_NE(own, nullptr);
    p.Start({0.0f, 0.0f}, {1.0f, 1.0f}, false);
    // Fills the whole pool of three, so the loops over GetParticles check live particles and no
    // idle slots.
    own->EmitCount(3);
    for (Particle& child : own->GetParticles())
        EXPECT_TRUE(child.IsActive());
    p.Update(1.0f);
    for (Particle& child : own->GetParticles())
        EXPECT_FALSE(child.IsActive());
}

TEST_F(ParticleRecord, AnArchetypeWithoutPhysicsFallsBackToTheDefaultParticleWithATraceLine)
{
    WriteArchetype("NoPhysics", R"({"name": "NoPhysics", "Components": [{"componentName": "TransformComponent"}]})");
    Particle p(1.0f, 0.0f, "NoPhysics", 1.0f, 1.0f, false);
    ASSERT_NE(p.object, nullptr);
    EXPECT_EQ(p.object->GetArchetypeName(), "TestParticle");
    EXPECT_NE(p.physics, nullptr);
    EXPECT_NE(ReadFile("TraceLogs/particles.log")
                  .find("Specified object does not have a physics component. Using default particle instead."),
              std::string::npos);
    // The first object, made from the rejected archetype, waits for the end-of-frame deletion. It
    // is freed here while the record still holds its replacement.
    EndFrame();
}

TEST_F(ParticleRecord, WithNoUsableArchetypeAtAllIsAnEmptySlotReportedOnce)
{
    WriteArchetype("NoPhysics2", R"({"name": "NoPhysics2", "Components": [{"componentName": "TransformComponent"}]})");
    const std::string kept = ReadFile("GameObjectArchetypes/TestParticle.json");
    // Takes the fallback away as well, so neither the named archetype nor the default one can
    // supply a particle. The text is kept because later tests use the same folder.
    std::remove("GameObjectArchetypes/TestParticle.json");
    {
        // Two records fail for the same archetype, which is what makes the check for a single
        // report meaningful.
        Particle a(1.0f, 0.0f, "NoPhysics2", 1.0f, 1.0f, false);
        Particle b(1.0f, 0.0f, "NoPhysics2", 1.0f, 1.0f, false);
        EXPECT_EQ(a.object, nullptr);
        // With a null object, each of these calls has to return without touching the transform,
        // sprite or physics.
        a.Start({0.0f, 0.0f}, {1.0f, 1.0f}, true);
        a.Update(1.0f);
        a.ApplyForce({1.0f, 1.0f}, true, -1.0f);
        EXPECT_FALSE(a.IsActive());
        const std::string errors = NewErrors();
        const std::string line = "Particles of \"NoPhysics2\" cannot be made";
        EXPECT_NE(errors.find(line), std::string::npos) << errors;
        // The first and last match are at the same position only when the line occurs once.
        EXPECT_EQ(errors.find(line), errors.rfind(line)) << "reported once";
    }
    // Reached even when a check above fails, because the block uses only EXPECT and no ASSERT;
    // otherwise the tests that follow would run without their default particle.
    WriteArchetype("TestParticle", kept);
    EndFrame();
}
}
