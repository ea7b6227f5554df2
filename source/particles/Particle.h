#pragma once
#include <string>

#include <glm/glm.hpp>

class GameObject;
class LightSourceComponent;
class PhysicsComponent;
class SpriteComponent;
class TransformComponent;

// The archetype a particle falls back to when its own cannot be used.
extern const std::string DefaultParticleArchetype; // "TestParticle"

// One pooled particle: an ordinary game object cloned from an archetype that an emitter switches
// on and off instead of creating and deleting it. The record remembers the object's components,
// counts its life down, starts it at a place and ends it by hiding it again and restoring its
// scale. The object is not owned by the record: it lives in the world list or, for a level
// loaded in the background, in that level's list.
//
// A record whose object could not be made at all (its archetype and "TestParticle" both
// unusable) is an empty slot: object is null and every operation leaves it alone.
class Particle
{
public:
    Particle(float lifetime, float speed, const std::string& archetype, float startSize, float endSize,
             bool deferred);

    // Starts a new life at position. A live particle is not restarted: only the rotate flag is
    // stored.
    void Start(const glm::vec2& position, const glm::vec2& direction, bool rotateToDirection);
    // Ages a live particle and ends its life once no time is left.
    void Update(float dt);
    // Pushes a live particle (object emitters); an idle one latches the force for its next life.
    void ApplyForce(const glm::vec2& force, bool useCurrentForce, float maximumForce);

    bool IsActive() const;
    void SetLifetime(float seconds) { lifetime = seconds; }
    void SetSpeed(float value) { speed = value; }
    void SetSizes(float start, float end);
    void SetEndSize(float end);

    // How far through its life the particle is: 1 - life left / lifetime, kept within [0, 1];
    // 0 for a lifetime of 0 or less.
    float LifeFraction() const;

    GameObject* object = nullptr;
    bool rotateToDirection = false;
    float startSize = 1.0f;
    float size = 1.0f;
    float sizeRate = 0.0f;
    float lifeLeft = 0.0f;
    float lifetime = 0.0f;
    float speed = 0.0f;
    glm::vec2 initialScale{1.0f, 1.0f};
    glm::vec2 latchedForce{0.0f, 0.0f};
    PhysicsComponent* physics = nullptr;
    TransformComponent* transform = nullptr;
    bool hasLight = false;
    int spriteId = 0;
    SpriteComponent* sprite = nullptr;
    LightSourceComponent* light = nullptr;

private:
    void Build(const std::string& archetype, bool deferred);
};

// Deletes the object a slot holds, if any, and empties the slot.
void DeleteGameObject(GameObject*& slot);
