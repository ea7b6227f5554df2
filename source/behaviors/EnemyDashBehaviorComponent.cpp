/*
 * Drives an enemy that charges, dashes while dropping projectiles, and fades away when killed. The
 * first Update calls SetUp, and from then on dashState selects the step: 0 charges, 1 dashes and 3
 * fades out. Charge and dash alternate until Die, reached through damage, the key combination or
 * leaving the bounds, switches to the fade for good. The tint and colourRate fields serve both the
 * hit flash and the fade, so whoever starts one of them sets both anew. The wobble is shared by
 * all enemies of this class.
 */
#include "behaviors/EnemyDashBehaviorComponent.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundComponent.h"
#include "audio/SoundManager.h"
#include "behaviors/BulletBehaviorComponent.h"
#include "behaviors/Direction.h"
#include "behaviors/ProjectileBehaviorComponent.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "physics/CircleColliderComponent.h"
#include "physics/PhysicsComponent.h"

// One angle and one base scale for the whole class, taken from the first enemy that wobbles.
bool EnemyDashBehaviorComponent::wobbleSet = false;
float EnemyDashBehaviorComponent::wobbleAngle = 0.0f;
glm::vec2 EnemyDashBehaviorComponent::wobbleScale{0.0f};

namespace
{
constexpr int LeftControl = 341;
constexpr int KeyK = 75;
const char* const DefaultProjectile = "Bullet_Enemy_Dash";

}

EnemyDashBehaviorComponent::EnemyDashBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

EnemyDashBehaviorComponent::EnemyDashBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    Component::operator=(*prototype);
    auto* source = dynamic_cast<EnemyDashBehaviorComponent*>(prototype);
    if (!source)
        return;
    tint = source->tint;
    baseTint = source->baseTint;
    dashDirection = source->dashDirection;
    dashState = source->dashState;
    currentHealth = source->currentHealth;
    dashTimer = source->dashTimer;
    colourRate = source->colourRate;
    fadeRate = source->fadeRate;
    alive = source->alive;
    dropInterval = source->dropInterval;
    nextDrop = source->nextDrop;
    fadeTimer = source->fadeTimer;
    hitFlashTimer = source->hitFlashTimer;
    hitFlashing = source->hitFlashing;
    Health = source->Health;
    DashAcceleration = source->DashAcceleration;
    DashDuration = source->DashDuration;
    ChanceToPlayer = source->ChanceToPlayer;
    chargeTimer = source->chargeTimer;
    ProjectileType = source->ProjectileType;
    BulletsToDrop = source->BulletsToDrop;
    DeathEffectDuration = source->DeathEffectDuration;
    // Makes the copy run SetUp on its own first Update, which finds its own components and resets
    // health and timers. The pointers and the list of dropped projectiles are not copied.
    initialised = false;
}

EnemyDashBehaviorComponent::~EnemyDashBehaviorComponent() = default;

