/*
 * Runs the player as a fixed sequence in Update: blink, walking, particle bursts, fall, death,
 * cooldown, cheat window. OnCollision feeds that sequence by setting timers and flags, which later
 * updates count down or clear. Animations double as state, since a fall and a death last until
 * their animation is over. Init has to run before Update, which uses the required component
 * pointers without testing them. The blink phase and the cheat window flag are static, so player
 * objects share them.
 */
#include "behaviors/PlayerBehaviorComponent.h"

#include <cmath>
#include <stdexcept>

#include <imgui.h>

#include "audio/SoundComponent.h"
#include "audio/SoundManager.h"
#include "behaviors/CameraBehaviorComponent.h"
#include "behaviors/DodgeRollComponent.h"
#include "behaviors/EnergyOrbBehaviorComponent.h"
#include "behaviors/GunGemBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/ParticleEmission.h"
#include "behaviors/PoolComponent.h"
#include "behaviors/ProjectileBehaviorComponent.h"
#include "core/ActionManager.h"
#include "core/GameError.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TransformComponent.h"
#include "graphics/AnimationComponent.h"
#include "graphics/AnimationManagerComponent.h"
#include "graphics/SpriteComponent.h"
#include "levels/LevelManager.h"
#include "physics/CircleColliderComponent.h"
#include "physics/CollisionUpdate.h"
#include "physics/PhysicsComponent.h"

std::atomic<float> PlayerBehaviorComponent::invincibilityFlashPhase{0.0f};
bool PlayerBehaviorComponent::cheatMenuOpen = false;

namespace
{
constexpr int KeyLeftControl = 341;
constexpr int KeyGraveAccent = 96;
// These are the numbers Move hands to ActionManager::IsActionDown, so they must agree with the
// numbering used there; reordering them would swap walking directions.
enum Action
{
    Right = 0,
    Left = 1,
    Up = 2,
    Down = 3,
};

// A case-sensitive substring test, so a name such as "Bullet_Enemy_2" also counts as
// "Bullet_Enemy".
bool Contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

// A float property of another object's component, read by reflection so that the player needs
// only the enemies' and pickups' class names, not their members. False when either is missing.
bool ReadFloat(GameObject* object, const std::string& className, const char* property, float& value)
{
    Component* component = object ? object->GetComponent(className) : nullptr;
    if (!component)
        return false;
    // The component is held by a base pointer; asking for the derived type is what finds a
    // property registered on the concrete class. The value is written only after every check has
    // passed, so the caller's default survives a failure.
    rttr::instance target(component);
    rttr::property p = target.get_derived_type().get_property(property);
    if (!p.is_valid())
        return false;
    rttr::variant v = p.get_value(target);
    if (!v.can_convert<float>())
        return false;
    value = v.convert<float>();
    return true;
}
}

PlayerBehaviorComponent::PlayerBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

// A clone takes over settings and running state but not the component pointers, which belong to
// the prototype's object; Init looks them up on the clone's own parent. A new plain field has to
// be added here too, or clones start with its default.
PlayerBehaviorComponent::PlayerBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<PlayerBehaviorComponent*>(prototype))
    {
        moveSpeed = source->moveSpeed;
        invincibilityLength = source->invincibilityLength;
        knockbackSpeed = source->knockbackSpeed;
        redFlashTime = source->redFlashTime;
        flashSpeed = source->flashSpeed;
        colourResetDisabled = source->colourResetDisabled;
        isFalling = source->isFalling;
        movementEnabled = source->movementEnabled;
        isFrozen = source->isFrozen;
        isAlive = source->isAlive;
        invincibilityTimer = source->invincibilityTimer;
        redFlashTimer = source->redFlashTimer;
        damageCooldown = source->damageCooldown;
        entryDirection = source->entryDirection;
        dashBurstRequested = source->dashBurstRequested;
        dashBurstsLeft = source->dashBurstsLeft;
        dashBurstTimer = source->dashBurstTimer;
        healBurstRequested = source->healBurstRequested;
        healBurstTimer = source->healBurstTimer;
        healBurstsLeft = source->healBurstsLeft;
        checkpointLevel = source->checkpointLevel;
    }
}

