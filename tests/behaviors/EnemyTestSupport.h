#pragma once
#include <string>

#include <glm/glm.hpp>

#include "BehaviorTestSupport.h"

class GameObject;
class TransformComponent;

// The enemies' tests: a bare target object (a name and a transform) stands in for the player.
class EnemyTest : public BehaviorTest
{
protected:
    // A world object with only a transform, at the position.
    GameObject* Target(const std::string& name, glm::vec2 at);
    // A made object put at the position.
    GameObject* MakeAt(const std::string& archetype, glm::vec2 at);
    static TransformComponent* TransformOf(GameObject* object);
    static glm::vec2 PositionOf(GameObject* object);
};