void EnemyDashBehaviorComponent::AddDependencies()
{
    AddDependency(SpriteComponent::ClassName);
    AddDependency(CircleColliderComponent::ClassName);
    AddDependency(PhysicsComponent::ClassName);
    AddDependency(TransformComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
}

void EnemyDashBehaviorComponent::SetChanceToPlayer(float value)
{
    // Read as a percentage, both ends allowed; anything outside leaves the old value in place.
    if (value >= 0.0f && value <= 100.0f)
        ChanceToPlayer = value;
}

void EnemyDashBehaviorComponent::SetProjectileType(std::string value)
{
    // The name must have an archetype file under the working directory. Unlike the number setters,
    // a bad value does not keep the old one but falls back to the default projectile.
    if (!value.empty() && FileExists("GameObjectArchetypes/" + value + ".json"))
        ProjectileType = std::move(value);
    else
        ProjectileType = DefaultProjectile;
}

void EnemyDashBehaviorComponent::SetBulletsToDrop(int value)
{
    if (value >= 0)
        BulletsToDrop = value;
}

void EnemyDashBehaviorComponent::SetUp()
{
    // A negative value means no flash is running.
    hitFlashTimer = -1.0f;
    // Hits are taken from this working copy, so changing Health after SetUp does not heal or hurt
    // the enemy.
    currentHealth = Health;
    chargeTimer = RandomFloat(1.5f, 2.5f);
    // Spreads the drops evenly over the dash: a duration of 2 with 4 bullets gives one every 0.5.
    dropInterval = DashDuration / static_cast<float>(BulletsToDrop);
    nextDrop = DashDuration;
    transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    physics = dynamic_cast<PhysicsComponent*>(GetDependency(PhysicsComponent::ClassName));
    sprite = dynamic_cast<SpriteComponent*>(GetDependency(SpriteComponent::ClassName));
    sound = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    playerTransform = nullptr;
    if (sound)
    {
        for (const char* name : {"EnemyTakeDamageSFX", "EnemyDieSFX", "EnemyDashChargeSFX", "EnemyDashSFX"})
            sound->AddSound(name);
        sound->LoadSounds();
    }
    initialised = true;
    // The colour that each hit flash returns to, so it has to be read before any flash has changed
    // the sprite.
    if (sprite)
        baseTint = sprite->GetTint();
}

void EnemyDashBehaviorComponent::Update(float dt)
{
    if (!initialised)
        SetUp();
    // Wobble, FireProjectile and the end of a dash use both pointers without testing them and rely
    // on this return.
    if (!transform || !physics)
        return;
    if (!playerTransform)
    {
        if (GameObject* player = GameObjectFactory::FindObject("Player"))
            playerTransform = player->Get<TransformComponent>();
    }
    const glm::vec2 own = transform->GetTranslation();
    // Die returns at once for an enemy that is already dead, so calling it in each frame spent out
    // of bounds does not restart the fade.
    if (own.y > 500.0f || own.y < -500.0f || own.x > 850.0f || own.x < -850.0f)
        Die();
    // Skipped once dead, because it would put the base tint back over the fade.
    if (alive)
        UpdateHitFlash(dt);
    if (IsKeyComboTriggered(LeftControl, KeyK))
        Die();
    if (dashState == 0)
        UpdateCharge(dt, own);
    else if (dashState == 1)
        UpdateDash(dt);
    else if (dashState == 3)
        UpdateDeathFade(dt);
}

// A hit tints the sprite away from its colour and back; when the flash is over the sprite has
// its own tint again.
void EnemyDashBehaviorComponent::UpdateHitFlash(float dt)
{
    hitFlashTimer -= dt;
    // Also taken in each frame without a flash, so a living enemy's sprite is held at baseTint.
    if (hitFlashTimer < 0.0f)
    {
        hitFlashing = false;
        if (sprite)
            sprite->SetTint(baseTint);
        return;
    }
    const float c = dt * colourRate;
    // With the 0.3 and the rate of 4 set by OnCollision, green and blue fall by about 0.6 in the
    // first 0.15 and climb back in the second: a white sprite goes to (1, 0.4, 0.4) and returns.
    const float change = hitFlashTimer > 0.15f ? -c : c;
    tint.g += change;
    tint.b += change;
    if (sprite)
        sprite->SetTint(tint);
}

// Charging: the foe wobbles with its charge sound, then dashes, at the player by chance.
void EnemyDashBehaviorComponent::UpdateCharge(float dt, const glm::vec2& own)
{
    // Asked by name and not per enemy, so several charging enemies share one sound instead of
    // stacking it.
    if (!SoundManager::IsPlaying("EnemyDashChargeSFX") && sound)
        sound->PlaySound("EnemyDashChargeSFX");
    chargeTimer -= dt;
    if (chargeTimer > 0.0f)
    {
        Wobble();
        return;
    }
    dashState = 1;
    // Both start at the full duration, so the first projectile drops in the first frame of the
    // dash.
    dashTimer = nextDrop = DashDuration;
    const float r = RandomFloat(0.0f, 100.0f);
    // A chance of 0 never aims, as r is not below 0. The player's position is read once here; the
    // dash does not follow later movement.
    if (ChanceToPlayer > r && playerTransform)
        dashDirection = playerTransform->GetTranslation() - own;
    else
        dashDirection = glm::vec2(RandomFloat(-1.0f, 1.0f), RandomFloat(-1.0f, 1.0f));
    Push(dashDirection);
}

// Dashing: projectiles dropped along the way, braking in the second half, charging again after.
void EnemyDashBehaviorComponent::UpdateDash(float dt)
{
    if (SoundManager::IsPlaying("EnemyDashChargeSFX"))
    {
        // The dash sound plays only when there is a charge sound to replace, which keeps it from
        // starting again in each frame.
        SoundManager::Stop("EnemyDashChargeSFX");
        if (sound)
            sound->PlaySound("EnemyDashSFX");
    }
    dashTimer -= dt;
    // Drops at most one projectile per update. With a duration of 2 and an interval of 0.5 they
    // fall when dashTimer reaches 2, 1.5, 1 and 0.5.
    if (nextDrop >= dashTimer)
    {
        FireProjectile();
        nextDrop -= dropInterval;
        if (nextDrop <= 0.0f)
            nextDrop = -15.0f;
    }
    if (dashTimer <= 0.0f)
    {
        dashTimer = 0.0f;
        dashDirection = glm::vec2(0.0f);
        dashState = 0;
        physics->SetAcceleration(glm::vec2(0.0f));
        chargeTimer = 2.0f;
        // Sets a new velocity at once, which removes whatever speed braking has left over.
        Wobble();
    }
    else if (dashTimer < DashDuration * 0.5f)
    {
        // The opposite acceleration for the second half takes back the speed gained in the first.
        Push(-dashDirection);
    }
}

// Dead: the sprite darkens, then fades out; then the object goes.
void EnemyDashBehaviorComponent::UpdateDeathFade(float dt)
{
    fadeTimer -= dt;
    if (fadeTimer <= 0.0f)
    {
        parent->MarkForDestroy();
        return;
    }
    // The first half of the fade darkens the colour, the second lowers only alpha; Die chose the
    // rates to fit these halves.
    if (fadeTimer < DeathEffectDuration * 0.5f)
    {
        tint.a -= dt * fadeRate;
    }
    else
    {
        tint.r -= dt * colourRate;
        tint.g -= dt * colourRate;
        tint.b -= dt * colourRate;
    }
    if (sprite)
        sprite->SetTint(tint);
}

void EnemyDashBehaviorComponent::Push(glm::vec2 direction)
{
    if (physics)
        physics->SetAcceleration(Direction(direction) * DashAcceleration);
}

// Needs transform and physics. The angle moves by a fixed step per call, not by dt, and takes
// about 80 calls for a full circle; each charging enemy advances the same angle.
void EnemyDashBehaviorComponent::Wobble()
{
    if (!wobbleSet)
    {
        wobbleSet = true;
        wobbleAngle = transform->GetRotation();
        wobbleScale = transform->GetScale();
    }
    wobbleAngle += 0.07853982f;
    const glm::vec2 u = Direction(glm::vec2(std::cos(wobbleAngle), std::sin(wobbleAngle)));
    // Worked out from the stored scale and not the current one, so the small changes do not add up
    // over time.
    transform->SetScale(wobbleScale - 0.01f * u);
    physics->SetVelocity(20.0f * u);
}

// Returns a spent projectile from earlier drops if there is one and creates a new one otherwise,
// so repeated dashes do not keep adding objects. The result is null without a level or when
// creation fails.
GameObject* EnemyDashBehaviorComponent::FreeProjectile()
{
    Level* level = GetCurrentLevel();
    // Drops of a level that is gone are forgotten (only the pointer is compared).
    dropped.erase(std::remove_if(dropped.begin(), dropped.end(),
                                 [&](GameObject* o) { return !level || !level->Contains(o); }),
                  dropped.end());
    // Reads the objects themselves, which is allowed only after the clean-up above has dropped
    // pointers the level no longer holds.
    for (GameObject* object : dropped)
    {
        if (!object->IsActive() && !object->IsMarkedForDestroy())
        {
            object->SetActive(true);
            return object;
        }
    }
    if (!level)
        return nullptr;
    GameObject* object = level->CreateObject(ProjectileType.empty() ? DefaultProjectile : ProjectileType);
    // Remembered so that it can be used again once it becomes inactive.
    if (object)
        dropped.push_back(object);
    return object;
}

void EnemyDashBehaviorComponent::FireProjectile()
{
    GameObject* shot = FreeProjectile();
    if (!shot)
    {
        ReportErrorOnce("Dashing enemy \"" + parent->GetArchetypeName() + "\" could not make its projectile \"" +
                        ProjectileType + "\": the drop is skipped");
        return;
    }
    auto* at = shot->Get<TransformComponent>();
    // A reused projectile still has the position of its last flight, so it is moved before it is
    // fired.
    if (at)
        at->SetTranslation(transform->GetTranslation());
    if (auto* projectile = shot->Get<ProjectileBehaviorComponent>())
        projectile->FireAt("Player");
    // Comes after FireAt, so the rotation ends at 0 whatever that call or an earlier flight left
    // behind.
    if (at)
        at->SetRotation(0.0f);
}

void EnemyDashBehaviorComponent::Die()
{
    if (!alive)
        return;
    alive = false;
    if (sound)
        sound->PlaySound("EnemyDieSFX");
    // Starts the fade from the colour now on screen, even in the middle of a hit flash.
    if (sprite)
        tint = sprite->GetTint();
    fadeTimer = DeathEffectDuration;
    const float h = DeathEffectDuration * 0.5f;
    // For a duration of 2, h is 1: the colours lose 0.6 in the first half and alpha loses 1 in the
    // second. With a duration of 0 the rates are infinite, but UpdateDeathFade marks the object
    // for destruction before using them.
    colourRate = 0.6f / h;
    fadeRate = 1.0f / h;
    dashDirection = glm::vec2(0.0f);
    if (physics)
    {
        physics->SetAcceleration(glm::vec2(0.0f));
        physics->SetVelocity(glm::vec2(0.0f));
    }
    dashState = 3;
}

void EnemyDashBehaviorComponent::OnCollision(GameObject* other)
{
    // Contacts before the first Update are ignored, because health and pointers are set only in
    // SetUp.
    if (!alive || !other || !initialised || !transform || !physics)
        return;
    const std::string& name = other->GetArchetypeName();
    // Must be tested before the general "Bullet" check below, which would match these names too
    // and ignore the hit.
    if (name.find("Player_Bullet") != std::string::npos)
    {
        auto* bullet = other->Get<BulletBehaviorComponent>();
        if (!bullet)
        {
            ReportErrorOnce("Dashing enemy hit by \"" + name + "\" without a BulletBehaviorComponent: ignored");
            return;
        }
        if (sound)
            sound->PlaySound("EnemyTakeDamageSFX");
        currentHealth -= bullet->GetDamage();
        if (currentHealth <= 0.0f)
        {
            Die();
            // Returns before the flash values are set; they would overwrite the colourRate that
            // Die has just worked out.
            return;
        }
        if (sprite)
            tint = sprite->GetTint();
        hitFlashing = true;
        hitFlashTimer = 0.3f;
        colourRate = 4.0f;
        return;
    }
    if (name.find("Pit") != std::string::npos)
        return;
    if (name == "Enemy_Dash" && other != parent)
    {
        if (auto* at = other->Get<TransformComponent>())
        {
            const glm::vec2 away = transform->GetTranslation() - at->GetTranslation();
            const float d = glm::length(away);
            // Moves this enemy half the overlap plus 1 away from the other. At a distance of 30
            // that is 11, leaving 41 between them. The test for d above 0 avoids dividing by zero
            // when both stand on the same spot.
            if (d > 0.0f && d < 50.0f)
                transform->SetTranslation(transform->GetTranslation() + away / d * ((50.0f - d) * 0.5f + 1.0f));
        }
    }
    else if (name.find("Bullet") != std::string::npos)
    {
        return;
    }
    // Reached by other dashing enemies and by whatever is neither pit nor bullet: the enemy
    // bounces straight back, and clearing the acceleration keeps it from being driven into the
    // obstacle again.
    physics->SetAcceleration(glm::vec2(0.0f));
    physics->SetVelocity(-physics->GetVelocity());
}

void RegisterEnemyDashBehaviorComponent()
{
    using namespace rttr;
    using C = EnemyDashBehaviorComponent;
    // These strings, spaces included, are the names under which RTTR finds the values, and some
    // differ from the fields: ChanceToPlayer is "Percent chance dodge to player".
    ComponentClass<C>(C::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Health", &C::GetHealth, &C::SetHealth)
        .property("Dash Acceleration", &C::GetDashAcceleration, &C::SetDashAcceleration)
        .property("Dash Duration", &C::GetDashDuration, &C::SetDashDuration)
        .property("Percent chance dodge to player", &C::GetChanceToPlayer, &C::SetChanceToPlayer)
        .property("Projectile Type", &C::GetProjectileType, &C::SetProjectileType)
        .property("Number of Bullets to Drop", &C::GetBulletsToDrop, &C::SetBulletsToDrop)
        .property("Death Effect Duration", &C::GetDeathEffectDuration, &C::SetDeathEffectDuration);
}