// Init fetches all of these except the circle collider and throws GameError when one it fetches is
// missing.
void PlayerBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(SpriteComponent::ClassName);
    AddDependency(PhysicsComponent::ClassName);
    AddDependency(PoolComponent::ClassName);
    AddDependency(CircleColliderComponent::ClassName);
    AddDependency(AnimationManagerComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
}

void PlayerBehaviorComponent::Init()
{
    transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    if (!transform)
        throw GameError("Player Transform in Init is NULL");
    physics = dynamic_cast<PhysicsComponent*>(GetDependency(PhysicsComponent::ClassName));
    if (!physics)
        throw GameError("Player Physics in Init is NULL");
    animator = dynamic_cast<AnimationManagerComponent*>(GetDependency(AnimationManagerComponent::ClassName));
    if (!animator)
        throw GameError("Player Animator in Init is NULL");
    healthPool = dynamic_cast<PoolComponent*>(GetDependency(PoolComponent::ClassName));
    if (!healthPool)
        throw GameError("Player Health in Init is NULL");
    sprite = dynamic_cast<SpriteComponent*>(GetDependency(SpriteComponent::ClassName));
    if (!sprite)
        throw GameError("Player sprite in Init is NULL");
    sounds = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    if (!sounds)
        throw GameError("Player sounds in Init is NULL");

    // These four are optional and stay null when the object lacks them: bursts then emit nothing,
    // orbs add no energy, and without a roll component Move returns before it reads a key.
    // "Energy" is looked up by instance name because the pool fetched by class name above serves
    // as health.
    healEmitter = FindEmitter(parent, "HealParticles");
    dashEmitter = FindEmitter(parent, "DashParticles");
    energyPool = dynamic_cast<PoolComponent*>(parent->GetComponentByName("Energy"));
    roll = parent->Get<DodgeRollComponent>();

    for (const char* sound : {"DeathSFX", "TakeDamageSFX", "FootstepsSFX", "DodgeSFX", "FallSFX"})
        sounds->AddSound(sound);
    sounds->LoadSounds();

    // Clears state a clone may have copied in mid-action, so that it starts alive, able to walk
    // and open to damage.
    movementEnabled = true;
    isFrozen = false;
    isAlive = true;
    isFalling = false;
    damageCooldown = 0.0f;
    invincibilityFlashPhase.store(0.0f, std::memory_order_relaxed);
    healBurstRequested = false;
    healBurstTimer = 0.0f;
    healBurstsLeft = 0;
}

void PlayerBehaviorComponent::SetRedFlashTime(float value)
{
    // The clamp uses the length as it is now, so the length has to be set first: with it still 0,
    // a value of 0.5 becomes 0. Testing the lower bound second makes a negative length end in 0 as
    // well.
    if (value > invincibilityLength)
        value = invincibilityLength;
    if (value < 0.0f)
        value = 0.0f;
    redFlashTime = value;
}

// With right and up positive, as in Move, sides 0 and 1 are right and left, 2 and 3 bottom and
// top. They are not Action values, where 2 is Up. SetEntryDirection stores any number, so a wrong
// one throws only when a fall ends.
glm::vec2 PlayerBehaviorComponent::EntryPosition(int side)
{
    switch (side)
    {
    case 0: return {690.0f, 0.0f};
    case 1: return {-690.0f, 0.0f};
    case 2: return {0.0f, -370.0f};
    case 3: return {0.0f, 370.0f};
    default: throw GameError("What even happened, somehow direction is missing??");
    }
}

