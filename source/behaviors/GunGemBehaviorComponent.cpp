/*
 * Moves the player's gun with the mouse, switches it between three gems and fires the bullets of
 * the selected one. Update drives everything in a fixed order: find the player, handle the gem
 * keys, aim, count down, shoot. A gem picked in a frame is therefore the one fired in that frame,
 * and bullets leave from the gun's newest place and angle. The shots share FireBullet, which takes
 * a bullet from an emitter, places and turns it, and then launches it. Init has to run first,
 * since it supplies the sound, animation and emitters the other methods use.
 */
#include "behaviors/GunGemBehaviorComponent.h"

#include <cmath>

#include "audio/SoundComponent.h"
#include "behaviors/BulletBehaviorComponent.h"
#include "behaviors/ParticleEmission.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TransformComponent.h"
#include "graphics/AnimationComponent.h"
#include "graphics/SimpleAnimationComponent.h"
#include "graphics/SpriteComponent.h"

namespace
{
// Key codes for IsKeyTriggered; they equal the character codes of '1', '2' and '3'.
constexpr int Key1 = 49;
constexpr int Key2 = 50;
constexpr int Key3 = 51;
}

GunGemBehaviorComponent::GunGemBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

GunGemBehaviorComponent::GunGemBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    // The prototype is dereferenced before the cast below, so callers must pass a real component.
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<GunGemBehaviorComponent*>(prototype))
    {
        currentGem = source->currentGem;
        bulletObject = source->bulletObject;
        fireBullet = source->fireBullet;
        earthBullet = source->earthBullet;
        distanceFromPlayer = source->distanceFromPlayer;
        cooldownTime = source->cooldownTime;
        cooldownFire = source->cooldownFire;
        cooldownEarth = source->cooldownEarth;
        // Running state is copied along with the settings: the copy starts with the prototype's
        // remaining cooldown, aim and locks. Component pointers are left out, because they belong
        // to the prototype's object and Init looks up the copy's own.
        shotCooldown = source->shotCooldown;
        aimAngle = source->aimAngle;
        earthLocked = source->earthLocked;
        fireLocked = source->fireLocked;
    }
}

void GunGemBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(AnimationComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
    AddDependency(SpriteComponent::ClassName);
    AddDependency(SimpleAnimationComponent::ClassName);
}

void GunGemBehaviorComponent::Init()
{
    transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    sound = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    sprite = dynamic_cast<SpriteComponent*>(GetDependency(SpriteComponent::ClassName));
    animation = dynamic_cast<SimpleAnimationComponent*>(GetDependency(SimpleAnimationComponent::ClassName));
    // Frames are numbered one above the gems, so frame 1 is the picture of gem 0.
    if (animation)
        animation->SetCurrentFrame(1);
    // Clearing the pointer makes the next Update look the player up again instead of using one
    // from an earlier Init.
    playerTransform = nullptr;
    if (sound)
    {
        for (const char* name : {"ShootNormalSFX", "ShootFireSFX", "ShootEarthSFX", "SwitchWeaponSFX", "CantShootSFX"})
            sound->AddSound(name);
        sound->LoadSounds();
    }
    basicEmitter = FindEmitter(parent, "Basic");
    earthEmitter = FindEmitter(parent, "Earth");
    fireEmitter = FindEmitter(parent, "Fire");
    flashEmitter = FindEmitter(parent, "ShotFlash");
}

void GunGemBehaviorComponent::Play(const char* name)
{
    if (sound)
        sound->PlaySound(name);
}

void GunGemBehaviorComponent::SwitchGem(int gem)
{
    if (gem == currentGem)
        return;
    // The locks are tested here as well as at the keys, so callers from outside cannot select a
    // locked gem. Locking a gem that is already selected does not deselect it.
    const bool allowed = gem == 0 || (gem == 1 && !earthLocked) || (gem == 2 && !fireLocked);
    if (!allowed)
        return;
    if (animation)
        animation->SetCurrentFrame(gem + 1);
    Play("SwitchWeaponSFX");
    currentGem = gem;
}

// Needs playerTransform to be set; Update returns before this call while it is null.
void GunGemBehaviorComponent::Aim()
{
    glm::vec2 mouse = GetMousePosition();
    // Without a camera the world is seen from its origin.
    if (GameObject* camera = GameObjectFactory::FindObject("CameraMain"))
    {
        if (auto* at = camera->Get<TransformComponent>())
            mouse += at->GetTranslation();
    }
    const glm::vec2 player = playerTransform->GetTranslation();
    // With the mouse at (3, 4) from the player the length is 5 and the direction (0.6, 0.8); a
    // distanceFromPlayer of 2 puts the gun at (1.2, 1.6) from the player.
    const glm::vec2 toMouse = mouse - player;
    const float length = glm::length(toMouse);
    // A mouse right on the player gives no direction: the gun keeps its last aim.
    if (length > 0.0f)
        aimAngle = std::atan2(toMouse.y, toMouse.x);
    const glm::vec2 direction(std::cos(aimAngle), std::sin(aimAngle));
    // The length test also prevents a division by zero: with the mouse on the player, the
    // direction rebuilt from the last angle places the gun instead.
    if (transform)
        transform->SetTranslation(player + (length > 0.0f ? toMouse / length : direction) * distanceFromPlayer);
}

