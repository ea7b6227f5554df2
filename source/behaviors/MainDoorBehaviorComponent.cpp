/*
 * Slides a door shut while enemies are present or its key is missing, and open again once the room
 * is cleared and the door unlocked. Update is a small state machine over armed, open, moving and
 * unlocked: the Slide methods set the velocity and report whether there is still way to go, and
 * Arrive ends a slide and switches the state. Slides are measured from origin, which is taken anew
 * after each arrival, so opening starts from where closing ended. OnCollision only unlocks; the
 * movement follows in Update.
 */
#include "behaviors/MainDoorBehaviorComponent.h"

#include <stdexcept>

#include "audio/SoundComponent.h"
#include "audio/SoundManager.h"
#include "behaviors/ActiveAssetTrackerComponent.h"
#include "behaviors/CameraBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "particles/EmitterComponent.h"
#include "physics/PhysicsComponent.h"

MainDoorBehaviorComponent::MainDoorBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

MainDoorBehaviorComponent::MainDoorBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    Component::operator=(*prototype);
    auto* source = dynamic_cast<MainDoorBehaviorComponent*>(prototype);
    if (!source)
        return;
    Upward = source->Upward;
    Right = source->Right;
    Left = source->Left;
    Downward = source->Downward;
    distance = source->distance;
    openSpeed = source->openSpeed;
    armed = source->armed;
    open = source->open;
    recapture = source->recapture;
    openTimer = source->openTimer;
    delay = source->delay;
    unlocked = source->unlocked;
    keyRequired = source->keyRequired;
    numberNeeded = source->numberNeeded;
    moving = source->moving;
    keyType = source->keyType;
    // The copied pointers refer to the prototype's components until Init and Arrive fetch this
    // door's own.
    sound = source->sound;
    dustLeft = source->dustLeft;
    dustRight = source->dustRight;
    origin = source->origin;
}

void MainDoorBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(PhysicsComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
}

void MainDoorBehaviorComponent::Init()
{
    // The door starts standing open and armed, at the place where it was put. Armed means that it
    // may still close; a key door begins locked and therefore closes even without enemies.
    armed = true;
    open = true;
    recapture = true;
    unlocked = true;
    sound = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    // The sound component is required: a door without one stops its Init with an exception.
    if (!sound)
        throw std::runtime_error("Door Sound in Init is NULL");
    sound->AddSound("DoorOpenSFX");
    sound->AddSound("KeyOpenSFX");
    sound->LoadSounds();
    if (keyRequired)
        unlocked = false;
    // The wrong type is only reported here; OnCollision refuses it, which is what keeps the door
    // locked.
    if (keyRequired && (keyType < InventoryComponent::StandardKey || keyType > InventoryComponent::NormalFragment))
        ReportErrorOnce("Door " + (parent ? parent->GetName() : std::string("?")) + ": \"Key Type\" " +
                        std::to_string(keyType) + " is no item type (0 to 3); the door stays locked");
}

void MainDoorBehaviorComponent::OnCollision(GameObject* other)
{
    if (!other || unlocked)
        return;
    auto* inventory = other->Get<InventoryComponent>();
    if (!inventory)
        return;
    if (keyType < InventoryComponent::StandardKey || keyType > InventoryComponent::NormalFragment)
        return;
    // A negative number can never be met and keeps the door locked. Zero with a fragment type
    // unlocks for whoever carries an inventory.
    if (numberNeeded < 0)
        return;
    // A door that spends a key needs one, whatever it asks for.
    int needed = numberNeeded;
    if (keyType == InventoryComponent::StandardKey && needed < 1)
        needed = 1;
    if (inventory->GetCount(keyType) < needed)
        return;
    // One standard key is spent even when more are asked for: with numberNeeded 3 and 3 keys
    // carried, 2 remain. Fragments are checked but not taken.
    if (keyType == InventoryComponent::StandardKey)
        inventory->RemoveOne(InventoryComponent::StandardKey);
    if (sound)
        sound->PlaySound("KeyOpenSFX");
    unlocked = true;
}

