/*
 * Emits pooled objects at a steady rate and pushes them with an optional force. Update decides
 * whether emission is running, turns elapsed time into whole emissions, and then ages and pushes
 * the pool. Each emission picks a start and direction from the shape, takes a slot from the pool
 * and starts it. Setters either change the existing records in place or rebuild the whole pool,
 * which depends on the lifetime, speed, sizes and object name already being set.
 */
#include "particles/ObjectEmitterComponent.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Input.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "particles/ParticlePools.h"
#include "physics/PhysicsComponent.h"

namespace
{
constexpr int KeyG = 71;
constexpr float DegreesPerRadian = 57.29578f;
constexpr float RadiansPerDegree = 0.017453292f;
constexpr float FullTurn = 6.2831855f;

// A zero vector is returned unchanged, which avoids a division by zero and leaves a particle
// without a direction at rest.
glm::vec2 Normalised(const glm::vec2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? v / length : v;
}
}

ObjectEmitterComponent::ObjectEmitterComponent(GameObject* parent) : Component(parent, ClassName)
{
}

ObjectEmitterComponent::ObjectEmitterComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    // The base part is copied for any prototype; one of another type leaves the emitter at its
    // defaults with an empty pool.
    Component::operator=(*prototype);
    auto* source = dynamic_cast<ObjectEmitterComponent*>(prototype);
    if (!source)
        return;
    // The fields are copied as stored, not through the setters: the speed is already times 100 and
    // the angles are already radians.
    emitOnPlay = source->emitOnPlay;
    rotateToDirection = source->rotateToDirection;
    constrainToAngle = source->constrainToAngle;
    emitTowardsPoint = source->emitTowardsPoint;
    applyForce = source->applyForce;
    offsetEmitterOrigin = source->offsetEmitterOrigin;
    forceChangesDirection = source->forceChangesDirection;
    emitFromEdge = source->emitFromEdge;
    offset = source->offset;
    point = source->point;
    forceDirection = source->forceDirection;
    emitterLifetime = source->emitterLifetime;
    circleRadius = source->circleRadius;
    forcePower = source->forcePower;
    maximumForce = source->maximumForce;
    emitting = source->emitting;
    shape = source->shape;
    emitContinuously = source->emitContinuously;
    changeSizeOverLifetime = source->changeSizeOverLifetime;
    maxParticleLifetime = source->maxParticleLifetime;
    emitRate = source->emitRate;
    particleSpeed = source->particleSpeed;
    startSize = source->startSize;
    endSize = source->endSize;
    maxAngle = source->maxAngle;
    minAngle = source->minAngle;
    objectName = source->objectName;
    // Comes last because the rebuild reads the lifetime, speed, sizes and object name copied
    // above. The copy gets particles of its own instead of sharing the prototype's records.
    RebuildPool(source->maxParticles);
}

ObjectEmitterComponent::~ObjectEmitterComponent()
{
    // The records do not own their objects, so the emitter has to mark them for destruction here,
    // unless keepParticles says that they outlive it.
    if (!keepParticles)
        ParticlePools::MarkListedObjectsForDestroy(ParticlePools::ObjectsOf(this));
}

void ObjectEmitterComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void ObjectEmitterComponent::Init()
{
    cursorReady = false;
    accumulator = 0.0f;
    // Overrides the emitting flag copied from a prototype: only emitOnPlay decides whether
    // emission runs at the start.
    emitting = emitOnPlay;
    lifeTimer = emitOnPlay ? emitterLifetime : 0.0f;
    transform = static_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
}

void ObjectEmitterComponent::Update(float dt)
{
    // Handled before the countdown, so an emitter switched on here already spends this frame's dt
    // from its refilled timer.
    if (IsKeyTriggered(KeyG))
        ToggleEmitting();
    // A continuous emitter ignores the timer. Otherwise emission is switched off on every frame
    // that finds the timer used up, so it has to be refilled before emission can run again.
    if (!emitContinuously)
    {
        lifeTimer -= dt;
        if (lifeTimer <= 0.0f)
        {
            lifeTimer = 0.0f;
            emitting = false;
        }
    }
    if (emitting)
    {
        // Counts emissions owed and carries the fraction over. At a rate of 30 and a dt of 0.05 it
        // gains 1.5: one particle now, and 0.5 kept for the next frame.
        accumulator += dt * emitRate;
        // Written as a negated comparison so that a value that is not a number is reset as well as
        // a negative one.
        if (!(accumulator > 0.0f))
            accumulator = 0.0f;
        while (accumulator >= 1.0f)
        {
            EmitByShape();
            accumulator -= 1.0f;
        }
    }

    glm::vec2 force(0.0f);
    if (applyForce && (forceDirection.x != 0.0f || forceDirection.y != 0.0f))
        force = Normalised(forceDirection) * forcePower;
    // The count is bounded by the real pool size as well as the setting, and a negative setting
    // counts as 0 before the cast to an unsigned type.
    const size_t count = std::min(pool.size(), static_cast<size_t>(std::max(maxParticles, 0)));
    for (size_t i = 0; i < count; ++i)
    {
        // Ageing comes first: a particle whose life ends in this frame is idle by the time
        // ApplyForce runs, so it latches the force for its next life. The call is made for a zero
        // force too, which clears older latched forces and keeps live particles turned along their
        // velocity.
        pool[i].Update(dt);
        pool[i].ApplyForce(force, forceChangesDirection, maximumForce);
    }
}

