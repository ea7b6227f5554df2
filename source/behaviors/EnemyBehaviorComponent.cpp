/*
 * Runs an enemy from its opening pause to the destruction of its object. Init caches the object's
 * components, then Update picks the frame's path: the wait after Die, life in Live, or a death in
 * progress. In Live the "Timer" pool is the clock: when it is empty, ChooseState draws a state and
 * refills it, and Act takes a full pool as the sign that the state is new. OnCollision passes
 * player bullets to TakeDamage, which starts a death by setting flags that later updates read.
 * Both kinds of death end in Die.
 */
#include "behaviors/EnemyBehaviorComponent.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundComponent.h"
#include "audio/SoundManager.h"
#include "behaviors/BulletBehaviorComponent.h"
#include "behaviors/CameraBehaviorComponent.h"
#include "behaviors/Direction.h"
#include "behaviors/EnemyDashBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "behaviors/ProjectileBehaviorComponent.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightManager.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/SpriteComponent.h"
#include "particles/EmitterComponent.h"
#include "physics/CircleColliderComponent.h"
#include "physics/PhysicsComponent.h"

float EnemyBehaviorComponent::flashPhase = 0.0f;

namespace
{
constexpr int LeftControl = 341;
constexpr int KeyK = 75;
// Turns the degrees drawn in Act into radians and gives the burst shots their quarter turn.
constexpr float Pi = 3.14159265358979f;
}

EnemyBehaviorComponent::EnemyBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

// Copies settings and running state, but not the component pointers: those belong to the
// prototype's object, and Init has to find this object's own. The music flag and the vanishing
// pair keep their defaults too, so a copy does not restart music it never stopped.
EnemyBehaviorComponent::EnemyBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    Component::operator=(*prototype);
    auto* source = dynamic_cast<EnemyBehaviorComponent*>(prototype);
    // A prototype of another class passes on only its Component part; the fields here keep the
    // defaults of the class.
    if (!source)
        return;
    State = source->State;
    Hostile = source->Hostile;
    inAttackRange = source->inAttackRange;
    DistanceFromPlayer = source->DistanceFromPlayer;
    FlashTimer = source->FlashTimer;
    attackTimer = source->attackTimer;
    AttackTimerMin = source->AttackTimerMin;
    AttackTimerMax = source->AttackTimerMax;
    AggroRange = source->AggroRange;
    AttackRange = source->AttackRange;
    WalkSpeed = source->WalkSpeed;
    ChaseSpeed = source->ChaseSpeed;
    ProjectileToFire = source->ProjectileToFire;
    IsBurstEnemy = source->IsBurstEnemy;
    holdFire = source->holdFire;
    DeathAnimation = source->DeathAnimation;
    dead = source->dead;
    dying = source->dying;
    deathTimer = source->deathTimer;
    deathStage = source->deathStage;
    TargetObject = source->TargetObject;
    deathStageCount = source->deathStageCount;
}

EnemyBehaviorComponent::~EnemyBehaviorComponent()
{
    // Leaving the level in the middle of a staged death ends that death's silence too.
    RestoreMusic();
}

void EnemyBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(PhysicsComponent::ClassName);
    AddDependency(PoolComponent::ClassName);
    AddDependency(PoolComponent::ClassName);
    AddDependency(CircleColliderComponent::ClassName);
    AddDependency(SpriteComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
}

// Finds an emitter by instance name, because an enemy carries several components of this one
// class. The cast gives null when the name belongs to another kind of component, so callers test
// the result.
EmitterComponent* EnemyBehaviorComponent::Emitter(const char* instanceName) const
{
    return dynamic_cast<EmitterComponent*>(parent->GetComponentByName(instanceName));
}

void EnemyBehaviorComponent::ReportMissing(const char* part) const
{
    ReportErrorOnce("Enemy \"" + parent->GetArchetypeName() + "\" has no " + part + ": that step is skipped");
}

