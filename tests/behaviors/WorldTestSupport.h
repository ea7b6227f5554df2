#pragma once
#include <string>

#include <glm/glm.hpp>

#include "BehaviorTestSupport.h"

class Level;
class TransformComponent;

// A room for the world-object tests: a current level whose objects take part in the collision
// pass, and a frame that runs the pass, the updates and the end-of-frame destruction.
class WorldTest : public BehaviorTest
{
protected:
    void SetUp() override;

    // A level object made from the game's archetype at a position.
    GameObject* Place(const std::string& archetype, glm::vec2 position);
    // A small stand-in: a trigger circle of that archetype name (say "Enemy_Test"), in the level.
    GameObject* Circle(const std::string& archetype, glm::vec2 position, float radius = 10.0f);
    // One frame of fixed length: contact lists cleared, the collision pass over the level, every
    // world object updated, flagged objects taken out of the level and freed.
    void Step(float dt = 0.05f);
    void Steps(int n, float dt = 0.05f);

    static TransformComponent* TransformOf(GameObject* object);
    static glm::vec2 At(GameObject* object);

    Level* level = nullptr;
};
