#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

class EmitterComponent;
class GameObject;
class ObjectEmitterComponent;

// The particle tests run in a scratch working folder of their own, made before the trace
// channels open their files: "Source" and "ArtAssets" are the game's (real shaders and art),
// "GameObjectArchetypes" starts as a copy of the game's archetypes and takes the tests' own,
// "TraceLogs" is empty. Every test has an OpenGL context and the renderer up; TearDown frees the
// world list, the prototypes and everything handed to the end-of-frame deletion.
class ParticlesTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static void WriteArchetype(const std::string& name, const std::string& text);
    // An archetype of a transform and an emitter with these settings and effect entries (a JSON
    // array of effect objects).
    static void WriteEmitterArchetype(const std::string& name, int type, const std::string& particle, float lifetime,
                                      int maxParticles, float rate, const std::string& effects = "[]");
    // A world object cloned from the archetype as the factory makes them; fails the test when null.
    static GameObject* Create(const std::string& archetype);
    static EmitterComponent* EmitterOf(GameObject* object);
    static ObjectEmitterComponent* ObjectEmitterOf(GameObject* object);

    // What the main loop does at the end of a frame: objects marked for destruction and those
    // handed to the deferred deletion are freed.
    static void EndFrame();
    static bool InWorld(const GameObject* object);
    // The text the "Errors" trace gained since the last call.
    static std::string NewErrors();
    static std::string ReadFile(const std::string& path);
    static const std::string& Folder();
};
