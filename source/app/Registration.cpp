/*
 * Calls the registration function of each reflected type, grouped by source folder, and connects
 * layers that reach each other through function pointers. RegisterAllTypes runs the groups one
 * after another, once per process. Along the way the particle, UI and player-travel steps fill
 * hooks in LevelServices, ParticlePools, MenuServices and the level manager. main calls it before
 * it builds the Engine, so types and hooks are in place when the game starts. A new type needs its
 * include and a call in its folder's group.
 */
#include "app/Registration.h"

#include "app/PlayerTravel.h"

#include "core/Component.h"
#include "levels/LevelServices.h"
#include "core/TransformComponent.h"
#include "levels/LevelManager.h"
// -- includes: serialization
#include "serialization/ArchetypeFile.h"
#include "serialization/PropertyValue.h"
// -- includes: graphics
#include "graphics/AnimationComponent.h"
#include "graphics/AnimationManagerComponent.h"
#include "graphics/FixOmraThing.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/SimpleAnimationComponent.h"
#include "graphics/SpriteComponent.h"
// -- includes: physics
#include "physics/BoxColliderComponent.h"
#include "physics/CircleColliderComponent.h"
#include "physics/ColliderComponent.h"
#include "physics/CollisionListComponent.h"
#include "physics/LineColliderComponent.h"
#include "physics/PhysicsComponent.h"
// -- includes: audio
#include "audio/SoundComponent.h"
// -- includes: particles
#include "particles/ParticleEffect.h"
#include "particles/AccelerationEffect.h"
#include "particles/ColorChangeEffect.h"
#include "particles/ConeEffect.h"
#include "particles/EmitterComponent.h"
#include "particles/EmitterManagerComponent.h"
#include "particles/FireEffect.h"
#include "particles/FootstepControllerComponent.h"
#include "particles/GravityEffect.h"
#include "particles/LightChangeEffect.h"
#include "particles/LightRayEffect.h"
#include "particles/ObjectEmitterComponent.h"
#include "particles/OffsetEffect.h"
#include "particles/RandAngleEffect.h"
#include "particles/RandUVEffect.h"
#include "particles/RandomLifetimeEffect.h"
#include "particles/RandomPositionEffect.h"
#include "particles/RandomScale.h"
#include "particles/ScaleChangeEffect.h"
#include "particles/SmokeTrailEffect.h"
#include "particles/StartingVelocityEffect.h"
#include "particles/StubEffect.h"
#include "particles/ParticlePools.h"
// -- includes: behaviors
#include "behaviors/BulletBehaviorComponent.h"
#include "behaviors/DodgeRollComponent.h"
#include "behaviors/CameraBehaviorComponent.h"
#include "behaviors/GunGemBehaviorComponent.h"
#include "behaviors/EnemyBehaviorComponent.h"
#include "behaviors/ProjectileBehaviorComponent.h"
#include "behaviors/EnemyDashBehaviorComponent.h"
#include "behaviors/FollowComponent.h"
#include "behaviors/EnemyModuleBehaviorComponent.h"
#include "behaviors/EnemySwirlTurretBehaviorComponent.h"
#include "behaviors/GunBotBehaviorComponent.h"
#include "behaviors/FireballBehaviorComponent.h"
#include "behaviors/EnergyOrbBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "behaviors/ScoreComponent.h"
#include "behaviors/TileLevelSwitchBehavior.h"
#include "behaviors/TimedDestructionComponent.h"
#include "behaviors/ActiveAssetTrackerComponent.h"
#include "behaviors/MainDoorBehaviorComponent.h"
#include "behaviors/PosClampComponent.h"
#include "behaviors/KeyBehaviorComponent.h"
#include "behaviors/HealthPackBehaviorComponent.h"
#include "behaviors/PickUpComponent.h"
#include "behaviors/DropOnDeathComponent.h"
#include "behaviors/ShieldBehaviorComponent.h"
#include "behaviors/BreakableBehaviorComponent.h"
#include "behaviors/RockBehaviorComponent.h"
#include "behaviors/BraiserBehaviorComponent.h"
#include "behaviors/GemSpawnerComponent.h"
#include "behaviors/WellBehaviorComponent.h"
// -- includes: ui
#include "ui/MenuAction.h"
#include "ui/FadeBehaviorComponent.h"
#include "ui/MenuComponent.h"
#include "ui/HoverComponent.h"
#include "ui/LogoScreenComponent.h"
#include "ui/CursorComponent.h"
#include "ui/DisplayBarComponent.h"
#include "ui/DisplayBarBackgroundComponent.h"
#include "ui/HeartComponent.h"
#include "ui/KeyDisplayComponent.h"
#include "ui/GemDisplayComponent.h"
#include "ui/GunGemUIComponent.h"
#include "ui/UIPopComponent.h"
#include "ui/UIPosLockComponent.h"
#include "ui/MenuServices.h"
// -- includes: editor
#include "editor/GSCreateLevel.h"
#include "editor/LevelEditorObjectSelectorBehavior.h"
#include "editor/MapEditorTileBehavior.h"
#include "editor/SelectorBehaviorComponent.h"
// -- includes: shell
#include "app/Pause.h"

