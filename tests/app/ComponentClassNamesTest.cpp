/*
 * Checks that component classes are reflected, created and self-named under one and the same
 * string. A hand-written table pairs each class's RTTR type with its ClassName, and two tests use
 * it in opposite directions: one walks the table and builds each class by name, the other walks
 * RTTR's classes derived from Component and looks for them in the table. Together they catch both
 * a wrong name and a class left out. The reflection data must be registered before the tests run.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <rttr/type>

#include "core/Component.h"
#include "core/GameObject.h"

#include "audio/SoundComponent.h"
#include "behaviors/ActiveAssetTrackerComponent.h"
#include "behaviors/BraiserBehaviorComponent.h"
#include "behaviors/BreakableBehaviorComponent.h"
#include "behaviors/BulletBehaviorComponent.h"
#include "behaviors/CameraBehaviorComponent.h"
#include "behaviors/DodgeRollComponent.h"
#include "behaviors/DropOnDeathComponent.h"
#include "behaviors/EnemyBehaviorComponent.h"
#include "behaviors/EnemyDashBehaviorComponent.h"
#include "behaviors/EnemyModuleBehaviorComponent.h"
#include "behaviors/EnemySwirlTurretBehaviorComponent.h"
#include "behaviors/EnergyOrbBehaviorComponent.h"
#include "behaviors/FireballBehaviorComponent.h"
#include "behaviors/FollowComponent.h"
#include "behaviors/GemSpawnerComponent.h"
#include "behaviors/GunBotBehaviorComponent.h"
#include "behaviors/GunGemBehaviorComponent.h"
#include "behaviors/HealthPackBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/KeyBehaviorComponent.h"
#include "behaviors/MainDoorBehaviorComponent.h"
#include "behaviors/PickUpComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "behaviors/PosClampComponent.h"
#include "behaviors/ProjectileBehaviorComponent.h"
#include "behaviors/RockBehaviorComponent.h"
#include "behaviors/ScoreComponent.h"
#include "behaviors/ShieldBehaviorComponent.h"
#include "behaviors/TileLevelSwitchBehavior.h"
#include "behaviors/TimedDestructionComponent.h"
#include "behaviors/WellBehaviorComponent.h"
#include "core/TransformComponent.h"
#include "editor/LevelEditorObjectSelectorBehavior.h"
#include "editor/MapEditorTileBehavior.h"
#include "editor/SelectorBehaviorComponent.h"
#include "graphics/AnimationComponent.h"
#include "graphics/AnimationManagerComponent.h"
#include "graphics/FixOmraThing.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/SimpleAnimationComponent.h"
#include "graphics/SpriteComponent.h"
#include "particles/EmitterComponent.h"
#include "particles/EmitterManagerComponent.h"
#include "particles/FootstepControllerComponent.h"
#include "particles/ObjectEmitterComponent.h"
#include "physics/BoxColliderComponent.h"
#include "physics/CircleColliderComponent.h"
#include "physics/CollisionListComponent.h"
#include "physics/LineColliderComponent.h"
#include "physics/PhysicsComponent.h"
#include "ui/CursorComponent.h"
#include "ui/DisplayBarBackgroundComponent.h"
#include "ui/DisplayBarComponent.h"
#include "ui/FadeBehaviorComponent.h"
#include "ui/GemDisplayComponent.h"
#include "ui/GunGemUIComponent.h"
#include "ui/HeartComponent.h"
#include "ui/HoverComponent.h"
#include "ui/KeyDisplayComponent.h"
#include "ui/LogoScreenComponent.h"
#include "ui/MenuComponent.h"
#include "ui/UIPopComponent.h"
#include "ui/UIPosLockComponent.h"

namespace
{
// A component class and the name it gives itself (T::ClassName): the name it must be reflected,
// and so stored in levels and archetypes, under.
struct NamedClass
{
    rttr::type type;
    // A reference to the class's static string, which outlives the table's use in the tests;
    // nothing is copied.
    const std::string& className;
};

// Takes both halves of the entry from the same T, so a type cannot be paired with another class's
// name by a slip in the table.
template <class T> NamedClass Of()
{
    return {rttr::type::get<T>(), T::ClassName};
}

// Every component class the game registers. A class that lacks its own ClassName inherits none
// from Component and does not compile here; one that inherits a base's name fails below.
const std::vector<NamedClass>& ComponentClasses()
{
    // Built on the first call and shared by both tests. A new component class needs its header
    // included above and a line here; if it is registered but not listed, the second test names
    // it.
    static const std::vector<NamedClass> classes = {
        Of<SoundComponent>(),
        Of<ActiveAssetTrackerComponent>(),
        Of<BraiserBehaviorComponent>(),
        Of<BreakableBehaviorComponent>(),
        Of<BulletBehaviorComponent>(),
        Of<CameraBehaviorComponent>(),
        Of<DodgeRollComponent>(),
        Of<DropOnDeathComponent>(),
        Of<EnemyBehaviorComponent>(),
        Of<EnemyDashBehaviorComponent>(),
        Of<EnemyModuleBehaviorComponent>(),
        Of<EnemySwirlTurretBehaviorComponent>(),
        Of<EnergyOrbBehaviorComponent>(),
        Of<FireballBehaviorComponent>(),
        Of<FollowComponent>(),
        Of<GemSpawnerComponent>(),
        Of<GunBotBehaviorComponent>(),
        Of<GunGemBehaviorComponent>(),
        Of<HealthPackBehaviorComponent>(),
        Of<InventoryComponent>(),
        Of<KeyBehaviorComponent>(),
        Of<MainDoorBehaviorComponent>(),
        Of<PickUpComponent>(),
        Of<PlayerBehaviorComponent>(),
        Of<PoolComponent>(),
        Of<PosClampComponent>(),
        Of<ProjectileBehaviorComponent>(),
        Of<RockBehaviorComponent>(),
        Of<ScoreComponent>(),
        Of<ShieldBehaviorComponent>(),
        Of<TileLevelSwitchBehavior>(),
        Of<TimedDestructionComponent>(),
        Of<WellBehaviorComponent>(),
        Of<TransformComponent>(),
        Of<LevelEditorObjectSelectorBehavior>(),
        Of<MapEditorTileBehavior>(),
        Of<SelectorBehaviorComponent>(),
        Of<AnimationComponent>(),
        Of<AnimationManagerComponent>(),
        Of<FixOmraThing>(),
        Of<LightSourceComponent>(),
        Of<SimpleAnimationComponent>(),
        Of<SpriteComponent>(),
        Of<EmitterComponent>(),
        Of<EmitterManagerComponent>(),
        Of<FootstepControllerComponent>(),
        Of<ObjectEmitterComponent>(),
        Of<BoxColliderComponent>(),
        Of<CircleColliderComponent>(),
        Of<CollisionListComponent>(),
        Of<LineColliderComponent>(),
        Of<PhysicsComponent>(),
        Of<CursorComponent>(),
        Of<DisplayBarBackgroundComponent>(),
        Of<DisplayBarComponent>(),
        Of<FadeBehaviorComponent>(),
        Of<GemDisplayComponent>(),
        Of<GunGemUIComponent>(),
        Of<HeartComponent>(),
        Of<HoverComponent>(),
        Of<KeyDisplayComponent>(),
        Of<LogoScreenComponent>(),
        Of<MenuComponent>(),
        Of<UIPopComponent>(),
        Of<UIPosLockComponent>(),
    };
    return classes;
}
}

TEST(ComponentClassNames, EveryClassIsReflectedAndBuiltUnderItsOwnName)
{
    // Failures are collected instead of asserted one by one, so a single run reports all the wrong
    // classes.
    std::vector<std::string> failures;
    for (const NamedClass& named : ComponentClasses())
    {
        // The name RTTR knows the class by. It is used for the creation below as well, so a class
        // with a wrong name is still built and its own name checked too.
        const std::string reflected = named.type.get_name().to_string();
        if (reflected != named.className)
            failures.push_back(named.className + " is reflected as " + reflected);
        // A new owner for each class, so no component meets what an earlier one left behind.
        // Deferred mode has to be set before the component is made, since a constructor may
        // already ask for graphics work.
        GameObject owner("Owner", "", false);
        owner.SetDeferred(true);  // graphics work is queued, so no GL context is needed
        Component* made = CreateComponentByName(reflected, &owner);
        // A class that cannot be created is recorded and the loop goes on. The name check sits in
        // the else branch because it needs a live component.
        if (!made)
            failures.push_back(named.className + " cannot be made under " + reflected);
        else if (made->GetComponentName() != named.className)
            failures.push_back(named.className + " names itself " + made->GetComponentName());
        // The component was never added to the owner, so it is deleted here, while the owner it
        // was built with still exists. Deleting null after a failed creation does nothing.
        delete made;
    }
    // The list is printed with the failure, so the message names each class and the string that
    // did not match.
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

TEST(ComponentClassNames, EveryReflectedComponentClassIsInTheTable)
{
    // Keyed by type and not by name, so a class with a wrong name still counts as listed and is
    // left to the first test.
    std::set<rttr::type> listed;
    for (const NamedClass& named : ComponentClasses())
        listed.insert(named.type);
    std::vector<std::string> missing;
    // RTTR also returns indirectly derived classes, so those below an intermediate base such as
    // BehaviorComponent are checked as well.
    for (const rttr::type& type : rttr::type::get<Component>().get_derived_classes())
    {
        // Abstract bases (BehaviorComponent, ColliderComponent) register no parent constructor.
        if (!type.get_constructor({rttr::type::get<GameObject*>()}).is_valid())
            continue;
        // Reached only by types that can be built from a GameObject pointer, the same form of
        // constructor the components register for creation by name.
        if (listed.count(type) == 0)
            missing.push_back(type.get_name().to_string());
    }
    EXPECT_TRUE(missing.empty()) << "component classes without a ClassName in the table: "
                                 << ::testing::PrintToString(missing);
}