void MainDoorBehaviorComponent::PlayOpenSound()
{
    // Called in every frame of a slide, so the playing test keeps the sound from starting over
    // each time; it repeats if the slide outlasts it.
    if (!SoundManager::IsPlaying("DoorOpenSFX") && sound)
        sound->PlaySound("DoorOpenSFX");
}

// Ends a slide in either direction. Clearing armed keeps an opened door from closing on enemies
// that appear later, and a closed one from opening before its condition is met.
void MainDoorBehaviorComponent::Arrive(bool nowOpen)
{
    auto* physics = dynamic_cast<PhysicsComponent*>(GetDependency(PhysicsComponent::ClassName));
    if (physics)
        physics->SetVelocity(glm::vec2(0.0f, 0.0f));
    open = nowOpen;
    // The next Update takes the place reached here as the new origin for the following slide.
    recapture = true;
    armed = false;
    moving = false;
    // Reloads the wait that a later opening has to count down.
    if (nowOpen)
        delay = openTimer;
    if (parent)
    {
        dustLeft = dynamic_cast<EmitterComponent*>(parent->GetComponentByName("DUSTLEFT"));
        dustRight = dynamic_cast<EmitterComponent*>(parent->GetComponentByName("DUSTRIGHT"));
    }
    if (dustLeft)
        dustLeft->EmitOne(glm::vec2(0.0f, 0.0f));
    if (dustRight)
        dustRight->EmitOne(glm::vec2(0.0f, 0.0f));
    CameraBehaviorComponent::Shake(0.35f, 0.4f);
}

void MainDoorBehaviorComponent::Update(float dt)
{
    auto* transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    auto* physics = dynamic_cast<PhysicsComponent*>(GetDependency(PhysicsComponent::ClassName));
    if (!transform || !physics)
        return;
    // Must come before the slides, which measure their distance from origin.
    if (recapture)
    {
        origin = transform->GetTranslation();
        recapture = false;
    }
    const glm::vec2 p = transform->GetTranslation();
    const int enemies = ActiveAssetTrackerComponent::CountTrackedAssets("Enemy");

    // Sets the opening direction first; while the door is closing, SlideClosed replaces that
    // velocity later in the same frame, so this call has to stay ahead of the branches.
    if (moving)
        KeepSliding(physics);

    // Setting armed here latches the opening: from then on the second half of the condition holds,
    // so new enemies cannot interrupt the wait or the slide.
    if ((enemies == 0 && !open && unlocked) || (armed && !open))
    {
        armed = true;
        open = false;
        if (delay > 0.0f)
        {
            delay -= dt;
            return;
        }
        PlayOpenSound();
        moving = SlideOpen(physics, p);
        // Reached when no direction has way left, which is also the case at once for a door with
        // no direction set.
        if (!moving)
            Arrive(true);
        return;
    }

    // The open flag stays true until the closing slide arrives, so this branch repeats each frame
    // while its reason lasts.
    if ((enemies > 0 && armed && open) || (!unlocked && keyRequired && armed))
    {
        PlayOpenSound();
        moving = SlideClosed(physics, p);
        if (!moving)
            Arrive(false);
        return;
    }

    // A closing slide whose reason went away (the last enemy left the count, or the door was
    // unlocked) goes back to where the door was placed and stands open there as before.
    if (moving && armed && open)
    {
        if (SlideBack(physics, p))
            return;
        // A slide ends a little past its goal, so the door is stopped and put exactly on origin.
        // It remains open and armed, and new enemies can close it again.
        physics->SetVelocity(glm::vec2(0.0f, 0.0f));
        transform->SetTranslation(origin);
        moving = false;
    }
}