namespace
{
// Runs before all other groups, with Component itself registered first.
void RegisterCoreTypes()
{
    RegisterComponent();
    RegisterTransformComponent();
}

// Property forms and the archetype file come right after the core types and ahead of the folders
// that hold the concrete components.
void RegisterSerializationTypes()
{
    RegisterPropertyForms();
    RegisterArchetypeFile();
}

// Holds registrations alone and sets no hook, so a new graphics type needs nothing more than its
// line here.
void RegisterGraphicsTypes()
{
    RegisterSpriteComponent();
    RegisterLightSourceComponent();
    RegisterAnimationComponent();
    RegisterAnimationManagerComponent();
    RegisterSimpleAnimationComponent();
    RegisterFixOmraThing();
}

// ColliderComponent is registered ahead of the box, circle and line colliders; keep a new collider
// shape below it.
void RegisterPhysicsTypes()
{
    RegisterPhysicsComponent();
    RegisterColliderComponent();
    RegisterBoxColliderComponent();
    RegisterCircleColliderComponent();
    RegisterLineColliderComponent();
    RegisterCollisionListComponent();
}

// A group of one, kept so that audio has its own place in the order between physics and particles.
void RegisterAudioTypes()
{
    RegisterSoundComponent();
}

// ParticleEffect comes first, then the emitters, then the single effects. The group ends by
// connecting the particle pools with the level code, which is more than registration: dropping
// those lines would leave the hooks unset by this start-up.
void RegisterParticleTypes()
{
    RegisterParticleEffect();
    RegisterEmitterComponent();
    RegisterObjectEmitterComponent();
    RegisterEmitterManagerComponent();
    RegisterFootstepControllerComponent();
    RegisterStartingVelocityEffect();
    RegisterAccelerationEffect();
    RegisterConeEffect();
    RegisterFireEffect();
    RegisterOffsetEffect();
    RegisterRandAngleEffect();
    RegisterRandomPositionEffect();
    RegisterRandomScale();
    RegisterRandUVEffect();
    RegisterRandomLifetimeEffect();
    RegisterSmokeTrailEffect();
    RegisterStubEffect();
    RegisterColorChangeEffect();
    RegisterScaleChangeEffect();
    RegisterGravityEffect();
    RegisterLightChangeEffect();
    RegisterLightRayEffect();
    // The level code reaches both emitters' particle objects through these.
    LevelServices::EmitterParticles = &ParticlePools::ObjectsOf;
    // Two pointers lead from the level code into ParticlePools. Both sides are included here, so
    // neither has to name the other for this link.
    LevelServices::SetParticlesOwnedByLevel = &ParticlePools::SetOwnedByLevel;
    // This hook points the other way: the particle pools call it to reach the level code's
    // ReplacePoolObjects.
    ParticlePools::PoolReplaced = &LevelServices::ReplacePoolObjects;
}

// PoolComponent, InventoryComponent, GunGemBehaviorComponent and PlayerBehaviorComponent are the
// types whose values the player travel code copies between levels. A value added to one of them
// does not travel by being registered here; it also has to be copied in SaveCarriedState and
// RestorePlayerState.
void RegisterBehaviorTypes()
{
    RegisterCameraBehaviorComponent();
    RegisterPoolComponent();
    RegisterInventoryComponent();
    RegisterScoreComponent();
    RegisterGunGemBehaviorComponent();
    RegisterPlayerBehaviorComponent();
    RegisterDodgeRollComponent();
    RegisterBulletBehaviorComponent();
    RegisterTimedDestructionComponent();
    RegisterTileLevelSwitchBehavior();
    RegisterEnemyBehaviorComponent();
    RegisterProjectileBehaviorComponent();
    RegisterEnemyDashBehaviorComponent();
    RegisterFollowComponent();
    RegisterEnemyModuleBehaviorComponent();
    RegisterEnemySwirlTurretBehaviorComponent();
    RegisterGunBotBehaviorComponent();
    RegisterFireballBehaviorComponent();
    RegisterEnergyOrbBehaviorComponent();
    RegisterActiveAssetTrackerComponent();
    RegisterMainDoorBehaviorComponent();
    RegisterPosClampComponent();
    RegisterKeyBehaviorComponent();
    RegisterHealthPackBehaviorComponent();
    RegisterPickUpComponent();
    RegisterDropOnDeathComponent();
    RegisterShieldBehaviorComponent();
    RegisterBreakableBehaviorComponent();
    RegisterRockBehaviorComponent();
    RegisterBraiserBehaviorComponent();
    RegisterGemSpawnerComponent();
    RegisterWellBehaviorComponent();
}

// Menu actions are registered ahead of the UI components. The last two lines give the menus their
// way to the pause code and to the level editor without the menus calling either by name.
void RegisterUiTypes()
{
    RegisterMenuActions();
    RegisterFadeBehaviorComponent();
    RegisterMenuComponent();
    RegisterHoverComponent();
    RegisterLogoScreenComponent();
    RegisterCursorComponent();
    RegisterDisplayBarComponent();
    RegisterDisplayBarBackgroundComponent();
    RegisterHeartComponent();
    RegisterKeyDisplayComponent();
    RegisterGemDisplayComponent();
    RegisterGunGemUIComponent();
    RegisterUIPopComponent();
    RegisterUIPosLockComponent();
    MenuServices::TogglePause = &TogglePause;
    // Each call creates a new editor state and keeps no pointer to it, so whoever calls the hook
    // receives the sole one. The cast makes the lambda return the base type GameState* instead of
    // GSCreateLevel*.
    MenuServices::MakeLevelEditor = [] { return static_cast<GameState*>(new GSCreateLevel()); };
}

// Registered in every run, not just when editing, because the editor can be opened from the
// running game through MenuServices::MakeLevelEditor.
void RegisterEditorTypes()
{
    RegisterLevelEditorObjectSelectorBehavior();
    RegisterMapEditorTileBehavior();
    RegisterSelectorBehaviorComponent();
}

// Runs last. RegisterPlayerTravel registers no type: it points CarryAcrossSwitch at the function
// that saves the player's state, so it has to run before the first level switch that should carry
// a player.
void RegisterLevelsAndShellTypes()
{
    RegisterLevelManager();
    RegisterPlayerTravel();
}
}

void RegisterAllTypes()
{
    // A plain flag without a lock, so the first call must have finished before another thread may
    // call this.
    static bool done = false;
    if (done)
        return;
    // Set before the work starts: a call made from within a registration returns at once, and
    // after an exception a later call does not begin again and register the first types twice.
    done = true;

    // Folder by folder, from the bottom layer up.
    RegisterCoreTypes();
    RegisterSerializationTypes();
    RegisterGraphicsTypes();
    RegisterPhysicsTypes();
    RegisterAudioTypes();
    // Fills the particle hooks as well, so they are set before the behaviors, UI, editor and level
    // groups run.
    RegisterParticleTypes();
    RegisterBehaviorTypes();
    RegisterUiTypes();
    RegisterEditorTypes();
    RegisterLevelsAndShellTypes();
}
