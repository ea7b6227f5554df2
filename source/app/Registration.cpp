#include "app/Registration.h"

#include "core/Component.h"
#include "core/TransformComponent.h"
// -- includes: serialization
#include "serialization/PropertyValue.h"
// -- includes: graphics
#include "graphics/AnimationComponent.h"
#include "graphics/AnimationManagerComponent.h"
#include "behaviors/CameraBehaviorComponent.h"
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
// -- includes: behaviors
#include "behaviors/GunGemBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "behaviors/TileLevelSwitchBehavior.h"
// -- includes: ui
#include "ui/MenuAction.h"
#include "ui/FadeBehaviorComponent.h"
// -- includes: editor

void RegisterAllTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // Engine core
    RegisterComponent();
    RegisterTransformComponent();
    // -- calls: serialization
    RegisterPropertyForms();
    // -- calls: graphics
    RegisterSpriteComponent();
    RegisterCameraBehaviorComponent();
    RegisterLightSourceComponent();
    RegisterAnimationComponent();
    RegisterAnimationManagerComponent();
    RegisterSimpleAnimationComponent();
    RegisterFixOmraThing();
    // -- calls: physics
    RegisterPhysicsComponent();
    RegisterColliderComponent();
    RegisterBoxColliderComponent();
    RegisterCircleColliderComponent();
    RegisterLineColliderComponent();
    RegisterCollisionListComponent();
    // -- calls: audio
    RegisterSoundComponent();
    // -- calls: particles
    RegisterParticleEffect();
    // -- calls: behaviors
    RegisterPoolComponent();
    RegisterInventoryComponent();
    RegisterGunGemBehaviorComponent();
    RegisterPlayerBehaviorComponent();
    RegisterTileLevelSwitchBehavior();
    // -- calls: ui
    RegisterMenuActions();
    RegisterFadeBehaviorComponent();
    // -- calls: editor
}