// A slide under way is set to its speed again every frame, whatever changed it meanwhile.
void MainDoorBehaviorComponent::KeepSliding(PhysicsComponent* physics)
{
    const float v = openSpeed;
    if (Upward)
        physics->SetVelocity(glm::vec2(0.0f, v));
    if (Downward)
        physics->SetVelocity(glm::vec2(0.0f, -v));
    if (Right)
        physics->SetVelocity(glm::vec2(v, 0.0f));
    if (Left)
        physics->SetVelocity(glm::vec2(-v, 0.0f));
}

// Opening: the door slides its distance away from where it was placed.
bool MainDoorBehaviorComponent::SlideOpen(PhysicsComponent* physics, const glm::vec2& p)
{
    const float v = openSpeed;
    bool sliding = false;
    // With origin y 6 and distance 4 an Upward door slides until y is above 10. Each direction
    // sets the whole velocity, so if two are set the later test wins: Upward with Right goes right
    // first, then up.
    if (Upward && p.y <= origin.y + distance)
    {
        physics->SetVelocity(glm::vec2(0.0f, v));
        sliding = true;
    }
    if (Downward && p.y >= origin.y - distance)
    {
        physics->SetVelocity(glm::vec2(0.0f, -v));
        sliding = true;
    }
    if (Right && p.x <= origin.x + distance)
    {
        physics->SetVelocity(glm::vec2(v, 0.0f));
        sliding = true;
    }
    if (Left && p.x >= origin.x - distance)
    {
        physics->SetVelocity(glm::vec2(-v, 0.0f));
        sliding = true;
    }
    return sliding;
}

// Closing: the door slides back the other way, as far past its place as opening took it.
bool MainDoorBehaviorComponent::SlideClosed(PhysicsComponent* physics, const glm::vec2& p)
{
    const float v = openSpeed;
    bool sliding = false;
    // An Upward door placed at y 10 with distance 4 slides down until y is below 6; that place
    // becomes the origin from which it opens.
    if (Upward && p.y >= origin.y - distance)
    {
        physics->SetVelocity(glm::vec2(0.0f, -v));
        sliding = true;
    }
    if (Downward && p.y <= origin.y + distance)
    {
        physics->SetVelocity(glm::vec2(0.0f, v));
        sliding = true;
    }
    if (Right && p.x >= origin.x - distance)
    {
        physics->SetVelocity(glm::vec2(-v, 0.0f));
        sliding = true;
    }
    if (Left && p.x <= origin.x + distance)
    {
        physics->SetVelocity(glm::vec2(v, 0.0f));
        sliding = true;
    }
    return sliding;
}

// Returns true while the door is still on the closing side of origin. The strict comparisons end
// the return as soon as origin is reached: an Upward door at y 8 with origin 10 rises until y is
// 10 or more.
bool MainDoorBehaviorComponent::SlideBack(PhysicsComponent* physics, const glm::vec2& p)
{
    const float v = openSpeed;
    bool back = false;
    if (Upward && p.y < origin.y)
    {
        physics->SetVelocity(glm::vec2(0.0f, v));
        back = true;
    }
    if (Downward && p.y > origin.y)
    {
        physics->SetVelocity(glm::vec2(0.0f, -v));
        back = true;
    }
    if (Right && p.x < origin.x)
    {
        physics->SetVelocity(glm::vec2(v, 0.0f));
        back = true;
    }
    if (Left && p.x > origin.x)
    {
        physics->SetVelocity(glm::vec2(-v, 0.0f));
        back = true;
    }
    return back;
}

void RegisterMainDoorBehaviorComponent()
{
    using namespace rttr;
    using D = MainDoorBehaviorComponent;
    // Only settings are registered; the running state is set up by Init.
    ComponentClass<D>(D::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Open Speed", &D::openSpeed)
        .property("distance", &D::distance)
        .property("Upward", &D::Upward)
        .property("Downward", &D::Downward)
        .property("Right", &D::Right)
        .property("Left", &D::Left)
        .property("Open Timer", &D::GetOpenTimer, &D::SetOpenTimer)
        .property("Key Required", &D::keyRequired)
        .property("Key Type", &D::keyType)
        .property("Number needed", &D::numberNeeded);
}
