#include "behaviors/BulletBehaviorComponent.h"

#include "audio/SoundComponent.h"
#include "behaviors/ParticleEmission.h"
#include "behaviors/PooledEffects.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "graphics/LightSourceComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "particles/EmitterComponent.h"
#include "physics/CircleColliderComponent.h"
#include "physics/PhysicsComponent.h"

namespace
{

// Bullets fly through these: the player, other shots and pickups, exits and pits.
bool Ignored(const std::string& name)
{
    if (name == "Player")
        return true;
    for (const char* word : {"Bullet", "Projectile", "HealthPack", "Key", "NextLevelTrigger", "Pit"})
    {
        if (name.find(word) != std::string::npos)
            return true;
    }
    return false;
}
}

BulletBehaviorComponent::BulletBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

BulletBehaviorComponent::BulletBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<BulletBehaviorComponent*>(prototype))
    {
        isEarth = source->isEarth;
        isFire = source->isFire;
        isExplosion = source->isExplosion;
        damage = source->damage;
        SetSpeed(source->speed);
        lifetime = source->lifetime;
        lifeLeft = source->lifeLeft;
    }
    explosionArmed = false;
}

void BulletBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(PhysicsComponent::ClassName);
    AddDependency(CircleColliderComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
}

void BulletBehaviorComponent::Init()
{
    collider = dynamic_cast<CircleColliderComponent*>(GetDependency(CircleColliderComponent::ClassName));
    transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    physics = dynamic_cast<PhysicsComponent*>(GetDependency(PhysicsComponent::ClassName));
    sound = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    explosionArmed = false;
    if (!sound)
        return;
    if (isEarth)
        sound->AddSound("EarthBulletImpactSFX");
    if (isFire)
        sound->AddSound("FireBulletImpactSFX");
    if (!isEarth && !isFire)
        sound->AddSound("NormalBulletImpactSFX");
    sound->LoadSounds();
}

void BulletBehaviorComponent::SetSpeed(float value)
{
    if (value >= 0.0f)
        speed = value;
}

void BulletBehaviorComponent::Fire(glm::vec2 direction)
{
    lifeLeft = lifetime;
    if (physics)
        physics->SetVelocity(direction * speed);
}

GameObject* BulletBehaviorComponent::PlaceEffect(const char* effect)
{
    GameObject* object = TakePooledEffect(effect);
    if (!object)
        return nullptr;
    if (auto* at = object->Get<TransformComponent>())
        at->SetTranslation(transform->GetTranslation());
    if (auto* light = object->Get<LightSourceComponent>())
        light->Update(0.0f);
    return object;
}

void BulletBehaviorComponent::Explode()
{
    if (sound)
        sound->PlaySound("EarthBulletImpactSFX");
    PlaceEffect("Explosion");
    if (GameObject* blast = TakePooledEffect("Player_Bullet_Explosion"))
    {
        // The collision pass only looks at the current level's objects.
        if (Level* level = GetCurrentLevel())
            level->AddObject(blast);
        if (auto* at = blast->Get<TransformComponent>())
            at->SetTranslation(transform->GetTranslation());
    }
}

void BulletBehaviorComponent::Vanish()
{
    if (Component* emitter = parent->GetComponent(EmitterComponent::ClassName))
        DeactivateEmitterParticles(emitter);
    parent->SetActive(false);
}

void BulletBehaviorComponent::Update(float dt)
{
    if (isExplosion)
    {
        if (!explosionArmed)
            explosionArmed = true;
        else
        {
            parent->SetActive(false);
            RemoveFromCurrentLevel(parent);
        }
        return;
    }
    lifeLeft -= dt;
    if (lifeLeft > 0.0f)
        return;
    if (isEarth)
        Explode();
    Vanish();
}

void BulletBehaviorComponent::OnCollision(GameObject* other)
{
    if (isExplosion || !other || Ignored(other->GetName()))
        return;
    if (isEarth)
        Explode();
    else if (isFire)
    {
        if (sound)
            sound->PlaySound("FireBulletImpactSFX");
        PlaceEffect("ImpactFireFX");
    }
    else
    {
        if (sound)
            sound->PlaySound("NormalBulletImpactSFX");
        PlaceEffect("ImpactFX");
    }
    Vanish();
}

void RegisterBulletBehaviorComponent()
{
    using namespace rttr;
    ComponentClass<BulletBehaviorComponent>(BulletBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Is Fire", &BulletBehaviorComponent::GetIsFire, &BulletBehaviorComponent::SetIsFire)
        .property("Is Earth", &BulletBehaviorComponent::GetIsEarth, &BulletBehaviorComponent::SetIsEarth)
        .property("Is Explosion", &BulletBehaviorComponent::GetIsExplosion, &BulletBehaviorComponent::SetIsExplosion)
        .property("Damage", &BulletBehaviorComponent::GetDamage, &BulletBehaviorComponent::SetDamage)
        .property("Speed", &BulletBehaviorComponent::GetSpeed, &BulletBehaviorComponent::SetSpeed)
        .property("Lifetime", &BulletBehaviorComponent::GetLifetime, &BulletBehaviorComponent::SetLifetime)
        .method("ClearRemovalFlag", &BulletBehaviorComponent::ClearRemovalFlag);
}
