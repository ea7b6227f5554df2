/*
 * Runs a projectile from launch to deactivation. FireAt or SetDirection sets the velocity and
 * starts the life timer, Update counts it down, and OnCollision decides by the other object's name
 * whether the flight ends early. Init must come before a launch, because it fetches the transform,
 * physics and sound that the launch uses.
 */
#include "behaviors/ProjectileBehaviorComponent.h"

#include <cmath>

#include "audio/SoundComponent.h"
#include "behaviors/DodgeRollComponent.h"
#include "core/GameObjectFactory.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "physics/PhysicsComponent.h"

namespace
{
bool Contains(const std::string& name, const char* word)
{
    return name.find(word) != std::string::npos;
}
}

ProjectileBehaviorComponent::ProjectileBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

ProjectileBehaviorComponent::ProjectileBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<ProjectileBehaviorComponent*>(prototype))
    {
        // The component pointers are not copied, since they belong to the prototype's object; Init
        // looks up the copy's own.
        damage = source->damage;
        speed = source->speed;
        lifetime = source->lifetime;
        lifeTimer = source->lifeTimer;
        isWall = source->isWall;
    }
}

void ProjectileBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(PhysicsComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
}

void ProjectileBehaviorComponent::Init()
{
    physics = dynamic_cast<PhysicsComponent*>(GetDependency(PhysicsComponent::ClassName));
    transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    sound = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    // Checked last, so a projectile without sound still has its transform and physics and flies
    // silently.
    if (!sound)
    {
        ReportErrorOnce("Enemy Bullet Sounds in Init is NULL (\"" + parent->GetArchetypeName() + "\")");
        return;
    }
    sound->AddSound("FireSFX");
    sound->AddSound("ImpactSFX");
    sound->LoadSounds();
}

void ProjectileBehaviorComponent::SetDamage(float value)
{
    // A negative value or NaN is ignored and the old damage stays.
    if (value >= 0.0f)
        damage = value;
}

void ProjectileBehaviorComponent::SetSpeed(float value)
{
    if (value >= 0.0f)
        speed = value;
}

bool ProjectileBehaviorComponent::FireAt(const std::string& targetName)
{
    GameObject* target = GameObjectFactory::FindObject(targetName);
    auto* at = target ? target->Get<TransformComponent>() : nullptr;
    const glm::vec2 own = transform ? transform->GetTranslation() : glm::vec2(0.0f);
    const glm::vec2 d = at ? at->GetTranslation() - own : glm::vec2(0.0f);
    const float length = glm::length(d);
    // A missing target, or one without a transform, left d at zero, so the length test covers
    // those cases along with a target at the same spot. The negated form also catches NaN.
    if (!transform || !physics || !(length > 0.0f))
    {
        lifeTimer = 0.0f;
        parent->SetActive(false);
        return false;
    }
    if (sound)
        sound->PlaySound("FireSFX");
    const glm::vec2 t = at->GetTranslation();
    // Rotation 0 points up. For a target straight above, atan2(-10, 0) is -pi/2 and the added
    // quarter turn gives 0; for one to the right, pi + pi/2 is a quarter turn clockwise.
    const double angle = std::atan2(static_cast<double>(own.y) - t.y, static_cast<double>(own.x) - t.x) + M_PI / 2.0;
    transform->SetRotation(static_cast<float>(angle));
    // Dividing by the length keeps the distance out of the speed. With d (30, 40) and speed 100
    // the velocity is (60, 80).
    physics->SetVelocity(d / length * speed);
    lifeTimer = lifetime;
    return true;
}

void ProjectileBehaviorComponent::SetDirection(glm::vec2 dir)
{
    lifeTimer = lifetime;
    // The length of dir scales the speed: a vector of length 2 flies twice as fast.
    if (physics)
        physics->SetVelocity(dir * speed);
}

void ProjectileBehaviorComponent::Update(float dt)
{
    // The timer starts at 0, so an object updated before any launch is deactivated at once.
    lifeTimer -= dt;
    if (lifeTimer <= 0.0f)
        parent->SetActive(false);
}

void ProjectileBehaviorComponent::OnCollision(GameObject* other)
{
    if (!other)
        return;
    const std::string& name = other->GetName();
    if (isWall && Contains(name, "HorizontalWall"))
        return;
    // Tested before "Player" so that a name such as "Player_Bullet" counts as a shot and not as
    // the player.
    for (const char* word : {"WallShooter", "Projectile", "Bullet", "Enemy", "Key", "HealthPack", "NextLevelTrigger", "Pit"})
    {
        if (Contains(name, word))
            return;
    }
    if (Contains(name, "Player"))
    {
        // The dodge state comes from the object named exactly "Player", though the hit object's
        // name need only contain that word. If no such object exists the projectile flies on; a
        // player without a roll component is hit.
        GameObject* player = GameObjectFactory::FindObject("Player");
        if (!player)
            return;
        auto* roll = player->Get<DodgeRollComponent>();
        if (roll && roll->IsDodging())
            return;
    }
    if (sound)
        sound->PlaySound("ImpactSFX");
    parent->SetActive(false);
}

void RegisterProjectileBehaviorComponent()
{
    using namespace rttr;
    // "Lifetime" has no lower limit: with 0 or less, the first update after a launch ends the
    // flight.
    ComponentClass<ProjectileBehaviorComponent>(ProjectileBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Is Wall", &ProjectileBehaviorComponent::GetIsWall, &ProjectileBehaviorComponent::SetIsWall)
        .property("Damage", &ProjectileBehaviorComponent::GetDamage, &ProjectileBehaviorComponent::SetDamage)
        .property("Speed", &ProjectileBehaviorComponent::GetSpeed, &ProjectileBehaviorComponent::SetSpeed)
        .property("Lifetime", &ProjectileBehaviorComponent::GetLifetime, &ProjectileBehaviorComponent::SetLifetime);
}
