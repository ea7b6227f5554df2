/*
 * Checks what effects do to a particle at the moment it is emitted. Each test adds effects by
 * class name to the fixture's emitter, sets their properties by key, calls EmitOne and reads the
 * particle's physics, transform or sprite. Effects run in the order they were added, which the
 * velocity and cone tests depend on. Tests that sample random values switch each particle off
 * again, because the pool is far smaller than the number of emissions.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <set>
#include <string>

#include "EffectTestSupport.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "graphics/SpriteComponent.h"
#include "physics/PhysicsComponent.h"

namespace
{
using EmissionEffect = EffectTest;

TEST_F(EmissionEffect, StartingVelocitySpreadsOnlyTheAxesWithARandomRange)
{
    ParticleEffect* e = Add("StartingVelocityEffect");
    Set(e, "Velocity", glm::vec2(50.0f, 0.0f));
    Set(e, "Random X", 0.0f);
    Set(e, "Random Y", 10.0f);
    for (int i = 0; i < 40; ++i)
    {
        GameObject* p = EmitOne();
        ASSERT_NE(p, nullptr);
        const glm::vec2 v = PhysicsOf(p)->GetVelocity();
        EXPECT_EQ(v.x, 50.0f);
        EXPECT_GE(v.y, -10.0f);
        EXPECT_LE(v.y, 10.0f);
        // Makes the particle idle again. With four in the pool, forty emissions would otherwise
        // reach the end of the ring with a live first particle and get null.
        p->SetActive(false);
    }
}

TEST_F(EmissionEffect, AccelerationLeavesTheVelocityAndIgnoresTheStopValues)
{
    ParticleEffect* e = Add("AccelerationEffect");
    Set(e, "Acceleration", glm::vec2(0.0f, -300.0f));
    Set(e, "Stop at X", 7.0f);
    Set(e, "Stop at Y", 7.0f);
    // The first emission takes the first particle of the pool, so its velocity can be set
    // beforehand; the assertion on EmitOne confirms that it was the one taken.
    GameObject* p = emitter->GetParticles()[0].object;
    PhysicsOf(p)->SetVelocity({3.0f, 4.0f});
    ASSERT_EQ(EmitOne(), p);
    EXPECT_EQ(PhysicsOf(p)->GetAcceleration(), glm::vec2(0.0f, -300.0f));
    EXPECT_EQ(PhysicsOf(p)->GetVelocity(), glm::vec2(3.0f, 4.0f));
}

struct ConeCase
{
    int range;
    // Every offset that may occur, and each of them must occur: for range 3 that is -3 to 2, six
    // values without 3 itself, and for range 0 just 0.
    std::set<int> possible;
};

void PrintTo(const ConeCase& c, std::ostream* os)
{
    *os << c.range;
}

class ConeSpread : public EffectTest, public testing::WithParamInterface<ConeCase>
{
};

// The starting velocity is added first, so the cone has a velocity to spread. If the six values of
// range 3 are equally likely, 200 draws miss a given one with a chance of (5/6)^200, about
// 1.5e-16, so the check on the set's size does not fail by bad luck.
TEST_P(ConeSpread, AddsAWholeNumberFromMinusRangeToRangeMinusOne)
{
    ParticleEffect* velocity = Add("StartingVelocityEffect");
    Set(velocity, "Velocity", glm::vec2(100.0f, 5.0f));
    Set(Add("ConeEffect"), "Range", GetParam().range);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
    {
        GameObject* p = EmitOne();
        ASSERT_NE(p, nullptr);
        const glm::vec2 v = PhysicsOf(p)->GetVelocity();
        EXPECT_EQ(v.y, 5.0f);
        // The offset is what remains after the starting 100: a velocity of 97 gives -3.
        seen.insert(static_cast<int>(v.x) - 100);
        p->SetActive(false);
    }
    for (int d : seen)
        EXPECT_TRUE(GetParam().possible.count(d)) << d;
    // Together with the membership check, equal sizes mean that the two sets are the same.
    EXPECT_EQ(seen.size(), GetParam().possible.size());
}

INSTANTIATE_TEST_SUITE_P(Ranges, ConeSpread,
                         testing::Values(ConeCase{0, {0}}, ConeCase{3, {-3, -2, -1, 0, 1, 2}}, ConeCase{1, {-1, 0}}));

// The starting velocity replaces what the cone wrote before it instead of adding to it, so the
// result is exactly (10, 0) even with a range of 50.
TEST_F(EmissionEffect, AStartingVelocityAfterTheConeLosesTheSpread)
{
    Set(Add("ConeEffect"), "Range", 50);
    Set(Add("StartingVelocityEffect"), "Velocity", glm::vec2(10.0f, 0.0f));
    for (int i = 0; i < 20; ++i)
    {
        GameObject* p = EmitOne();
        EXPECT_EQ(PhysicsOf(p)->GetVelocity(), glm::vec2(10.0f, 0.0f));
        p->SetActive(false);
    }
}

TEST_F(EmissionEffect, FireSendsTheWholePoolStraightUpAtEveryEmission)
{
    Set(Add("StartingVelocityEffect"), "Velocity", glm::vec2(-80.0f, 0.0f));
    GameObject* first = EmitOne();
    EXPECT_EQ(PhysicsOf(first)->GetVelocity(), glm::vec2(-80.0f, 0.0f));
    // Without this the starting velocity would still be in the list and take part in the second
    // emission; now FireEffect alone sets velocities.
    emitter->RemoveOnEmitEffect("StartingVelocityEffect");
    Add("FireEffect");
    GameObject* second = EmitOne();
    // Covers the first particle, which is still live with (-80, 0) until now, and the two that
    // were never emitted.
    for (Particle& p : emitter->GetParticles())
        EXPECT_EQ(p.physics->GetVelocity(), glm::vec2(0.0f, 100.0f)) << "live or idle";
    // The first particle was not taken again, so its new velocity came from another particle's
    // emission.
    EXPECT_NE(first, second);
}

// The emitter's (10, 20) plus the offset (5, -5) gives (15, 15). A Y range of 4 then adds -4 to 3,
// hence 11 to 18, and an X range of 0 adds nothing.
TEST_F(EmissionEffect, OffsetAndRandomPositionMoveTheParticleFromTheEmitter)
{
    object->Get<TransformComponent>("TransformComponent")->SetTranslation({10.0f, 20.0f});
    Set(Add("OffsetEffect"), "Offset", glm::vec2(5.0f, -5.0f));
    ParticleEffect* random = Add("RandomPositionEffect");
    Set(random, "X Range", 0);
    Set(random, "Y Range", 4);
    for (int i = 0; i < 30; ++i)
    {
        GameObject* p = EmitOne();
        const glm::vec2 at = TransformOf(p)->GetTranslation();
        EXPECT_EQ(at.x, 15.0f);
        EXPECT_GE(at.y, 11.0f);
        EXPECT_LE(at.y, 18.0f);
        EXPECT_EQ(at.y, std::floor(at.y)) << "whole pixels";
        p->SetActive(false);
    }
}

struct AngleCase
{
    float middle;
    float range;
};

void PrintTo(const AngleCase& c, std::ostream* os)
{
    *os << c.middle << " +- " << c.range;
}

class RandomAngle : public EffectTest, public testing::WithParamInterface<AngleCase>
{
};

TEST_P(RandomAngle, TurnsTheParticleAroundTheMiddleAngle)
{
    ParticleEffect* e = Add("RandAngleEffect");
    Set(e, "'Middle' Angle", GetParam().middle);
    Set(e, "Angle Range", GetParam().range);
    for (int i = 0; i < 20; ++i)
    {
        GameObject* p = EmitOne();
        const float r = TransformOf(p)->GetRotation();
        if (GetParam().range == 0.0f)
            EXPECT_EQ(r, GetParam().middle);
        // The small tolerance covers float rounding when the angle lies at the edge of the range.
        EXPECT_LE(std::fabs(r - GetParam().middle), GetParam().range + 1e-6f);
        p->SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, RandomAngle, testing::Values(AngleCase{1.25f, 0.0f}, AngleCase{-0.5f, 0.25f}));

struct ScaleCase
{
    glm::vec2 start;
    float random;
    glm::vec2 exact; // (0, 0) when random
};

void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << c.start.x << "," << c.start.y << " random " << c.random;
}

class RandomScaleCases : public EffectTest, public testing::WithParamInterface<ScaleCase>
{
};

// With "Random" 0 the amount added is the x scale itself: (2, 1) gains 2 on both axes and becomes
// (4, 3). Otherwise the amount is at most "Random" in either direction, and just its equality on
// both axes can be checked.
TEST_P(RandomScaleCases, AddsOneAmountToBothAxes)
{
    Set(Add("RandomScale"), "Random", GetParam().random);
    GameObject* p = emitter->GetParticles()[0].object;
    TransformOf(p)->SetScale(GetParam().start);
    ASSERT_EQ(EmitOne(), p);
    const glm::vec2 s = TransformOf(p)->GetScale();
    if (GetParam().random == 0.0f)
    {
        EXPECT_EQ(s, GetParam().exact);
    }
    else
    {
        EXPECT_FLOAT_EQ(s.x - GetParam().start.x, s.y - GetParam().start.y) << "the same amount on both axes";
        EXPECT_LE(std::fabs(s.x - GetParam().start.x), GetParam().random + 1e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, RandomScaleCases,
                         testing::Values(ScaleCase{{1.0f, 1.0f}, 0.0f, {2.0f, 2.0f}},
                                         ScaleCase{{2.0f, 1.0f}, 0.0f, {4.0f, 3.0f}},
                                         ScaleCase{{1.0f, 1.0f}, 0.5f, {0.0f, 0.0f}}));

TEST_F(EmissionEffect, RandUVCorrectsItsCountsAndShowsOneCellOfTheSheet)
{
    ParticleEffect* e = Add("RandUVEffect");
    Set(e, "# Rows", 2);
    Set(e, "# Columns", 3);
    // More frames than the 2 x 3 sheet has cells; the effect cuts the count to 6, read back after
    // the emissions.
    Set(e, "# Frames", 10);
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < 200; ++i)
    {
        GameObject* p = EmitOne();
        SpriteComponent* sprite = SpriteOf(p);
        // "u" is the rectangle's minimum corner, "v" its maximum.
        EXPECT_NEAR(sprite->v.x - sprite->u.x, 1.0f / 3.0f, 1e-6f);
        EXPECT_NEAR(sprite->v.y - sprite->u.y, 0.5f, 1e-6f);
        // Scaling the corner by the 3 columns and 2 rows and rounding gives whole cell
        // coordinates, so float error cannot make one cell count as two. Cell 0 has its corner at
        // (0, 1/2) and is stored as {0, 1}.
        cells.insert({static_cast<int>(std::lround(sprite->u.x * 3.0f)), static_cast<int>(std::lround(sprite->u.y * 2.0f))});
        p->SetActive(false);
    }
    EXPECT_EQ(rttr::type::get(*e).get_property("# Frames").get_value(e).to_int(), 6);
    EXPECT_EQ(cells.size(), 6u);
    EXPECT_TRUE(cells.count({0, 1})) << "cell 0: u 0..1/3, v 1/2..1";
    EXPECT_TRUE(cells.count({2, 0})) << "cell 5: u 2/3..1, v 0..1/2";
}

TEST_F(EmissionEffect, RandUVAtItsDefaultsShowsTheWholeTexture)
{
    ParticleEffect* e = Add("RandUVEffect");
    GameObject* p = EmitOne();
    EXPECT_EQ(SpriteOf(p)->u, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(SpriteOf(p)->v, glm::vec2(1.0f, 1.0f));
    for (const char* key : {"# Rows", "# Columns", "# Frames"})
        EXPECT_EQ(rttr::type::get(*e).get_property(key).get_value(e).to_int(), 1) << key;
}

TEST_F(EmissionEffect, RandUVRefusesASheetOfTooManyCellsNamingTheArchetype)
{
    struct Case
    {
        int rows;
        int columns;
    };
    // 65536 x 65536 wraps an int to 0 cells, 46341 x 46341 to a negative count.
    const Case cases[] = {{65536, 65536}, {46341, 46341}, {1, 70000}, {257, 256}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        // Each case gets a new emitter and effect, as the message is given once per effect; the
        // new object's archetype name is the one expected in it.
        MakeEmitter(2);
        ParticleEffect* e = Add("RandUVEffect");
        Set(e, "# Rows", c.rows);
        Set(e, "# Columns", c.columns);
        Set(e, "# Frames", 4);
        // Drops what was reported so far, so the text read after the loop comes from these three
        // emissions.
        NewErrors();
        for (int i = 0; i < 3; ++i)
        {
            GameObject* p = EmitOne();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(SpriteOf(p)->u, glm::vec2(0.0f, 0.0f));
            EXPECT_EQ(SpriteOf(p)->v, glm::vec2(1.0f, 1.0f));
            p->SetActive(false);
        }
        const std::string errors = NewErrors();
        const std::string line = "RandUVEffect of \"" + object->GetArchetypeName() + "\": \"# Rows\" " +
                                 std::to_string(c.rows) + " x \"# Columns\" " + std::to_string(c.columns) +
                                 " is more than 65536 cells";
        EXPECT_NE(errors.find(line), std::string::npos) << errors;
        // The first and last match are the same place, so three emissions gave one message.
        EXPECT_EQ(errors.find(line), errors.rfind(line)) << "once";
    }
    // The largest sheet taken: 256 x 256 cells, all of them shown.
    MakeEmitter(2);
    ParticleEffect* e = Add("RandUVEffect");
    Set(e, "# Rows", 256);
    Set(e, "# Columns", 256);
    // Far above 256 x 256 = 65536 cells, so the count is cut to that number.
    Set(e, "# Frames", 1 << 30);
    GameObject* p = EmitOne();
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(SpriteOf(p)->v.x - SpriteOf(p)->u.x, 1.0f / 256.0f, 1e-6f);
    EXPECT_EQ(rttr::type::get(*e).get_property("# Frames").get_value(e).to_int(), 65536);
}

TEST_F(EmissionEffect, TheEffectsWithoutBehaviourChangeNothing)
{
    for (const char* name : {"StubEffect", "SmokeTrailEffect", "RandomLifetimeEffect"})
        EXPECT_EQ(Add(name)->name, name);
    // The effect is already in the list, so AddEffect returns that one and its range is set. The
    // particle's life must still start at 1.
    Set(emitter->AddEffect("RandomLifetimeEffect"), "Range", 5);
    GameObject* p = emitter->GetParticles()[0].object;
    TransformOf(p)->SetScale({1.5f, 1.5f});
    ASSERT_EQ(EmitOne(), p);
    EXPECT_EQ(TransformOf(p)->GetScale(), glm::vec2(1.5f, 1.5f));
    EXPECT_EQ(PhysicsOf(p)->GetVelocity(), glm::vec2(0.0f));
    EXPECT_FLOAT_EQ(emitter->GetParticles()[0].lifeLeft, 1.0f);
}

TEST_F(EmissionEffect, EffectsSkipAParticleLackingTheirComponent)
{
    // The particle has a transform and physics but no sprite or light for the three effects to
    // work on.
    WriteArchetype("BareParticle", R"({"name": "BareParticle", "Components": [{"componentName": "TransformComponent"},
        {"componentName": "PhysicsComponent"}]})");
    MakeEmitter(2, 1.0f, "BareParticle");
    for (const char* name : {"RandUVEffect", "ColorChangeEffect", "LightChangeEffect"})
        Add(name);
    Set(emitter->AddEffect("ColorChangeEffect"), "Colors", std::vector<glm::vec4>{{1, 0, 0, 1}});
    ASSERT_NE(EmitOne(), nullptr);
    // Runs the effects on the live particle as well. There is nothing to compare: getting through
    // both calls without a crash is the check.
    emitter->Update(0.1f);
}
}
