#pragma once
#include <string>

// Class names the particle code looks components up by, made once: lookups run for every
// particle every frame, and a std::string built from a literal longer than the small-string
// buffer allocates each time.
namespace ParticleClassNames
{
inline const std::string Transform = "TransformComponent";
inline const std::string Physics = "PhysicsComponent";
inline const std::string Sprite = "SpriteComponent";
inline const std::string LightSource = "LightSourceComponent";
inline const std::string Emitter = "EmitterComponent";
inline const std::string ObjectEmitter = "ObjectEmitterComponent";
}