void EnemyBehaviorComponent::Init()
{
    physics = dynamic_cast<PhysicsComponent*>(GetDependency(PhysicsComponent::ClassName));
    transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    timer = dynamic_cast<PoolComponent*>(GetDependencyByName("Timer"));
    health = dynamic_cast<PoolComponent*>(parent->GetComponentByName("Health"));
    sprite = dynamic_cast<SpriteComponent*>(GetDependency(SpriteComponent::ClassName));
    sound = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    bullets = Emitter("Bullets");
    leftLightRays = Emitter("LeftLightRays");
    lightRays = Emitter("LightRays");
    shards = Emitter("ShardParticles");
    // Update looks the target up by name, so it need not exist yet when Init runs.
    targetTransform = nullptr;
    if (sound)
    {
        // Play is called with these same names, so a new sound effect has to be added here before
        // LoadSounds runs.
        for (const char* name : {"GetHitSFX", "ShootSFX", "DieSFX", "CrackSFX"})
            sound->AddSound(name);
        sound->LoadSounds();
    }
    FlashTimer = 0.0f;
    State = 1;
    // Blocks shooting during the opening pause; the first ChooseState clears it once the timer has
    // run empty.
    holdFire = true;
    if (timer)
    {
        timer->StartTimedDrain(1.5f, 30.0f);
        timer->SetEmpty(false);
    }
    shotFlash = Emitter("EnemyShotFlash");
    spark = Emitter("EnemySpark");
    deathBurst = Emitter("FX_Death");
    // The boss archetype goes through 80 death stages, any other through 4. This replaces the
    // count copied from the prototype and matters only when DeathAnimation is on.
    deathStageCount = parent->GetArchetypeName() == "DesTesting_BigBossEnemy" ? 80 : 4;
}

void EnemyBehaviorComponent::Play(const char* name)
{
    if (sound)
        sound->PlaySound(name);
}

// A negative value is ignored and the old one stays, without a message. The setters for ranges,
// timers and chase speed follow the same rule.
void EnemyBehaviorComponent::SetWalkSpeed(float value)
{
    if (value >= 0.0f)
        WalkSpeed = value;
}

void EnemyBehaviorComponent::SetChaseSpeed(float value)
{
    if (value >= 0.0f)
        ChaseSpeed = value;
}

void EnemyBehaviorComponent::SetAggroRange(float value)
{
    if (value >= 0.0f)
        AggroRange = value;
}

void EnemyBehaviorComponent::SetAttackRange(float value)
{
    if (value >= 0.0f)
        AttackRange = value;
}

// Does not look at AttackTimerMax: the order of the two is checked only in the setter of the
// maximum, so set the minimum first.
void EnemyBehaviorComponent::SetAttackTimerMin(float value)
{
    if (value >= 0.0f)
        AttackTimerMin = value;
}

void EnemyBehaviorComponent::SetAttackTimerMax(float value)
{
    if (value >= 0.0f && value >= AttackTimerMin)
        AttackTimerMax = value;
}

void EnemyBehaviorComponent::SetFlashTimer(float value)
{
    if (value >= 0.0f)
        FlashTimer = value;
}

void EnemyBehaviorComponent::SetTargetObject(std::string value)
{
    TargetObject = std::move(value);
    // Drops the cached transform of the old target, which makes the next Update search for the new
    // name.
    targetTransform = nullptr;
}

void EnemyBehaviorComponent::Update(float dt)
{
    // While the burst plays out nothing else may run: no movement, no shots and no second Die,
    // just the countdown to destruction.
    if (vanishing)
    {
        vanishTimer -= dt;
        if (vanishTimer <= 0.0f)
            parent->MarkForDestroy();
        return;
    }
    // Searched again each frame until found, so a target created after the enemy is still picked
    // up. Once found, the pointer is kept until SetTargetObject or Init clears it.
    if (!targetTransform)
    {
        if (GameObject* target = GameObjectFactory::FindObject(TargetObject))
            targetTransform = target->Get<TransformComponent>();
    }
    // The death without stages: TakeDamage has already hidden the enemy, and the shards keep
    // coming until deathTimer drops below zero and Die ends it.
    if (dying && !DeathAnimation)
    {
        if (shards)
            shards->EmitAll();
        deathTimer -= dt;
        if (deathTimer < 0.0f)
            Die();
    }
    if (!dead)
        Live(dt);
    else if (DeathAnimation)
        StagedDeath(dt);
}