void PlayerBehaviorComponent::PlayPlayerAnimation(const std::string& name)
{
    if (!animator)
        return;
    const std::string current = animator->GetCurrentAnimation();
    if (current == name)
        return;
    // Protects a roll animation from being cut off by walking or idling. Fall, UpdateDeath and
    // Revive call the animator directly, so this check does not hold them back.
    if (Contains(current, "Dash") && !animator->IsCurrentAnimationFinished())
        return;
    animator->SetAnimation(name, false);
}

bool PlayerBehaviorComponent::IsRolling() const
{
    return roll && roll->IsDodging();
}

void PlayerBehaviorComponent::SetRollEnabled(bool value)
{
    if (roll)
        roll->SetEnable(value);
}

// The order matters: a fall that ends here can take the last health, and the death check after it
// then reacts in the same update. Death also comes after Move so that its zero velocity replaces
// the walking one.
void PlayerBehaviorComponent::Update(float dt)
{
    // 1. Blink and red flash after a hit.
    UpdateHitBlink(dt);
    // 2. Movement.
    if (isAlive)
        Move();
    // 3.-5. Particle bursts.
    UpdateBursts(dt);
    // 6. A fall into a pit ends with its animation.
    if (isFalling)
        UpdateFall();
    // 7. Death.
    if (healthPool->IsEmpty())
        UpdateDeath();

    // 8. Damage cooldown.
    damageCooldown -= dt;
    if (damageCooldown < 0.0f)
        damageCooldown = 0.0f;

    // 9. Cheat window.
    ShowCheatMenu();
}

// Alpha follows (sin(phase) + 1) / 2; while redFlashTimer runs, green and blue follow the same
// curve at twice the rate. At phase 0 all three are 0.5; at about 1.57 alpha peaks at 1 while
// green and blue are back at 0.5. If the red timer ends first, the blink goes on without red.
void PlayerBehaviorComponent::UpdateHitBlink(float dt)
{
    if (invincibilityTimer > 0.0f && isAlive)
    {
        invincibilityTimer -= dt;
        const float phase = invincibilityFlashPhase.load(std::memory_order_relaxed) + dt * flashSpeed;
        invincibilityFlashPhase.store(phase, std::memory_order_relaxed);
        float greenBlue = 1.0f;
        if (redFlashTimer > 0.0f)
        {
            redFlashTimer -= dt;
            greenBlue = (std::sin(2.0f * phase) + 1.0f) * 0.5f;
        }
        float alpha = (std::sin(phase) + 1.0f) * 0.5f;
        alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
        sprite->SetTint(glm::vec4(1.0f, greenBlue, greenBlue, alpha));
    }
    else
    {
        invincibilityTimer = 0.0f;
        // This runs on every update without a blink, so a tint set by other code lasts only while
        // colourResetDisabled is set.
        if (!colourResetDisabled)
            sprite->SetTint(glm::vec4(1.0f));
    }
}

// A heal sends ten bursts a tenth of a second apart, a dash fifteen at 0.02 s; a new request
// starts its series again.
void PlayerBehaviorComponent::UpdateBursts(float dt)
{
    if (healBurstRequested)
    {
        healBurstsLeft = 10;
        healBurstTimer = 0.0f;
        healBurstRequested = false;
    }
    if (dashBurstRequested)
    {
        dashBurstsLeft = 15;
        dashBurstTimer = 0.0f;
        dashBurstRequested = false;
    }
    if (dashBurstsLeft > 0)
    {
        dashBurstTimer -= dt;
        // At most one particle leaves per update, and the timer restarts at the full interval, so
        // slow frames stretch the series. With dt at 1/60 s the 0.02 s interval takes two updates,
        // and fifteen dash particles need 29.
        if (dashBurstTimer <= 0.0f)
        {
            EmitParticle(dashEmitter, glm::vec2(1.0f, 1.0f));
            dashBurstTimer = 0.02f;
            --dashBurstsLeft;
        }
    }
    if (healBurstsLeft > 0)
    {
        healBurstTimer -= dt;
        if (healBurstTimer <= 0.0f)
        {
            EmitParticle(healEmitter, glm::vec2(1.0f, 1.0f));
            healBurstTimer = 0.1f;
            --healBurstsLeft;
        }
    }
}