void GunGemBehaviorComponent::Update(float dt)
{
    // Nothing below runs without a player, so key presses are ignored and the cooldown stands
    // still until one is found.
    if (!playerTransform)
    {
        GameObject* player = GameObjectFactory::FindObject("Player");
        playerTransform = player ? player->Get<TransformComponent>() : nullptr;
        if (!playerTransform)
            return;
    }

    if (IsKeyTriggered(Key1) && currentGem != 0)
        SwitchGem(0);
    if (IsKeyTriggered(Key2) && currentGem != 1 && !earthLocked)
        SwitchGem(1);
    if (IsKeyTriggered(Key3) && currentGem != 2 && !fireLocked)
        SwitchGem(2);

    Aim();

    if (shotCooldown > 0.0f)
        shotCooldown -= dt;

    // The button is tested as held, not as newly pressed, so the cooldown alone sets the rate of
    // fire.
    if (IsMouseDown(0) && shotCooldown <= 0.0f)
    {
        EmitParticle(flashEmitter, glm::vec2(1.0f, 1.0f));
        switch (currentGem)
        {
        case 0:
            ShootNormal();
            shotCooldown = cooldownTime;
            break;
        case 1:
            ShootEarth();
            shotCooldown = cooldownFire;
            break;
        case 2:
            ShootFire();
            shotCooldown = cooldownEarth;
            break;
        // Any other gem value fires no bullet and starts no cooldown.
        default:
            break;
        }
    }
}

// The angle is a parameter and not read from aimAngle so that ShootFire can spread its bullets
// around the aim.
void GunGemBehaviorComponent::FireBullet(Component* emitter, float angle)
{
    const glm::vec2 direction = glm::normalize(glm::vec2(std::cos(angle), std::sin(angle)));
    GameObject* bullet = EmitParticle(emitter, glm::vec2(1.0f, 1.0f));
    if (!bullet)
        return;
    if (auto* at = bullet->Get<TransformComponent>())
    {
        // The direction has length 1, so the bullet starts one unit ahead of the gun's position.
        // Without a transform it starts one unit from the world origin.
        at->SetTranslation((transform ? transform->GetTranslation() : glm::vec2(0.0f)) + direction);
        // The bullet is turned a quarter turn further than its flight angle: a shot at angle 0
        // gets a rotation of about 1.571.
        at->SetRotation(static_cast<float>(static_cast<double>(angle) + M_PI / 2.0));
    }
    // Launching comes last, when the bullet already has its start position and rotation. An object
    // without the bullet behavior is placed but not launched from here.
    if (auto* behavior = bullet->Get<BulletBehaviorComponent>())
        behavior->Fire(direction);
}

// The Shoot methods do not look at the cooldown or the selected gem; Update does that, so a direct
// call fires at once.
void GunGemBehaviorComponent::ShootNormal()
{
    Play("ShootNormalSFX");
    FireBullet(basicEmitter, aimAngle);
}

void GunGemBehaviorComponent::ShootEarth()
{
    Play("ShootEarthSFX");
    FireBullet(earthEmitter, aimAngle);
}

void GunGemBehaviorComponent::ShootFire()
{
    Play("ShootFireSFX");
    // The five angles are the aim plus -0.1, -0.05, 0, 0.05 and 0.1 radians, so the middle bullet
    // flies along the aim. Each bullet is requested separately, and one that cannot be had leaves
    // a gap without stopping the others.
    for (int i = 0; i < 5; ++i)
        FireBullet(fireEmitter, aimAngle - 0.1f + static_cast<float>(i) * 0.05f);
}

void RegisterGunGemBehaviorComponent()
{
    using namespace rttr;
    // The locks and the selected gem are not registered as properties; they change through the
    // class's own methods.
    ComponentClass<GunGemBehaviorComponent>(GunGemBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Bullet Object", &GunGemBehaviorComponent::GetBulletObject, &GunGemBehaviorComponent::SetBulletObject)
        .property("Fire Bullet", &GunGemBehaviorComponent::GetFireBullet, &GunGemBehaviorComponent::SetFireBullet)
        .property("Earth Bullet", &GunGemBehaviorComponent::GetEarthBullet, &GunGemBehaviorComponent::SetEarthBullet)
        .property("Cooldown Time", &GunGemBehaviorComponent::GetCooldownTime, &GunGemBehaviorComponent::SetCooldownTime)
        .property("Cooldown Fire", &GunGemBehaviorComponent::GetCooldownFire, &GunGemBehaviorComponent::SetCooldownFire)
        .property("Cooldown Earth", &GunGemBehaviorComponent::GetCooldownEarth, &GunGemBehaviorComponent::SetCooldownEarth)
        .property("Distance From Player", &GunGemBehaviorComponent::GetDistanceFromPlayer,
                  &GunGemBehaviorComponent::SetDistanceFromPlayer);
}