void ObjectEmitterComponent::EmitByShape()
{
    const glm::vec2 origin = transform ? transform->GetTranslation() : glm::vec2(0.0f);
    if (shape == 1)
    {
        // The window is in radians here. Emit scales the unit vector to the particle speed.
        const float angle = RandomFloat(minAngle, maxAngle);
        Emit(origin, glm::vec2(std::cos(angle), std::sin(angle)));
    }
    else if (shape == 2)
    {
        const float angle = RandomFloat(0.0f, FullTurn);
        const glm::vec2 direction = Normalised(glm::vec2(std::cos(angle), std::sin(angle)));
        // The distance is drawn evenly along the radius, not over the area, so particles gather
        // towards the centre. With emitFromEdge and a radius of 100, an angle of 0 starts at
        // origin + (100, 0) and flies right.
        const float r = emitFromEdge ? circleRadius : RandomFloat(0.0f, circleRadius);
        Emit(origin + direction * r, direction);
    }
    else
    {
        // Shapes 0 and 3 both come here. The pair is a point in a square that Emit normalises, so
        // diagonal directions turn up somewhat more often than straight ones.
        const float a = RandomFloat(-1.0f, 1.0f);
        const float b = RandomFloat(-1.0f, 1.0f);
        Emit(origin, glm::vec2(b, a));
    }
}

// Emits from the object's position whether or not the emitter is switched on; without a transform
// it uses the world origin.
void ObjectEmitterComponent::EmitOne(const glm::vec2& direction)
{
    Emit(transform ? transform->GetTranslation() : glm::vec2(0.0f), direction);
}

void ObjectEmitterComponent::Emit(const glm::vec2& position, const glm::vec2& direction)
{
    Particle* taken = ParticlePools::TakeNext(pool, cursor, cursorReady);
    // With no slot to use, or one whose object could not be made, this emission is dropped.
    if (!taken || !taken->object)
        return;
    Particle& p = *taken;
    // The aim is taken from the position before the offset is added, so the offset shifts the
    // start without turning the direction. From (0, 0) towards point (30, 40) at a stored speed of
    // 200, the velocity is (120, 160).
    glm::vec2 aim = emitTowardsPoint ? point - position : direction;
    glm::vec2 start = position;
    if (offsetEmitterOrigin)
        start += offset;
    aim = Normalised(aim) * particleSpeed;
    // Must be read before Start, which activates the object. A particle still alive is not
    // restarted, and this keeps its velocity from being replaced too.
    const bool newLife = !p.IsActive();
    p.Start(start, aim, rotateToDirection);
    // The speed is the particle's starting velocity along the emission direction.
    if (newLife && p.physics)
        p.physics->SetVelocity(aim);
}

ObjectEmitterComponent* ObjectEmitterComponent::FindByName(GameObject* owner, const std::string& instanceName)
{
    return owner ? dynamic_cast<ObjectEmitterComponent*>(owner->GetComponentByName(instanceName)) : nullptr;
}

void ObjectEmitterComponent::ToggleEmitting()
{
    emitting = !emitting;
    // Refills the timer; with a spent one, the next countdown would switch emission straight off
    // again.
    if (!emitContinuously)
        lifeTimer = emitterLifetime;
}

void ObjectEmitterComponent::RebuildPool(int count)
{
    // With size change off, both sizes are 1 whatever startSize and endSize hold, so the size rate
    // is 0.
    const float start = changeSizeOverLifetime ? startSize : 1.0f;
    const float end = changeSizeOverLifetime ? endSize : 1.0f;
    ParticlePools::RebuildPool(pool, count, maxParticleLifetime, particleSpeed, objectName, start, end, parent);
    // The cursor belongs to the old pool, so it starts again from the first slot.
    cursorReady = false;
    cursor = 0;
    maxParticles = count;
}

void ObjectEmitterComponent::SetMaxParticles(int count)
{
    if (ParticlePools::AcceptPoolSize(count, maxParticles, parent))
        RebuildPool(count);
}

void ObjectEmitterComponent::SetObjectName(std::string name)
{
    // Setting the same name again must not throw away the live particles with a rebuild.
    if (name == objectName)
        return;
    // An unknown name is ignored while the current archetype exists; only when neither exists does
    // the default take over.
    if (ParticlePools::ArchetypeExists(name))
        objectName = name;
    else if (ParticlePools::ArchetypeExists(objectName))
        return;
    else
        objectName = DefaultParticleArchetype;
    RebuildPool(maxParticles);
}

void ObjectEmitterComponent::SetShape(int value)
{
    // Values outside 0 to 3 are ignored and the old shape stays.
    if (value >= 0 && value <= 3)
        shape = value;
}