// The current animation's name decides whether the fall is still running. If the player dies while
// falling, "Death" replaces "Falling", and the next update calls the fall off here without moving
// the player.
void PlayerBehaviorComponent::UpdateFall()
{
    if (!Contains(animator->GetCurrentAnimation(), "Falling"))
    {
        // Without a fall animation at all the fall ends at once; otherwise something else
        // replaced it and the fall is called off where the player stands.
        if (!parent->GetComponentByName("Falling"))
            EndFall();
        else
            isFalling = false;
    }
    else if (animator->IsCurrentAnimationFinished())
        EndFall();
}

// The death animation plays once; when it is over (or there is none) the death is told and
// collisions stop.
void PlayerBehaviorComponent::UpdateDeath()
{
    auto* death = dynamic_cast<AnimationComponent*>(parent->GetComponentByName("Death"));
    // isAlive makes this start once per death, and clearing it also stops Move and the blink. The
    // animation is started before IsPlaying is asked below, so one that has not begun is not taken
    // for one that has ended.
    if (isAlive)
    {
        animator->SetAnimation("Death", true);
        physics->SetVelocity(glm::vec2(0.0f));
        isAlive = false;
    }
    // Without a death animation there is nothing to wait for.
    if (!isAlive && (!death || !death->IsPlaying()))
    {
        // Repeats on every update while the health pool is empty, so the receiver has to cope with
        // repeated calls.
        NotifyPlayerDeath();
        CollisionUpdate::SetEnabled(false);
    }
}

void PlayerBehaviorComponent::Move()
{
    // Disabled movement leaves the velocity untouched for other code to control, whereas a frozen
    // player is actively stopped on each update below.
    if (isFalling || !roll || !movementEnabled)
        return;
    glm::vec2 v = physics->GetVelocity();
    if (isFrozen)
    {
        StopMoving();
        return;
    }
    const bool right = ActionManager::IsActionDown(Right);
    const bool left = ActionManager::IsActionDown(Left);
    const bool up = ActionManager::IsActionDown(Up);
    const bool down = ActionManager::IsActionDown(Down);
    const bool rolling = IsRolling();
    // Vertical walk animations play only when neither sideways key is held, so a diagonal walk
    // shows the left or right one.
    if (down && !up)
    {
        v.y = -1.0f;
        if (!rolling && !left && !right)
            PlayPlayerAnimation("Down_Walk");
    }
    if (up && !down)
    {
        v.y = 1.0f;
        if (!rolling && !left && !right)
            PlayPlayerAnimation("Up_Walk");
    }
    if (left && !right)
    {
        v.x = -1.0f;
        if (!rolling)
            PlayPlayerAnimation("Left_Walk");
    }
    if (right && !left)
    {
        v.x = 1.0f;
        if (!rolling)
            PlayPlayerAnimation("Right_Walk");
    }
    if (!up && !down)
        v.y = 0.0f;
    if (!left && !right)
        v.x = 0.0f;
    if (v != glm::vec2(0.0f))
    {
        // Asking first keeps the sound from restarting on every update of a walk.
        if (!SoundManager::IsPlaying("FootstepsSFX"))
            sounds->PlaySound("FootstepsSFX");
        // Normalizing keeps diagonals from being faster: right and up give (1, 1), which becomes
        // about (0.71, 0.71) before scaling. The zero test above is needed because a zero vector
        // has no direction to normalize.
        physics->SetVelocity(glm::normalize(v) * moveSpeed);
        return;
    }
    StopMoving();
}

