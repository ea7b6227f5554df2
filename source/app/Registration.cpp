#include "app/Registration.h"

#include "app/EffectPools.h"
#include "app/PlayerTravel.h"

#include <memory>

#include "core/Component.h"
#include "core/CoreServices.h"
#include "physics/PhysicsServices.h"
#include "particles/ParticleServices.h"
#include "behaviors/PooledEffects.h"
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
void RegisterCoreTypes()
{
    RegisterComponent();
    RegisterTransformComponent();
}

void RegisterSerializationTypes()
{
    RegisterPropertyForms();
}

void RegisterGraphicsTypes()
{
    RegisterSpriteComponent();
    RegisterLightSourceComponent();
    RegisterAnimationComponent();
    RegisterAnimationManagerComponent();
    RegisterSimpleAnimationComponent();
    RegisterFixOmraThing();
}

void RegisterPhysicsTypes()
{
    RegisterPhysicsComponent();
    RegisterColliderComponent();
    RegisterBoxColliderComponent();
    RegisterCircleColliderComponent();
    RegisterLineColliderComponent();
    RegisterCollisionListComponent();
}

void RegisterAudioTypes()
{
    RegisterSoundComponent();
}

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
}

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
}

void RegisterEditorTypes()
{
    RegisterLevelEditorObjectSelectorBehavior();
    RegisterMapEditorTileBehavior();
    RegisterSelectorBehaviorComponent();
}

void RegisterLevelsAndShellTypes()
{
    RegisterLevelManager();
}

class ShellPauseToggle : public PauseToggle
{
public:
    void TogglePause() override { ::TogglePause(); }
};

class EditorStateMaker : public LevelEditorMaker
{
public:
    GameState* MakeLevelEditor() override { return new GSCreateLevel(); }
};
}

void RegisterAllTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // Folder by folder, from the bottom layer up.
    RegisterCoreTypes();
    RegisterSerializationTypes();
    RegisterGraphicsTypes();
    RegisterPhysicsTypes();
    RegisterAudioTypes();
    RegisterParticleTypes();
    RegisterBehaviorTypes();
    RegisterUiTypes();
    RegisterEditorTypes();
    RegisterLevelsAndShellTypes();

    // Code that runs without an engine (tools, the tests) reads the process's own services.
    InstallServices(Services::Process());
}

void InstallServices(Services& services)
{
    services.Install<ArchetypeSource>(std::make_unique<ArchetypeFileSource>());
    services.Install<CollisionWorld>(std::make_unique<LevelCollisionWorld>());
    services.Install<PoolReplacement>(std::make_unique<LevelPoolReplacement>());
    services.Install<SwitchCarry>(std::make_unique<PlayerStateCarry>());
    services.Install<PooledObjects>(std::make_unique<EffectPoolMembers>());
    services.Install<PooledEffects>(std::make_unique<EffectPoolSource>());
    services.Install<PauseToggle>(std::make_unique<ShellPauseToggle>());
    services.Install<LevelEditorMaker>(std::make_unique<EditorStateMaker>());
}

std::vector<LayerServiceNeeds> ServiceNeedsByLayer()
{
    return {
        {"core", CoreServiceNeeds()},         {"physics", PhysicsServiceNeeds()},
        {"particles", ParticleServiceNeeds()}, {"levels", LevelServiceNeeds()},
        {"behaviors", BehaviorServiceNeeds()}, {"ui", MenuServiceNeeds()},
    };
}

std::vector<std::string> MissingServices(const Services& services)
{
    std::vector<std::string> missing;
    for (const LayerServiceNeeds& layer : ServiceNeedsByLayer())
    {
        for (const std::string& name : services.Missing(layer.needs))
            missing.push_back(layer.layer + ": " + name);
    }
    return missing;
}
