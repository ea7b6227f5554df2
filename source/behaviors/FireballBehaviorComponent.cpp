/*
 * Creates a fireball's stock of fires, flips its velocity in each frame and frees the stock with
 * it. Init must run once the dependencies are in place, because it fetches the transform, physics
 * and collision list through them before it loads the fires. The loaded fires stay in placedFires,
 * switched off by Init, until the destructor deletes them.
 */
#include "behaviors/FireballBehaviorComponent.h"

#include "audio/SoundComponent.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "graphics/SpriteComponent.h"
#include "physics/CollisionListComponent.h"
#include "physics/PhysicsComponent.h"
#include "serialization/ArchetypeFile.h"

FireballBehaviorComponent::FireballBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

FireballBehaviorComponent::FireballBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    Component::operator=(*prototype);
    // The prototype's fires stay the prototype's: a clone makes its own in Init.
    if (auto* source = dynamic_cast<FireballBehaviorComponent*>(prototype))
    {
        distance = source->distance;
        speed = source->speed;
        fireType = source->fireType;
        cooldownTimer = source->cooldownTimer;
    }
}

FireballBehaviorComponent::~FireballBehaviorComponent()
{
    // The fires are owned through plain pointers, so each must be in just one placedFires; a
    // copied list would be deleted twice.
    for (GameObject* fire : placedFires)
        delete fire;
}

void FireballBehaviorComponent::AddDependencies()
{
    // No PlayerBehaviorComponent: the collision pass would take the fireball for the player.
    AddDependency(TransformComponent::ClassName);
    AddDependency(PhysicsComponent::ClassName);
    AddDependency(SpriteComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
    AddDependency(CollisionListComponent::ClassName);
}

void FireballBehaviorComponent::Init()
{
    transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    physics = dynamic_cast<PhysicsComponent*>(GetDependency(PhysicsComponent::ClassName));
    collisionList = dynamic_cast<CollisionListComponent*>(GetDependency(CollisionListComponent::ClassName));
    // A load that fails is skipped, so placedFires can end up with fewer than five entries but
    // gets no null ones.
    for (int i = 0; i < 5; ++i)
    {
        GameObject* fire = LoadArchetypeFile("PlacedFire", true, false);
        if (!fire)
        {
            ReportErrorOnce("Fireball \"" + parent->GetArchetypeName() + "\": no \"PlacedFire\" could be made");
            continue;
        }
        fire->SetActive(false);
        placedFires.push_back(fire);
    }
}

void FireballBehaviorComponent::Update(float)
{
    // A velocity of (3, 0) becomes (-3, 0) and then (3, 0) again, so two frames of equal length
    // cancel out; a velocity of zero stays zero.
    if (physics)
        physics->SetVelocity(-physics->GetVelocity());
}

void RegisterFireballBehaviorComponent()
{
    using namespace rttr;
    using C = FireballBehaviorComponent;
    ComponentClass<C>(C::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Fire Type", &C::fireType)
        .property("cooldown timer", &C::cooldownTimer)
        .property("speed", &C::speed)
        .property("distance", &C::distance);
}
