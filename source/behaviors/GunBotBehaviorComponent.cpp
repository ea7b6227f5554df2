/*
 * Holds a floating gun at a set distance from the player, on the side of the mouse, and fires it
 * at a limited rate while the left button is down. The prototype constructor copies the settings
 * alone; Init then fetches the sibling components, and Update finds the player on its own before
 * it moves, aims and shoots. The gun's position and its firing angle come from the same
 * player-to-mouse vector, so both follow the mouse together. A missing emitter is reported and its
 * step skipped, while the rest of the shot goes on.
 */
#include "behaviors/GunBotBehaviorComponent.h"

#include <cmath>

#include "audio/SoundComponent.h"
#include "behaviors/Direction.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "graphics/SpriteComponent.h"
#include "particles/ObjectEmitterComponent.h"

GunBotBehaviorComponent::GunBotBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

GunBotBehaviorComponent::GunBotBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    // The copy carries the prototype's instance name.
    if (prototype)
        Component::operator=(*prototype);
    // The cast gives null for a null prototype as well as for another type; the copy then keeps
    // the field defaults.
    if (auto* source = dynamic_cast<GunBotBehaviorComponent*>(prototype))
    {
        distanceFromPlayer = source->distanceFromPlayer;
        cooldownTime = source->cooldownTime;
        laserDamage = source->laserDamage;
        laserDuration = source->laserDuration;
        laserChargeUpDuration = source->laserChargeUpDuration;
        laserTimeToDeplete = source->laserTimeToDeplete;
        laserDistance = source->laserDistance;
        laserShakeStrength = source->laserShakeStrength;
        // Going through the setter checks the name again, so a source whose name is still empty
        // gives a copy that holds "Laser".
        SetLaserObject(source->laserObject);
    }
}

void GunBotBehaviorComponent::SetLaserObject(std::string value)
{
    // An unchanged name skips the file lookup. The empty name is kept out of this shortcut because
    // laserObject itself starts empty and would match, leaving no name instead of "Laser".
    if (!value.empty() && value == laserObject)
        return;
    if (!value.empty() && FileExists("GameObjectArchetypes/" + value + ".json"))
        laserObject = std::move(value);
    else
        laserObject = "Laser";
}

void GunBotBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(ObjectEmitterComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
    AddDependency(SpriteComponent::ClassName);
}

void GunBotBehaviorComponent::ReportMissing(const char* part) const
{
    ReportErrorOnce("Gun bot \"" + parent->GetArchetypeName() + "\" has no " + part + ": that step is skipped");
}

void GunBotBehaviorComponent::Init()
{
    transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    // Emitters are fetched by instance name because the gun bot uses several of the same type. A
    // component of another type under that name also ends up as null. A missing "Gun" is reported
    // at the first shot, not here.
    gun = dynamic_cast<ObjectEmitterComponent*>(parent->GetComponentByName("Gun"));
    chargeUp = dynamic_cast<ObjectEmitterComponent*>(parent->GetComponentByName("ChargeUp"));
    // The lifetime is handed over once, so a later change of laserChargeUpDuration reaches the
    // emitter only through another Init.
    if (chargeUp)
        chargeUp->emitterLifetime = laserChargeUpDuration;
    else
        ReportMissing("\"ChargeUp\" object emitter");
    // The player is looked up by the updates: here, on the loader thread, the world may still
    // hold the previous room's player.
    playerTransform = nullptr;
    sound = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    if (sound)
    {
        for (const char* name : {"shootShort", "shootMedium", "shootLong", "laser1", "laser2"})
            sound->AddSound(name);
        sound->LoadSounds();
    }
}

void GunBotBehaviorComponent::Update(float dt)
{
    if (!transform)
        return;
    // Until a player with a transform exists, the gun neither moves nor cools down. Once found,
    // the pointer is kept until Init clears it.
    if (!playerTransform)
    {
        if (GameObject* player = GameObjectFactory::FindObject("Player"))
            playerTransform = player->Get<TransformComponent>();
        if (!playerTransform)
            return;
    }
    // Adding the camera's translation turns the mouse position into a world position: mouse (100,
    // 50) with the camera at (300, 0) aims at (400, 50).
    glm::vec2 target = GetMousePosition();
    if (GameObject* camera = GameObjectFactory::FindObject("CameraMain"))
    {
        if (auto* at = camera->Get<TransformComponent>())
            target += at->GetTranslation();
    }
    const glm::vec2 p = playerTransform->GetTranslation();
    const glm::vec2 toward = target - p;
    transform->SetTranslation(p + Direction(toward) * distanceFromPlayer);
    // The angle is in radians from the positive x axis: a mouse straight along positive y gives
    // about 1.571. A mouse exactly on the player gives 0.
    aimAngle = std::atan2(toward.y, toward.x);
    // The countdown may end slightly below zero; the next shot overwrites the rest, so it is not
    // carried over.
    if (shotCooldown > 0.0f)
        shotCooldown -= dt;
    if (!IsMouseDown(0) || shotCooldown > 0.0f)
        return;
    if (sound)
    {
        static const char* const shots[] = {"shootShort", "shootMedium", "shootLong"};
        sound->PlaySound(shots[RandomInt(0, 3)]);
    }
    // Cosine and sine turn the angle back into a direction of length 1, so the mouse's distance
    // has no effect on the shot.
    if (gun)
        gun->EmitOne(glm::vec2(std::cos(aimAngle), std::sin(aimAngle)));
    else
        ReportMissing("\"Gun\" object emitter");
    if (auto* flash = dynamic_cast<ObjectEmitterComponent*>(parent->GetComponentByName("GunFireParticles")))
        flash->ToggleEmitting();
    else
        ReportMissing("\"GunFireParticles\" object emitter");
    // The cooldown starts even when an emitter was missing, which keeps the shot sound at the same
    // pace.
    shotCooldown = cooldownTime;
}

void RegisterGunBotBehaviorComponent()
{
    using namespace rttr;
    using C = GunBotBehaviorComponent;
    ComponentClass<C>(C::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Cooldown Time", &C::cooldownTime)
        .property("Distance From Player", &C::distanceFromPlayer)
        .property("Laser Object", &C::GetLaserObject, &C::SetLaserObject)
        .property("Laser Duration", &C::laserDuration)
        .property("Laser Charge Up Duration", &C::laserChargeUpDuration)
        .property("Laser Time to Deplete Energy Bar", &C::laserTimeToDeplete)
        .property("Laser Damage", &C::laserDamage)
        .property("Laser Distance From Gun Bot", &C::laserDistance)
        .property("Laser Camer Shake Strength", &C::laserShakeStrength);
}
