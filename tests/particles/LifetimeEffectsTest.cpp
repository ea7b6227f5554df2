#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "EffectTestSupport.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/SpriteComponent.h"
#include "particles/ColorChangeEffect.h"
#include "particles/LightChangeEffect.h"
#include "particles/ScaleChangeEffect.h"
#include "physics/PhysicsComponent.h"

namespace
{
using Colors = std::vector<glm::vec4>;
using Scales = std::vector<glm::vec2>;

void ExpectNear(const glm::vec4& actual, const glm::vec4& expected)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

struct ColorCase
{
    Colors colors;
    float fraction;
    glm::vec4 tint;
};

void PrintTo(const ColorCase& c, std::ostream* os)
{
    *os << c.colors.size() << " colours at " << c.fraction;
}

class ColorOverLife : public EffectTest, public testing::WithParamInterface<ColorCase>
{
};

// The particle lives 1 s; an update after `fraction` seconds of its life runs at that fraction.
TEST_P(ColorOverLife, RunsTheTintThroughTheKeyframes)
{
    Set(Add("ColorChangeEffect"), "Colors", GetParam().colors);
    GameObject* p = EmitOne();
    ASSERT_NE(p, nullptr);
    ExpectNear(SpriteOf(p)->GetTint(), GetParam().colors.front());
    emitter->GetParticles()[0].lifeLeft = 1.0f - GetParam().fraction;
    emitter->Update(0.0f);
    ExpectNear(SpriteOf(p)->GetTint(), GetParam().tint);
}

INSTANTIATE_TEST_SUITE_P(
    Keyframes, ColorOverLife,
    testing::Values(ColorCase{{{1, 0, 0, 1}}, 0.6f, {1, 0, 0, 1}},
                    ColorCase{{{1, 0, 0, 1}, {0, 0, 1, 1}}, 0.5f, {0.5f, 0, 0.5f, 1}},
                    ColorCase{{{1, 0, 0, 1}, {0, 0, 1, 1}}, 0.0f, {1, 0, 0, 1}},
                    ColorCase{{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}, 0.75f, {0, 0.5f, 0.5f, 1}}));

TEST_F(EffectTest, ScaleRunsThroughItsKeyframesAndIsRestoredAtDeath)
{
    Set(Add("ScaleChangeEffect"), "Scales", Scales{{1, 1}, {3, 3}});
    GameObject* p = EmitOne();
    const glm::vec2 built = emitter->GetParticles()[0].initialScale;
    EXPECT_EQ(TransformOf(p)->GetScale(), glm::vec2(1.0f, 1.0f));
    emitter->GetParticles()[0].lifeLeft = 0.75f;
    emitter->Update(0.0f);
    EXPECT_NEAR(TransformOf(p)->GetScale().x, 1.5f, 1e-5f);
    EXPECT_NEAR(TransformOf(p)->GetScale().y, 1.5f, 1e-5f);
    emitter->Update(1.0f);
    EXPECT_EQ(TransformOf(p)->GetScale(), built);
}

struct EmptyCase
{
    const char* effect;
    const char* list;
};

void PrintTo(const EmptyCase& c, std::ostream* os)
{
    *os << c.effect;
}

class EmptyKeyframes : public EffectTest, public testing::WithParamInterface<EmptyCase>
{
};

TEST_P(EmptyKeyframes, KeepTheValueAndAreReportedOnceWithTheEffectAndArchetype)
{
    Add(GetParam().effect);
    GameObject* p = EmitOne();
    ASSERT_NE(p, nullptr);
    const glm::vec4 tint = SpriteOf(p)->GetTint();
    const glm::vec2 scale = TransformOf(p)->GetScale();
    NewErrors();
    EXPECT_NO_THROW(emitter->Update(0.1f));
    EXPECT_NO_THROW(emitter->Update(0.1f));
    EXPECT_EQ(SpriteOf(p)->GetTint(), tint);
    EXPECT_EQ(TransformOf(p)->GetScale(), scale);
    const std::string errors = NewErrors();
    const std::string line = std::string(GetParam().effect) + " of \"" + object->GetArchetypeName() + "\": \"" +
                             GetParam().list + "\" is empty";
    EXPECT_NE(errors.find(line), std::string::npos) << errors;
    EXPECT_EQ(errors.find(line), errors.rfind(line)) << "once";
}

INSTANTIATE_TEST_SUITE_P(Lists, EmptyKeyframes,
                         testing::Values(EmptyCase{"ColorChangeEffect", "Colors"},
                                         EmptyCase{"ScaleChangeEffect", "Scales"}));

TEST_F(EffectTest, ASharedEffectReportsThroughTheEmitterUpdatingIt)
{
    // Two clones share the prototype's effect; the one made last is destroyed while the first
    // has a particle in flight.
    WriteEmitterArchetype("SharedEmpty", 2, "TestParticle", 1.0f, 2, 0.0f, R"([{"name": "ColorChangeEffect"}])");
    GameObject* first = Create("SharedEmpty");
    EmitterComponent* updating = EmitterOf(first);
    ASSERT_NE(updating, nullptr);
    ASSERT_NE(updating->EmitOne({1.0f, 0.0f}), nullptr);
    GameObject* second = Create("SharedEmpty");
    ASSERT_NE(second, nullptr);
    second->MarkForDestroy();
    GameObjectFactory::DestroyMarkedObjects();
    NewErrors();
    updating->Update(0.1f); // under AddressSanitizer: no read of the destroyed clone's emitter
    ASSERT_EQ(updating->onEmitEffects.size(), 1u);
    EXPECT_EQ(updating->onEmitEffects[0]->emitter, updating);
    const std::string errors = NewErrors();
    EXPECT_NE(errors.find("ColorChangeEffect of \"SharedEmpty\": \"Colors\" is empty"), std::string::npos) << errors;
}

TEST_F(EffectTest, LightChangeWithAnEmptyListDrivesTheOthers)
{
    MakeEmitter(2, 1.0f, "Particle_LightRay");
    ParticleEffect* e = Add("LightChangeEffect");
    Set(e, "Radii:", std::vector<float>{100.0f});
    Set(e, "Luminosities:", std::vector<float>{1.0f, 0.0f});
    GameObject* p = EmitOne();
    auto* light = p->Get<LightSourceComponent>("LightSourceComponent");
    EXPECT_FLOAT_EQ(light->radius, 100.0f);
    EXPECT_FLOAT_EQ(light->luminosity, 1.0f);
    light->flicker = 0.25f;
    light->color = {0.1f, 0.2f, 0.3f, 0.4f};
    NewErrors();
    emitter->GetParticles()[0].lifeLeft = 0.5f;
    EXPECT_NO_THROW(emitter->Update(0.0f));
    EXPECT_FLOAT_EQ(light->radius, 100.0f);
    EXPECT_FLOAT_EQ(light->luminosity, 0.5f);
    EXPECT_FLOAT_EQ(light->flicker, 0.25f) << "an empty list leaves its value";
    EXPECT_EQ(light->color, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    const std::string errors = NewErrors();
    EXPECT_NE(errors.find("\"Flickers:\" is empty"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\"Tints:\" is empty"), std::string::npos) << errors;
}

TEST_F(EffectTest, LightChangeFadesTheParticlesLight)
{
    MakeEmitter(2, 2.0f, "Particle_LightRay");
    ParticleEffect* e = Add("LightChangeEffect");
    Set(e, "Radii:", std::vector<float>{100.0f});
    Set(e, "Luminosities:", std::vector<float>{1.0f, 0.0f});
    Set(e, "Flickers:", std::vector<float>{0.0f, 2.0f});
    Set(e, "Tints:", Colors{{1, 1, 1, 1}, {1, 0, 0, 1}});
    GameObject* p = EmitOne();
    auto* light = p->Get<LightSourceComponent>("LightSourceComponent");
    for (float fraction : {0.25f, 0.5f, 0.75f})
    {
        emitter->GetParticles()[0].lifeLeft = 2.0f * (1.0f - fraction);
        emitter->Update(0.0f);
        EXPECT_FLOAT_EQ(light->radius, 100.0f);
        EXPECT_NEAR(light->luminosity, 1.0f - fraction, 1e-5f);
        EXPECT_NEAR(light->flicker, 2.0f * fraction, 1e-5f);
        ExpectNear(light->color, {1, 1 - fraction, 1 - fraction, 1});
    }
}

struct RayCase
{
    glm::vec2 offset;
    float rotation;
};

void PrintTo(const RayCase& c, std::ostream* os)
{
    *os << c.offset.x << "," << c.offset.y;
}

class LightRay : public EffectTest, public testing::WithParamInterface<RayCase>
{
};

TEST_P(LightRay, TurnsTheParticleAwayFromTheEmitter)
{
    object->Get<TransformComponent>("TransformComponent")->SetTranslation({40.0f, 40.0f});
    Set(Add("OffsetEffect"), "Offset", GetParam().offset);
    Add("LightRayEffect");
    GameObject* p = EmitOne();
    EXPECT_NEAR(TransformOf(p)->GetRotation(), GetParam().rotation, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Places, LightRay,
                         testing::Values(RayCase{{-10.0f, 0.0f}, 3.1415927f}, RayCase{{0.0f, 0.0f}, 0.0f},
                                         RayCase{{10.0f, 0.0f}, 0.0f}, RayCase{{0.0f, 10.0f}, 1.5707964f}));

TEST_F(EffectTest, GravityStopsWhatFellBelowTheLatestFloor)
{
    MakeEmitter(3, 10.0f);
    ParticleEffect* g = Add("GravityEffect");
    Set(g, "Distance to floor", 100.0f);
    Set(g, "Random Distance", 0.0f);
    GameObject* low = EmitOne();
    GameObject* high = EmitOne();
    TransformOf(low)->SetTranslation({0.0f, -101.0f});
    TransformOf(high)->SetTranslation({0.0f, -100.0f}); // exactly at the floor: not stopped
    for (GameObject* p : {low, high})
    {
        PhysicsOf(p)->SetVelocity({5.0f, -50.0f});
        PhysicsOf(p)->SetAcceleration({0.0f, -10.0f});
    }
    emitter->Update(0.0f);
    EXPECT_EQ(PhysicsOf(low)->GetVelocity(), glm::vec2(0.0f));
    EXPECT_EQ(PhysicsOf(low)->GetAcceleration(), glm::vec2(0.0f));
    EXPECT_EQ(PhysicsOf(high)->GetVelocity(), glm::vec2(5.0f, -50.0f));

    // A later emission higher up moves the shared floor for every particle.
    object->Get<TransformComponent>("TransformComponent")->SetTranslation({0.0f, 200.0f});
    EmitOne();
    emitter->Update(0.0f);
    EXPECT_EQ(PhysicsOf(high)->GetVelocity(), glm::vec2(0.0f));
}

struct CountEdit
{
    int fileCount;    // the count as read
    int fileKeys;     // keys as read
    int editedCount;  // the count the user types before the second show, 0 for none
    int shownKeys;    // keys after the panel showed
};

void PrintTo(const CountEdit& c, std::ostream* os)
{
    *os << c.fileCount << " of " << c.fileKeys << " keys, edited " << c.editedCount;
}

class KeyframePanel : public EffectTest, public testing::WithParamInterface<CountEdit>
{
};

TEST_P(KeyframePanel, DropsNoKeysReadFromAFileButFollowsTheEditedCount)
{
    auto* colors = static_cast<ColorChangeEffect*>(Add("ColorChangeEffect"));
    auto* scales = static_cast<ScaleChangeEffect*>(Add("ScaleChangeEffect"));
    auto* lights = static_cast<LightChangeEffect*>(Add("LightChangeEffect"));
    const CountEdit& c = GetParam();
    colors->colorCount = c.fileCount;
    colors->colors.assign(static_cast<size_t>(c.fileKeys), glm::vec4(1.0f));
    scales->scaleCount = c.fileCount;
    scales->scales.assign(static_cast<size_t>(c.fileKeys), glm::vec2(2.0f));
    lights->tintCount = c.fileCount;
    lights->tints.assign(static_cast<size_t>(c.fileKeys), glm::vec4(0.5f));
    {
        ImGuiFrame frame;
        emitter->ShowEditor();
        for (ParticleEffect* e : emitter->onEmitEffects)
            e->ShowEditor();
    }
    if (c.editedCount > 0)
    {
        colors->colorCount = c.editedCount;
        scales->scaleCount = c.editedCount;
        lights->tintCount = c.editedCount;
        ImGuiFrame frame;
        for (ParticleEffect* e : emitter->onEmitEffects)
            e->ShowEditor();
    }
    EXPECT_EQ(colors->colors.size(), static_cast<size_t>(c.shownKeys));
    EXPECT_EQ(colors->colorCount, c.shownKeys);
    EXPECT_EQ(scales->scales.size(), static_cast<size_t>(c.shownKeys));
    EXPECT_EQ(lights->tints.size(), static_cast<size_t>(c.shownKeys));
    if (c.fileKeys > 0)
        EXPECT_EQ(colors->colors.front(), glm::vec4(1.0f)) << "the first key is kept";
    if (c.shownKeys > c.fileKeys)
    {
        EXPECT_EQ(colors->colors.back(), glm::vec4(0.0f));
        EXPECT_EQ(scales->scales.back(), glm::vec2(0.0f));
        EXPECT_EQ(lights->tints.back(), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    }
    EXPECT_EQ(lights->radii.size(), 1u) << "an empty list gets one key";
    EXPECT_EQ(lights->radiusCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, KeyframePanel,
                         testing::Values(CountEdit{1, 3, 0, 3},  // a file's count below its keys: raised
                                         CountEdit{0, 0, 0, 1},  // nothing at all: one key
                                         CountEdit{1, 1, 3, 3},  // raised in the editor: new keys
                                         CountEdit{3, 3, 1, 1},  // lowered in the editor: keys dropped
                                         CountEdit{1, 3, 2, 2}));
}
