/*
 * Checks that an emitter's effects survive a trip through archetype files. One JSON text holding
 * seventeen effects is written, loaded and saved as a copy; the copy is then loaded and saved
 * again, and the two saved texts are compared. The spot checks on members and keys matter because
 * a value lost in the first trip would be missing from both saved texts, which would still compare
 * equal.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ParticleTestSupport.h"
#include "core/GameObject.h"
#include "particles/AccelerationEffect.h"
#include "particles/EmitterComponent.h"
#include "particles/LightChangeEffect.h"
#include "serialization/ArchetypeFile.h"

namespace
{
using EffectFiles = ParticlesTest;

// Every effect class with a value of its own in every key.
const char* const EveryEffect = R"J({"name": "EveryEffect", "locked": false, "tile": -1, "Components": [
    {"componentName": "TransformComponent", "name": "Transform"},
    {"componentName": "EmitterComponent", "name": "Emitter", "Emitter Type": 1, "Particle Object": "Particle_Dust",
     "Max Particle Lifetime": 1.5, "Max Particles": 4, "Emit Rate": 12.5, "On Emit Effects": [
        {"name": "StartingVelocityEffect", "Velocity": [1.0, 2.0], "Random X": 3.0, "Random Y": 4.0},
        {"name": "AccelerationEffect", "Acceleration": [5.0, 6.0], "Random X": 7.0, "Random Y": 8.0,
         "Stop at X": 7.0, "Stop at Y": 9.0},
        {"name": "ConeEffect", "Range": 3},
        {"name": "FireEffect"},
        {"name": "OffsetEffect", "Offset": [10.0, 11.0]},
        {"name": "RandAngleEffect", "'Middle' Angle": 0.5, "Angle Range": 0.25},
        {"name": "RandomPositionEffect", "X Range": 12, "Y Range": 13},
        {"name": "RandomScale", "Random": 0.75},
        {"name": "RandUVEffect", "# Rows": 2, "# Columns": 3, "# Frames": 5},
        {"name": "RandomLifetimeEffect", "Range": 14},
        {"name": "SmokeTrailEffect"},
        {"name": "StubEffect"},
        {"name": "ColorChangeEffect", "ColorCount": 2, "Colors": [[1.0, 0.0, 0.0, 1.0], [0.0, 0.0, 1.0, 0.5]]},
        {"name": "ScaleChangeEffect", "ScaleCount": 1, "Scales": [[1.0, 1.0], [2.0, 3.0], [0.5, 0.25]]},
        {"name": "GravityEffect", "Distance to floor": 15.0, "Random Distance": 16.0},
        {"name": "LightChangeEffect", "Radius Count:": 1, "Radii:": [100.0], "Luminosity Count:": 2,
         "Luminosities:": [1.0, 0.0], "Flicker Count:": 1, "Flickers:": [0.5], "Tint Count:": 1,
         "Tints:": [[1.0, 0.5, 0.25, 1.0]]},
        {"name": "LightRayEffect"}],
     "Update Effects": []}]})J";

TEST_F(EffectFiles, AnArchetypeWithEveryEffectReadsBackUnchanged)
{
    WriteArchetype("EveryEffect", EveryEffect);
    std::unique_ptr<GameObject> first(LoadArchetypeFile("EveryEffect", false, false));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(NewErrors(), "");
    auto* emitter = first->Get<EmitterComponent>("EmitterComponent");
    ASSERT_NE(emitter, nullptr);
    // The list keeps the order of the file, so the effects can be reached by index below: 1 is
    // AccelerationEffect, 15 is LightChangeEffect.
    ASSERT_EQ(emitter->onEmitEffects.size(), 17u);
    auto* acceleration = dynamic_cast<AccelerationEffect*>(emitter->onEmitEffects[1]);
    ASSERT_NE(acceleration, nullptr);
    EXPECT_EQ(acceleration->stopAtX, 7.0f);
    auto* light = dynamic_cast<LightChangeEffect*>(emitter->onEmitEffects[15]);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->luminosities, (std::vector<float>{1.0f, 0.0f}));

    // From here on the saver's own text is the reference, so the spacing and key order of the
    // hand-written JSON do not matter.
    ASSERT_TRUE(SaveArchetypeAs(first.get(), "EveryEffectCopy").Done());
    const std::string written = ReadFile("GameObjectArchetypes/EveryEffectCopy.json");
    // The values tell effects with the same key apart: "Range" is 3 in ConeEffect and 14 in
    // RandomLifetimeEffect.
    for (const char* key : {"\"Stop at X\": 7.0", "\"# Frames\": 5", "\"'Middle' Angle\": 0.5", "\"Tint Count:\": 1",
                            "\"Range\": 14", "\"name\": \"LightRayEffect\"", "\"Emitter Type\": 1"})
        EXPECT_NE(written.find(key), std::string::npos) << key << "\n" << written;

    std::unique_ptr<GameObject> second(LoadArchetypeFile("EveryEffectCopy", false, false));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(NewErrors(), "");
    ASSERT_TRUE(SaveArchetypeAs(second.get(), "EveryEffectCopy2").Done());
    std::string again = ReadFile("GameObjectArchetypes/EveryEffectCopy2.json");
    const std::string from = "\"name\": \"EveryEffectCopy2\"";
    // Each save writes the name it was given into the file, so that one difference is undone
    // before comparing. If the name were not found, replace would get npos and throw
    // std::out_of_range, which fails the test.
    again.replace(again.find(from), from.size(), "\"name\": \"EveryEffectCopy\"");
    EXPECT_EQ(again, written);
}
}
