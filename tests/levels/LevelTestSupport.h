#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Component.h"

class FadeBehaviorComponent;
class GameObject;
class Level;

// Every test runs in a fresh scratch working folder holding a copy of tests/levels/fixtures
// (Levels/, GameObjectArchetypes/, ArtAssets/) and TraceLogs/, with an OpenGL context current
// on the main thread and the factory's lists empty. TearDown waits for preloading threads and
// frees every level, world object and prototype, so that no test sees another's objects.
class LevelTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static std::string ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const std::string& text);
    static bool Exists(const std::string& path);
    // The text the "Errors" trace gained since the last call.
    static std::string NewErrors();

    // Waits (bounded) until no preloading thread runs; true when none is left.
    static bool WaitForPreloads();
    // Waits until LoadedLevels holds a level of that name.
    static Level* WaitForLoaded(const std::string& name);

    // One pass of the main loop's level steps: the world update (the "Fade" last), the death,
    // respawn and switch steps, the deferred sprites and the end-of-frame deletions.
    void Frame(float dt = 1.0f / 144.0f);
    // Runs frames until done() or the limit; the number of frames run.
    int FramesUntil(const std::function<bool()>& done, int limit = 500);

    static bool InWorld(const GameObject* object);
    static int WorldCount(const std::string& objName);

    FadeBehaviorComponent* fade = nullptr; // set by MakeFade
    void MakeFade();

    bool deathFadeStarted = false;
    bool respawnPending = false;
    std::string folder;
};

// Stands for the particle emitter in tests: its particle objects are plain objects it is given.
// It answers the component hooks the level code asks an emitter.
class TestEmitter : public Component
{
public:
    explicit TestEmitter(GameObject* parent) : Component(parent, "EmitterComponent") {}
    bool KeepsParticleObjects() const override { return true; }
    std::vector<GameObject*> ParticleObjects() override { return particles; }
    void HandParticleObjectsToLevel() override { ownedByLevel = true; }
    std::vector<GameObject*> particles;
    bool ownedByLevel = false;
    RTTR_ENABLE(Component)
};

// Stands for an enemy: a behaviour named "EnemyBehaviorComponent" with its dead flag.
class TestEnemy : public Component
{
public:
    explicit TestEnemy(GameObject* parent) : Component(parent, "EnemyBehaviorComponent") {}
    bool IsDefeated() const override { return dead; }
    bool dead = false;
    RTTR_ENABLE(Component)
};
