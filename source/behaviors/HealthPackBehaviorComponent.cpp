/*
 * Heals the player on contact and then removes its own object, using the player's pool component
 * as the health store. Init prepares the sound, and OnCollision does the rest in one pass: it
 * checks who touched the pack, whether healing is needed, heals, and marks the pack for removal.
 */
#include "behaviors/HealthPackBehaviorComponent.h"

#include "audio/SoundComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "core/TransformComponent.h"
#include "physics/CircleColliderComponent.h"
#include "physics/PhysicsComponent.h"

HealthPackBehaviorComponent::HealthPackBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

HealthPackBehaviorComponent::HealthPackBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    // Needs a prototype that is not null, since it is dereferenced before the cast.
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<HealthPackBehaviorComponent*>(prototype))
        healthValue = source->healthValue;
}

void HealthPackBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(PhysicsComponent::ClassName);
    AddDependency(CircleColliderComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
}

void HealthPackBehaviorComponent::Init()
{
    sound = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    // Without a sound component the pack still heals, only silently.
    if (!sound)
        return;
    sound->AddSound("HealingSFX");
    sound->LoadSounds();
}

void HealthPackBehaviorComponent::OnCollision(GameObject* other)
{
    // A pack already marked for removal ignores further contacts, so it cannot heal twice before
    // it is gone.
    if (!other || other->GetName() != "Player" || (parent && parent->IsMarkedForDestroy()))
        return;
    auto* pool = other->Get<PoolComponent>();
    if (!pool || pool->GetCurrent() == pool->GetMax())
        return;
    // The flag leaves a request on the player's behavior; a player without that behavior is still
    // healed.
    if (auto* player = other->Get<PlayerBehaviorComponent>())
        player->healBurstRequested = true;
    pool->Increase(healthValue);
    if (sound)
        sound->PlaySound("HealingSFX");
    if (parent)
        parent->MarkForDestroy();
}

void RegisterHealthPackBehaviorComponent()
{
    using namespace rttr;
    ComponentClass<HealthPackBehaviorComponent>(HealthPackBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Health Value", &HealthPackBehaviorComponent::healthValue);
}