void EnemyBehaviorComponent::Live(float dt)
{
    // The key combination skips health, hit sound and death stages and goes straight to Die.
    if (IsKeyComboTriggered(LeftControl, KeyK))
    {
        Die();
        if (vanishing)
            return;
    }
    if (FlashTimer > 0.0f)
    {
        FlashTimer -= dt;
        flashPhase += 50.0f * dt;
        // Maps the sine from -1..1 to 0..1 for green and blue while red stays at 1. A sine of 1
        // gives the plain sprite, 0 gives (1, 0.5, 0.5) and -1 gives pure red. With one enemy
        // flashing, a cycle takes 2π / 50, about 0.126, so the 0.2 set by TakeDamage shows roughly
        // one and a half pulses.
        const float g = std::clamp((std::sin(flashPhase) + 1.0f) * 0.5f, 0.0f, 1.0f);
        if (sprite)
            sprite->SetTint(glm::vec4(1.0f, g, g, 1.0f));
    }
    else
    {
        // Written in every frame without a flash, so a tint set from elsewhere does not last on a
        // living enemy.
        FlashTimer = 0.0f;
        if (sprite)
            sprite->SetTint(glm::vec4(1.0f));
    }
    if (!transform || !physics || !timer)
    {
        ReportMissing("transform, physics body or \"Timer\" pool");
        return;
    }
    if (!targetTransform)
    {
        // Nobody to notice, chase or aim at: the enemy waits where it stands.
        physics->SetVelocity(glm::vec2(0.0f));
        return;
    }
    const glm::vec2 own = transform->GetTranslation();
    const glm::vec2 target = targetTransform->GetTranslation();
    DistanceFromPlayer = glm::length(target - own);
    // Set here and never cleared: leaving the aggro range does not calm the enemy down. The
    // comparison is strict, so a range of 0 never triggers it.
    if (DistanceFromPlayer < AggroRange)
        Hostile = true;
    inAttackRange = DistanceFromPlayer < AttackRange;
    // Has to come before Act, which recognises the fresh state by the full timer in this same
    // frame.
    if (timer->IsEmpty())
        ChooseState();
    Act();
    if (Hostile && attackTimer <= 0.0f && inAttackRange && !holdFire)
    {
        Shoot(own, target);
        // The pause is drawn anew after each call of Shoot, even one that returned without firing
        // because the enemy stood on its target.
        attackTimer = RandomFloat(AttackTimerMin, AttackTimerMax);
    }
    // Runs down out of range as well, so an enemy that comes into range after a long walk can fire
    // at once.
    attackTimer -= dt;
}

// Draws from a wider range once hostile, which brings in the higher chase numbers. Filling the
// timer is the signal Act waits for, so a state set without it would not start its own drain.
void EnemyBehaviorComponent::ChooseState()
{
    holdFire = false;
    State = Hostile ? RandomInt(1, 6) : RandomInt(1, 3);
    timer->SetCurrent(timer->GetMax());
}