void PlayerBehaviorComponent::StopMoving()
{
    SoundManager::Stop("FootstepsSFX");
    if (!IsRolling())
    {
        const std::string current = animator->GetCurrentAnimation();
        static const char* const Idles[][3] = {
            {"Down_Walk", "Down_Dash", "Down_Idle"},
            {"Left_Walk", "Left_Dash", "Left_Idle"},
            {"Up_Walk", "Up_Dash", "Up_Idle"},
            {"Right_Walk", "Right_Dash", "Right_Idle"},
        };
        // Each row holds walk, roll and idle for one direction, so the player goes on facing the
        // way it last moved. Any other current animation is left alone.
        for (const auto& idle : Idles)
        {
            if (current == idle[0] || current == idle[1])
            {
                PlayPlayerAnimation(idle[2]);
                break;
            }
        }
    }
    physics->SetVelocity(glm::vec2(0.0f));
}

void PlayerBehaviorComponent::TakeDamage(float amount)
{
    // One hit shuts out later ones until the cooldown has run down, whatever their source. With a
    // length of 1.5, a second hit after 1 s costs no health and does not restart the blink.
    if (damageCooldown > 0.0f)
        return;
    damageCooldown = invincibilityLength;
    healthPool->Decrease(amount);
    sounds->PlaySound("TakeDamageSFX");
    CameraBehaviorComponent::Shake(0.5f, 0.5f);
    invincibilityTimer = invincibilityLength;
    redFlashTimer = redFlashTime;
}

void PlayerBehaviorComponent::Knockback(GameObject* source)
{
    auto* from = source->Get<TransformComponent>();
    if (!from)
        return;
    // Points from the source to the player: an offset of (3, 4) becomes (0.6, 0.8) times
    // knockbackSpeed. When both stand on the same spot there is no direction, so the player is
    // just stopped.
    glm::vec2 away = transform->GetTranslation() - from->GetTranslation();
    if (away == glm::vec2(0.0f))
        physics->SetVelocity(glm::vec2(0.0f));
    else
        physics->SetVelocity(glm::normalize(away) * knockbackSpeed);
}

void PlayerBehaviorComponent::OnCollision(GameObject* other)
{
    if (!other)
        return;
    const std::string& name = other->GetName();
    const std::string& archetype = other->GetArchetypeName();
    float value = 0.0f;
    // Enemy bullets are recognised by object name, the cases below by archetype name. The push
    // follows even when the cooldown made TakeDamage ignore the hit.
    if (Contains(name, "Bullet_Enemy"))
    {
        if (ReadFloat(other, ProjectileBehaviorComponent::ClassName, "Damage", value))
        {
            TakeDamage(value);
            Knockback(other);
        }
        return;
    }
    if (Contains(archetype, "Bullet_Wall_Normal"))
    {
        if (ReadFloat(other, ProjectileBehaviorComponent::ClassName, "Damage", value))
        {
            TakeDamage(value);
            TakeDamage(1.0f);
        }
        return;
    }
    if (Contains(archetype, "EnergyOrb"))
    {
        if (energyPool && ReadFloat(other, EnergyOrbBehaviorComponent::ClassName, "Energy", value))
            energyPool->Increase(value);
        return;
    }
    if (archetype == "SwitchLevelTile")
        return;
    // The isFalling test keeps continued contact with a pit from restarting the fall on each
    // collision.
    if (Contains(archetype, "Pit") && !isFalling)
        Fall(other);
}

// Sets isFalling, which makes Move return early, so walking cannot replace the zero velocity set
// here. The player is moved onto the pit's position when the pit has a transform, and otherwise
// falls where it stands.
void PlayerBehaviorComponent::Fall(GameObject* pit)
{
    isFalling = true;
    SetRollEnabled(false);
    if (auto* at = pit->Get<TransformComponent>())
        transform->SetTranslation(at->GetTranslation());
    physics->SetVelocity(glm::vec2(0.0f));
    animator->SetAnimation("Falling", true);
    sounds->PlaySound("FallSFX");
}

