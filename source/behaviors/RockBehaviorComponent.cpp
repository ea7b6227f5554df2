/*
 * Breaks a rock when something with a matching archetype touches it. Init fetches the sound
 * component and loads the break sound, which OnCollision later plays before marking the object for
 * destruction.
 */
#include "behaviors/RockBehaviorComponent.h"

#include "audio/SoundComponent.h"
#include "core/TransformComponent.h"

RockBehaviorComponent::RockBehaviorComponent(GameObject* parent) : BehaviorComponent(parent, ClassName)
{
}

RockBehaviorComponent::RockBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    // The copy carries the prototype's instance name.
    if (prototype)
        Component::operator=(*prototype);
}

void RockBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
}

void RockBehaviorComponent::Init()
{
    transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    sound = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    // A missing sound component is no error here: the rock still breaks, only silently.
    if (!sound)
        return;
    sound->AddSound("RockBreakSFX");
    sound->LoadSounds();
}

void RockBehaviorComponent::OnCollision(GameObject* other)
{
    if (!other || !parent)
        return;
    // The archetype name is matched, not the instance name, so renaming a single bullet object
    // does not change what breaks the rock. Any archetype name that contains one of the words
    // counts.
    const std::string& archetype = other->GetArchetypeName();
    for (const char* word : {"Bullet_Earth", "Player_Bullet_Explosion"})
    {
        if (archetype.find(word) == std::string::npos)
            continue;
        if (sound)
            sound->PlaySound("RockBreakSFX");
        parent->MarkForDestroy();
    }
}

void RegisterRockBehaviorComponent()
{
    using namespace rttr;
    ComponentClass<RockBehaviorComponent>(RockBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}