void EnemyBehaviorComponent::Act()
{
    // True in the frame a state begins; the drain started below then takes the pool off its
    // maximum, so one-time work is done once per state.
    const bool full = timer->GetCurrent() == timer->GetMax();
    if (State == 1)
    {
        if (full)
            timer->StartTimedDrain(RandomFloat(0.5f, 0.8f), 30.0f);
        physics->SetVelocity(glm::vec2(0.0f));
    }
    else if (State == 2)
    {
        float speed = WalkSpeed;
        // Rolled each frame, but the result counts only in the frame that sets the velocity. A
        // hostile enemy therefore wanders at one speed for the whole state.
        if (Hostile)
            speed = RandomInt(0, 3) == 1 ? WalkSpeed : ChaseSpeed;
        if (full)
        {
            // One random heading is chosen when the state starts and the velocity is then left
            // alone until the timer runs out.
            const float angle = RandomFloat(0.0f, 360.0f) * Pi / 180.0f;
            physics->SetVelocity(Direction(glm::vec2(std::cos(angle), std::sin(angle))) * speed);
            timer->StartTimedDrain(RandomFloat(1.0f, 1.5f), 30.0f);
        }
    }
    else if (State >= 3 && State <= 5)
    {
        const float speed = Hostile ? ChaseSpeed : WalkSpeed;
        if (full)
            timer->StartTimedDrain(RandomFloat(1.0f, 2.0f), 30.0f);
        // Aimed again each frame, unlike the wandering above, so the enemy follows a moving
        // target.
        const glm::vec2 toward = targetTransform->GetTranslation() - transform->GetTranslation();
        physics->SetVelocity(Direction(toward) * speed);
    }
}

void EnemyBehaviorComponent::StagedDeath(float dt)
{
    if (sprite)
        sprite->SetTint(glm::vec4(1.0f));
    if (!stoppedMusic)
    {
        SoundManager::Stop("Music");
        stoppedMusic = true;
    }
    if (auto* light = parent->Get<LightSourceComponent>())
        light->bloom = true;
    else
        ReportMissing("LightSourceComponent");
    // One timer serves two purposes: the gap before the next stage while stages remain, then the
    // long wait between LastStage and Die.
    deathTimer -= dt;
    if (deathStage < deathStageCount)
    {
        if (deathTimer <= 0.0f)
            DeathStage();
    }
    else if (deathTimer < 0.0f)
    {
        Die();
    }
}

void EnemyBehaviorComponent::DeathStage()
{
    CameraBehaviorComponent::Shake(0.05f, 0.1f);
    Play("DieSFX");
    if (shards)
        shards->EmitCount(RandomInt(3, 8));
    else
        ReportMissing("\"ShardParticles\" emitter");
    EmitterComponent* rays = RandomInt(0, 2) == 1 ? leftLightRays : lightRays;
    if (rays)
        rays->EmitOne(glm::vec2(1.0f, 1.0f));
    else
        ReportMissing("\"LightRays\" or \"LeftLightRays\" emitter");
    ++deathStage;
    // The gaps shrink as stages pass. After stage 1 the wait is drawn from 0.94 to 1.88, after
    // stage 3 from 0.82 to 1.64, and from stage 17 on the lower limits hold it between 0.01 and
    // 0.05. The long boss death thus speeds up into a rapid series.
    const float s = static_cast<float>(deathStage) / 100.0f;
    deathTimer = RandomFloat(std::max(0.01f, 1.0f - 6.0f * s), std::max(0.05f, 2.0f - 12.0f * s));
    // With 4 stages this is true when deathStage reaches 4, in the same call that played the
    // fourth stage.
    if (deathStage > deathStageCount - 1)
        LastStage();
}

void EnemyBehaviorComponent::LastStage()
{
    // Rays already in flight would otherwise stay on screen around a sprite that is about to
    // disappear.
    if (leftLightRays)
        leftLightRays->DeactivateAllParticles();
    if (lightRays)
        lightRays->DeactivateAllParticles();
    Hide();
    CameraBehaviorComponent::Shake(0.2f, 0.7f);
    // Replaces the short gap DeathStage has just drawn, so it must be set after that draw.
    deathTimer = 20.0f;
    if (shards)
        shards->EmitCount(100);
    RestoreMusic();
}

// Runs twice in a death that began with damage, first from TakeDamage or LastStage and again from
// Die, so each step must bear repeating. StagedDeath also goes on using the cached sprite pointer
// afterwards.
void EnemyBehaviorComponent::Hide()
{
    GraphicsEngine::RemoveSprite(parent);
    LightManager::RemoveLight(parent);
    // Deleted at the end of the frame: a collision pass that holds it stays safe.
    parent->RemoveComponent(CircleColliderComponent::ClassName);
}