void PlayerBehaviorComponent::EndFall()
{
    SetRollEnabled(true);
    transform->SetTranslation(EntryPosition(entryDirection));
    // Goes through the usual cooldown, so a fall that ends shortly after a hit costs no health.
    TakeDamage(1.0f);
    PlayPlayerAnimation("Down_Idle");
    isFalling = false;
}

// Leaves the health pool and the collision switch alone. With the pool still empty, the next
// Update would start the death again, so the caller has to refill it.
void PlayerBehaviorComponent::Revive()
{
    isAlive = true;
    isFalling = false;
    isFrozen = false;
    movementEnabled = true;
    colourResetDisabled = false;
    invincibilityTimer = 0.0f;
    redFlashTimer = 0.0f;
    damageCooldown = 0.0f;
    if (physics)
        physics->SetVelocity(glm::vec2(0.0f));
    if (sprite)
        sprite->SetTint(glm::vec4(1.0f));
    if (animator)
        animator->SetAnimation("Down_Idle", true);
    if (roll)
        roll->StopRoll();
    SetRollEnabled(true);
}

void PlayerBehaviorComponent::ShowCheatMenu()
{
    if (IsKeyComboTriggered(KeyLeftControl, KeyGraveAccent))
    {
        cheatMenuOpen = !cheatMenuOpen;
        if (!cheatMenuOpen)
            return;
    }
    // The window is built only with a live ImGui context, because ImGui calls need one. Past this
    // point nothing may return before End, which has to match Begin.
    if (!cheatMenuOpen || !ImGui::GetCurrentContext())
        return;
    ImGui::Begin("Cheat Menu");
    if (ImGui::Button("God Mode"))
    {
        healthPool->SetMax(100000.0f);
        healthPool->SetCurrent(healthPool->GetMax());
    }
    if (ImGui::Button("Unlock All Weapons"))
    {
        GameObject* gunObject = GameObjectFactory::FindObject("GunGem");
        // The gem is a separate object found by name; without it, or without its component, the
        // button does nothing.
        if (auto* gun = gunObject ? gunObject->Get<GunGemBehaviorComponent>() : nullptr)
        {
            gun->SetEarthLocked(false);
            gun->SetFireLocked(false);
        }
    }
    auto* inventory = parent->Get<InventoryComponent>();
    struct Grant
    {
        const char* label;
        int value;
        int item;
    };
    static const Grant Grants[] = {
        {"Get Key", 1, InventoryComponent::StandardKey},
        {"Get Earth Gems", 3, InventoryComponent::EarthFragment},
        {"Get Fire Gems", 3, InventoryComponent::FireFragment},
        {"Get Cosmic Gems", 3, InventoryComponent::NormalFragment},
    };
    for (const Grant& grant : Grants)
    {
        // The button is tested first so that it is still drawn when the player has no inventory; a
        // click then has no effect.
        if (ImGui::Button(grant.label) && inventory)
            inventory->SetCount(grant.value, grant.item);
    }
    ImGui::End();
}

void RegisterPlayerBehaviorComponent()
{
    using namespace rttr;
    // Properties go through the setters, so a stored RedFlashTime is clamped too; the length it is
    // clamped to has to be applied before it.
    ComponentClass<PlayerBehaviorComponent>(PlayerBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Move Speed", &PlayerBehaviorComponent::GetMoveSpeed, &PlayerBehaviorComponent::SetMoveSpeed)
        .property("Invincibility Length", &PlayerBehaviorComponent::GetInvincibilityLength,
                  &PlayerBehaviorComponent::SetInvincibilityLength)
        .property("RedFlashTime", &PlayerBehaviorComponent::GetRedFlashTime, &PlayerBehaviorComponent::SetRedFlashTime)
        .property("FlashSpeed", &PlayerBehaviorComponent::GetFlashSpeed, &PlayerBehaviorComponent::SetFlashSpeed);
}