void ObjectEmitterComponent::SetEmitContinuously(bool value)
{
    emitContinuously = value;
    // Emission starts at once for either value when emitOnPlay is set; if value is false, the
    // timer then limits it.
    if (emitOnPlay)
        emitting = true;
}

void ObjectEmitterComponent::SetMaxParticleLifetime(float seconds)
{
    // Applied to the records in place. Lives already running keep the time they have left, and the
    // next Start uses the new length.
    maxParticleLifetime = seconds;
    for (Particle& p : pool)
        p.SetLifetime(seconds);
}

void ObjectEmitterComponent::SetEmitRate(float rate)
{
    if (rate >= 0.0f)
        emitRate = rate;
}

void ObjectEmitterComponent::SetParticleSpeed(float value)
{
    // A value of 2.5 is stored as 250, and the getter divides it back.
    particleSpeed = value * 100.0f;
    for (Particle& p : pool)
        p.SetSpeed(particleSpeed);
}

void ObjectEmitterComponent::ApplySizes()
{
    const float start = changeSizeOverLifetime ? startSize : 1.0f;
    const float end = changeSizeOverLifetime ? endSize : 1.0f;
    for (Particle& p : pool)
    {
        p.SetSizes(start, end);
        p.SetEndSize(end);
    }
}

void ObjectEmitterComponent::SetChangeSizeOverLifetime(bool value)
{
    changeSizeOverLifetime = value;
    ApplySizes();
}

void ObjectEmitterComponent::SetStartSize(float value)
{
    // Stored even while size change is off, and applied once that is switched on.
    startSize = value;
    if (changeSizeOverLifetime)
        ApplySizes();
}

void ObjectEmitterComponent::SetEndSize(float value)
{
    endSize = value;
    if (changeSizeOverLifetime)
        ApplySizes();
}

void ObjectEmitterComponent::SetMinAngle(float degrees)
{
    // Compared in degrees and stored in radians. To move a window from 0..45 to 90..120, set the
    // max first, since a min of 90 is refused against a max of 45.
    if (degrees < maxAngle * DegreesPerRadian)
        minAngle = degrees * RadiansPerDegree;
}

void ObjectEmitterComponent::SetMaxAngle(float degrees)
{
    if (degrees > minAngle * DegreesPerRadian)
        maxAngle = degrees * RadiansPerDegree;
}

std::vector<GameObject*> ObjectEmitterComponent::ParticleObjects()
{
    return ParticlePools::ObjectsOf(this);
}

// The lifetime and object name are listed ahead of Max Particles, so properties set in this order
// fill an empty pool once, with both already in place.
void RegisterObjectEmitterComponent()
{
    using namespace rttr;
    using C = ObjectEmitterComponent;
    // The max angle is listed before the min: a file read in this order never refuses a
    // positive min against a max still at 0.
    ComponentClass<C>(C::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Emit on Play", &C::emitOnPlay)
        .property("Shape (0:POINT 1:ANGLE 2:CIRCLE)", &C::GetShape, &C::SetShape)
        .property("Emit From Edge (Circles Only)", &C::emitFromEdge)
        .property("Offset Emitter Origin", &C::offsetEmitterOrigin)
        .property("Offset from Parent Postion", &C::offset)
        .property("Object Name", &C::GetObjectName, &C::SetObjectName)
        .property("Emit Continuously", &C::GetEmitContinuously, &C::SetEmitContinuously)
        .property("Emitter Liftime", &C::emitterLifetime)
        .property("Max Particle Lifetime", &C::GetMaxParticleLifetime, &C::SetMaxParticleLifetime)
        .property("Max Particles", &C::GetMaxParticles, &C::SetMaxParticles)
        .property("Emit Rate", &C::GetEmitRate, &C::SetEmitRate)
        .property("Particle Speed", &C::GetParticleSpeed, &C::SetParticleSpeed)
        .property("Change Size over Lifetime", &C::GetChangeSizeOverLifetime, &C::SetChangeSizeOverLifetime)
        .property("Start Size", &C::GetStartSize, &C::SetStartSize)
        .property("End Size", &C::GetEndSize, &C::SetEndSize)
        .property("Apply Force", &C::applyForce)
        .property("Force Changes Active Particle's Direction", &C::forceChangesDirection)
        .property("Force Power", &C::forcePower)
        .property("Maximum Force", &C::maximumForce)
        .property("Force Direction", &C::forceDirection)
        .property("Rotate To Direction", &C::rotateToDirection)
        .property("Emit Towards Point", &C::emitTowardsPoint)
        .property("Point to Emit Towards", &C::point)
        .property("Constrain To Angle", &C::constrainToAngle)
        .property("Max Angle (Shape must be set to 1)", &C::GetMaxAngle, &C::SetMaxAngle)
        .property("Min Angle (Shape must be set to 1)", &C::GetMinAngle, &C::SetMinAngle)
        .property("Circle Radius (Shape must be set to 2)", &C::circleRadius)
        .property_readonly("Total Particles", &C::GetTotalParticles);
}