// Acts only for the enemy that stopped the music, and clears the flag first, so the calls from Die
// and the destructor cannot start it twice.
void EnemyBehaviorComponent::RestoreMusic()
{
    if (!stoppedMusic)
        return;
    stoppedMusic = false;
    if (!SoundManager::IsPlaying("Music"))
        SoundManager::Play("Music");
}

void EnemyBehaviorComponent::TakeDamage(float amount)
{
    FlashTimer = 0.2f;
    if (!Hostile)
    {
        // The first hit also empties the timer, so the next Live draws a hostile state at once
        // instead of finishing the idle one.
        Hostile = true;
        if (timer)
            timer->SetEmpty(true);
    }
    if (health)
        health->Decrease(amount);
    else
        ReportMissing("\"Health\" pool");
    // Testing dead here keeps further hits during a staged death from starting that death again;
    // they only make the hit sound. Without a health pool, damage never kills.
    if (!health || !health->IsEmpty() || dead)
    {
        Play("GetHitSFX");
        return;
    }
    if (DeathAnimation)
    {
        if (physics)
            physics->SetVelocity(glm::vec2(0.0f));
        // Leaves dying false, since that flag belongs to the death without stages. The short timer
        // is the delay before the first stage.
        dead = true;
        deathTimer = RandomFloat(0.2f, 0.5f);
        deathStage = 0;
        return;
    }
    Play("DieSFX");
    dead = true;
    dying = true;
    Hide();
    deathTimer = 20.0f;
    parent->RemoveComponentByName("Emitter");
}

void EnemyBehaviorComponent::Shoot(glm::vec2 own, glm::vec2 target)
{
    const glm::vec2 dir = Direction(target - own);
    if (dir == glm::vec2(0.0f))
        return; // on top of the target: no direction to fire in
    Play("ShootSFX");
    if (IsBurstEnemy)
    {
        ShootBurst(own, target);
        return;
    }
    // Looked up again for each single shot, while ShootBurst uses the pointers already stored.
    shotFlash = Emitter("EnemyShotFlash");
    spark = Emitter("EnemySpark");
    if (shotFlash && spark)
    {
        shotFlash->EmitOne(glm::vec2(0.0f));
        spark->EmitAll();
    }
    if (!bullets)
    {
        ReportMissing("\"Bullets\" emitter");
        return;
    }
    GameObject* shot = bullets->EmitOne(glm::vec2(1.0f, 1.0f));
    if (!shot)
        return;
    // The emitted object is moved to the enemy, shifted by dir towards the target, before it is
    // told whom to fire at.
    if (auto* at = shot->Get<TransformComponent>())
        at->SetTranslation(own + dir);
    if (auto* projectile = shot->Get<ProjectileBehaviorComponent>())
        projectile->FireAt(TargetObject);
}

void EnemyBehaviorComponent::ShootBurst(glm::vec2 own, glm::vec2 target)
{
    const float a = std::atan2(target.y - own.y, target.x - own.x);
    if (spark && shotFlash)
    {
        shotFlash->EmitOne(glm::vec2(0.0f));
        spark->EmitAll();
    }
    if (!bullets)
    {
        ReportMissing("\"Bullets\" emitter");
        return;
    }
    for (int i = 0; i < 5; ++i)
    {
        // Five angles 0.1 radians apart, centred on the target: with the target straight to the
        // right, a is 0 and the shots leave at -0.2, -0.1, 0, 0.1 and 0.2.
        const float angle = a - 0.2f + 0.1f * static_cast<float>(i);
        const glm::vec2 d = Direction(glm::vec2(std::cos(angle), std::sin(angle)));
        GameObject* shot = bullets->EmitOne(glm::vec2(1.0f, 1.0f));
        if (!shot)
            continue;
        if (auto* at = shot->Get<TransformComponent>())
        {
            at->SetTranslation(own);
            // Rotation 0 stands for a shot along +y: an angle of π/2 gives 0, and one along +x
            // gives -π/2.
            at->SetRotation(angle - Pi / 2.0f);
        }
        if (auto* projectile = shot->Get<ProjectileBehaviorComponent>())
            projectile->SetDirection(d);
    }
}

