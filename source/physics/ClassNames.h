#pragma once
#include <string>

// Class names the collision code looks components up by, made once: the pass looks them up for
// every pair, and building a std::string from a literal of this length allocates each time.
namespace ClassNames
{
inline const std::string Transform = "TransformComponent";
inline const std::string Physics = "PhysicsComponent";
inline const std::string CircleCollider = "CircleColliderComponent";
inline const std::string LineCollider = "LineColliderComponent";
inline const std::string BoxCollider = "BoxColliderComponent";
inline const std::string CollisionList = "CollisionListComponent";
inline const std::string PlayerBehavior = "PlayerBehaviorComponent";
inline const std::string DodgeRoll = "DodgeRollComponent";
}
