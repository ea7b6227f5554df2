/*
 * Builds pooled particle objects and runs their lives. Construction makes an object, falls back to
 * the default archetype if needed, and leaves it hidden with its light off. Start and Update then
 * switch the same object on and off, so whatever a life changes has to be put back before the next
 * one. Forces and size rates are kept in the record between calls.
 */
#include "particles/Particle.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightManager.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/SpriteComponent.h"
#include "particles/EmitterComponent.h"
#include "physics/PhysicsComponent.h"

const std::string DefaultParticleArchetype = "TestParticle";

namespace
{
constexpr double QuarterTurn = 1.5707963267948966;

// The rotation that points a sprite drawn upright along direction: up the screen gives 0.
float RotationAlong(const glm::vec2& direction)
{
    // Right, (1, 0), gives minus a quarter turn, and so does a zero direction, because atan2(0, 0)
    // is 0.
    return static_cast<float>(static_cast<double>(std::atan2(direction.y, direction.x)) - QuarterTurn);
}

GameObject* MakeObject(const std::string& archetype, bool deferred)
{
    return deferred ? GameObjectFactory::CreateNumberedDetachedObject(archetype)
                    : GameObjectFactory::CreateNumberedObject(archetype);
}

bool Usable(const GameObject* object)
{
    return object && object->GetComponent(PhysicsComponent::ClassName) &&
           object->GetComponent(TransformComponent::ClassName);
}

// Out of the world list when it is there, freed at the end of the frame (a loading thread may
// have queued its sprite; the factory's deletion is safe from either thread).
void Discard(GameObject* object)
{
    if (object)
        GameObjectFactory::DestroyObject(object);
}
}

Particle::Particle(float lifetimeSeconds, float particleSpeed, const std::string& archetype, float start, float end,
                   bool deferred)
    : startSize(start), size(start), lifeLeft(0.0f), lifetime(lifetimeSeconds), speed(particleSpeed)
{
    Build(archetype, deferred);
    // Needs the lifetime set in the initialiser list, since the size rate is divided by it.
    SetSizes(start, end);
}

void Particle::Build(const std::string& archetype, bool deferred)
{
    object = MakeObject(archetype, deferred);
    if (object && !object->GetComponent(PhysicsComponent::ClassName))
    {
        TraceLog::SetVerbosity(5);
        ParticlesTrace.Text(3, "Specified object does not have a physics component. Using default particle instead.");
        Discard(object);
        // Cleared so that the fallback below runs and the discarded object is not used again.
        object = nullptr;
    }
    // Skipped when the default itself was asked for, as a second attempt would use the same
    // archetype.
    if (!object && archetype != DefaultParticleArchetype)
        object = MakeObject(DefaultParticleArchetype, deferred);
    if (!Usable(object))
    {
        Discard(object);
        object = nullptr;
        ReportErrorOnce("Particles of \"" + archetype + "\" cannot be made and \"" + DefaultParticleArchetype +
                        "\" is unusable too: the emitter's pool keeps empty slots");
        return;
    }

    light = object->Get<LightSourceComponent>();
    if (light)
    {
        hasLight = true;
        // The object starts idle: light off, sprite out of the drawing list and active flag
        // cleared until Start.
        light->on = false;
    }
    sprite = object->Get<SpriteComponent>();
    if (sprite)
        GraphicsEngine::RemoveSpriteComponent(sprite);
    spriteId = 0;
    object->ClearActiveFlag();
    transform = object->Get<TransformComponent>();
    physics = object->Get<PhysicsComponent>();
    // Remembered as built, so Update can undo any scaling at the end of each life.
    if (transform)
        initialScale = transform->GetScale();
}

void Particle::Start(const glm::vec2& position, const glm::vec2& direction, bool rotate)
{
    rotateToDirection = rotate;
    // The flag above is stored even for a live particle; everything below is only for a new life.
    if (!object || !transform || object->IsActive())
        return;
    object->SetActive(true);
    if (sprite)
        spriteId = sprite->GetSpriteId();
    lifeLeft = lifetime;
    size = startSize;
    transform->SetTranslation(position);
    if (rotate)
        transform->SetRotation(RotationAlong(direction));
    if (light)
    {
        // Updated for zero seconds once the object stands in its new place, and only then switched
        // on.
        light->Update(0.0f);
        light->on = true;
    }
}

void Particle::Update(float dt)
{
    if (!object || !object->IsActive())
        return;
    lifeLeft -= dt;
    // A life ends at exactly 0 too, so a lifetime of 0 ends at the first update with a dt of 0 or
    // more.
    if (lifeLeft > 0.0f)
        return;
    object->ClearActiveFlag();
    if (light)
    {
        light->on = false;
        LightManager::RemoveLightSource(light);
    }
    // A particle that carries an emitter of its own takes that emitter's particles down with it.
    if (auto* own = object->Get<EmitterComponent>())
        own->DeactivateAllParticles();
    // By the component rather than the recorded id: a level that listed the sprite again
    // meanwhile gave it a new id.
    if (sprite)
        GraphicsEngine::RemoveSpriteComponent(sprite);
    if (transform)
        transform->SetScale(initialScale);
}

void Particle::ApplyForce(const glm::vec2& force, bool useCurrentForce, float maximumForce)
{
    if (!IsActive())
    {
        // Overwritten on each call while idle, so a new life begins with the last force seen
        // before it started.
        latchedForce = force;
        return;
    }
    if (!physics || !transform)
        return;
    glm::vec2 a = physics->GetAcceleration() + (useCurrentForce ? force : latchedForce);
    // A negative maximum means no limit, and 0 cancels the acceleration. With a maximum of 5, (6,
    // 8) has length 10 and is halved to (3, 4).
    if (maximumForce >= 0.0f)
    {
        const float length = std::sqrt(a.x * a.x + a.y * a.y);
        if (length > maximumForce)
            a *= maximumForce / length;
    }
    physics->SetAcceleration(a);
    // Follows the velocity whatever the rotate flag says, replacing the rotation set by Start.
    transform->SetRotation(RotationAlong(physics->GetVelocity()));
}

bool Particle::IsActive() const
{
    return object && object->IsActive();
}

void Particle::SetSizes(float start, float end)
{
    // Stored first, because SetEndSize works out the rate from it.
    startSize = start;
    SetEndSize(end);
}

void Particle::SetEndSize(float end)
{
    // Change in size per second: from 1 to 3 over 2 seconds gives 1. A lifetime of 0 or less gives
    // no change instead of a division by zero.
    sizeRate = lifetime > 0.0f ? (end - startSize) / lifetime : 0.0f;
}

float Particle::LifeFraction() const
{
    if (!(lifetime > 0.0f))
        return 0.0f;
    // With 1 second left of 4 this is 0.75. The negated tests also turn a value that is not a
    // number into 0.
    const float t = 1.0f - lifeLeft / lifetime;
    if (!(t > 0.0f))
        return 0.0f;
    return t < 1.0f ? t : 1.0f;
}

// Deletes directly instead of going through the factory. The slot is taken by reference so that
// the caller's pointer is emptied and a second call does nothing.
void DeleteGameObject(GameObject*& slot)
{
    if (!slot)
        return;
    delete slot;
    slot = nullptr;
}