// Without an "FX_Death" emitter, or with a particle lifetime of 0, there is nothing to wait for
// and the object is marked for destruction right away.
void EnemyBehaviorComponent::Die()
{
    deathBurst = Emitter("FX_Death");
    float wait = 0.0f;
    if (deathBurst)
    {
        deathBurst->EmitAll();
        wait = deathBurst->GetMaxParticleLifetime();
    }
    // The burst's particles belong to the emitter: the object stays, hidden, until they are done.
    dead = true;
    Hide();
    if (physics)
        physics->SetVelocity(glm::vec2(0.0f));
    RestoreMusic();
    if (wait > 0.0f)
    {
        vanishing = true;
        vanishTimer = wait;
    }
    else
    {
        parent->MarkForDestroy();
    }
}

void EnemyBehaviorComponent::OnCollision(GameObject* other)
{
    if (!other || vanishing)
        return;
    // Matches part of the name, so any archetype whose name contains this text counts as a player
    // bullet.
    if (other->GetArchetypeName().find("Player_Bullet") == std::string::npos)
        return;
    auto* bullet = other->Get<BulletBehaviorComponent>();
    if (!bullet)
    {
        ReportErrorOnce("Enemy collided with bullet but bullet killed itself first (\"" + other->GetArchetypeName() +
                        "\" has no BulletBehaviorComponent): the contact is ignored");
        return;
    }
    TakeDamage(bullet->GetDamage());
}

void RegisterEnemyBehaviorComponent()
{
    using namespace rttr;
    // The as_raw_ptr policy makes RTTR return plain pointers instead of its default shared_ptr, so
    // the creator has to manage the component's lifetime. Values set by property name pass through
    // the checking setters.
    ComponentClass<EnemyBehaviorComponent>(EnemyBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("IsBurstEnemy", &EnemyBehaviorComponent::GetIsBurstEnemy, &EnemyBehaviorComponent::SetIsBurstEnemy)
        .property("WalkSpeed", &EnemyBehaviorComponent::GetWalkSpeed, &EnemyBehaviorComponent::SetWalkSpeed)
        .property("ChaseSpeed", &EnemyBehaviorComponent::GetChaseSpeed, &EnemyBehaviorComponent::SetChaseSpeed)
        .property("AggroRange", &EnemyBehaviorComponent::GetAggroRange, &EnemyBehaviorComponent::SetAggroRange)
        .property("AttackRange", &EnemyBehaviorComponent::GetAttackRange, &EnemyBehaviorComponent::SetAttackRange)
        .property("AttackTimerMin", &EnemyBehaviorComponent::GetAttackTimerMin, &EnemyBehaviorComponent::SetAttackTimerMin)
        .property("AttackTimerMax", &EnemyBehaviorComponent::GetAttackTimerMax, &EnemyBehaviorComponent::SetAttackTimerMax)
        .property("ProjectileToFire", &EnemyBehaviorComponent::GetProjectileToFire,
                  &EnemyBehaviorComponent::SetProjectileToFire)
        .property("FlashTimer", &EnemyBehaviorComponent::GetFlashTimer, &EnemyBehaviorComponent::SetFlashTimer)
        .property_readonly("State", &EnemyBehaviorComponent::GetState)
        .property_readonly("DistanceFromPlayer", &EnemyBehaviorComponent::GetDistanceFromPlayer)
        .property_readonly("Hostile", &EnemyBehaviorComponent::GetHostile)
        .property("DeathAnimation", &EnemyBehaviorComponent::GetDeathAnimation, &EnemyBehaviorComponent::SetDeathAnimation)
        .property("Target Object", &EnemyBehaviorComponent::GetTargetObject, &EnemyBehaviorComponent::SetTargetObject);
}
