/*
 * Checks that a follower keeps its distance from a named target, and that a boss module moves by
 * itself once it has no target name. The fixture makes each module and names its target; the tests
 * then update either the follow component or the module component by hand, so the two do not mix.
 * The follower finds its target by name during an update, which lets the target appear later or
 * vanish. The last test goes through the reflected property instead of a setter.
 */
#include <cmath>

#include "EnemyTestSupport.h"
#include "behaviors/EnemyModuleBehaviorComponent.h"
#include "behaviors/FollowComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "physics/PhysicsComponent.h"

namespace
{
FollowComponent* FollowOf(GameObject* object)
{
    return object->Get<FollowComponent>("FollowComponent");
}

EnemyModuleBehaviorComponent* ModuleOf(GameObject* object)
{
    return object->Get<EnemyModuleBehaviorComponent>("EnemyModuleBehaviorComponent");
}
}

class FollowAndModuleTest : public EnemyTest
{
protected:
    // An empty follow name gives a module that is attached to nothing.
    GameObject* Module(glm::vec2 at, const std::string& follow)
    {
        GameObject* module = MakeAt("Boss_Module", at);
        FollowOf(module)->SetFollowObjectName(follow);
        return module;
    }
};

TEST_F(FollowAndModuleTest, TheFollowerStopsShortOfTheGoal)
{
    // The goal is the boss at (100, 0) plus the point offset (0, 50), so (100, 50). From (100, 0)
    // with offset 20 the follower stops at y = 30. From (100, 45), only 5 away, it is moved back
    // out to 30. Starting right on the goal there is no direction to back off in, so it stays.
    struct Case
    {
        glm::vec2 start;
        float offset;
        glm::vec2 expected;
    } cases[] = {
        {{0.0f, 0.0f}, 0.0f, {100.0f, 50.0f}},
        {{100.0f, 0.0f}, 20.0f, {100.0f, 30.0f}},
        {{100.0f, 50.0f}, 20.0f, {100.0f, 50.0f}},
        {{100.0f, 45.0f}, 20.0f, {100.0f, 30.0f}},
    };
    GameObject* boss = Target("Boss", {100.0f, 0.0f});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start.x << ", " << c.start.y << " offset " << c.offset);
        GameObject* module = Module(c.start, "Boss");
        FollowOf(module)->SetFollowOffset(c.offset);
        FollowOf(module)->SetFollowPointOffset({0.0f, 50.0f});
        // A step of zero time still brings it all the way: the follower is placed and does not
        // travel at a speed.
        FollowOf(module)->Update(0.0f);
        EXPECT_NEAR(PositionOf(module).x, c.expected.x, 1e-4f);
        EXPECT_NEAR(PositionOf(module).y, c.expected.y, 1e-4f);
        module->SetActive(false);
    }
    (void)boss;
}

TEST_F(FollowAndModuleTest, AMissingTargetIsAwaitedAndADestroyedOneLetsGo)
{
    GameObject* module = Module({0.0f, 0.0f}, "Boss");
    FollowOf(module)->SetFollowPointOffset({0.0f, 0.0f});
    // No Boss exists yet. The module stays put and keeps the name, so the first update after the
    // boss appears finds it.
    FollowOf(module)->Update(0.0f);
    EXPECT_EQ(PositionOf(module), glm::vec2(0.0f));
    GameObject* boss = Target("Boss", {40.0f, 0.0f});
    FollowOf(module)->Update(0.0f);
    EXPECT_EQ(PositionOf(module), glm::vec2(40.0f, 0.0f));
    // Renaming keeps the first target.
    FollowOf(module)->SetFollowObjectName("Other");
    // The boss moves after the renaming, so reaching x = 60 shows that the module still follows it
    // and not the new name.
    TransformOf(boss)->SetTranslation({60.0f, 0.0f});
    FollowOf(module)->Update(0.0f);
    EXPECT_EQ(PositionOf(module), glm::vec2(60.0f, 0.0f));
    GameObjectFactory::DestroyObject(boss);
    // The flush carries out the queued delete, so the next update meets a target that is really
    // gone. It then clears the name and leaves the module where it was.
    GameObjectFactory::FlushDeferredDeletes();
    FollowOf(module)->Update(0.0f);
    EXPECT_EQ(FollowOf(module)->GetFollowObjectName(), "");
    EXPECT_EQ(PositionOf(module), glm::vec2(60.0f, 0.0f));
}

TEST_F(FollowAndModuleTest, AnAttachedModuleKeepsStillADetachedOneMovesOnItsOwn)
{
    Target("Boss", {0.0f, 0.0f});
    GameObject* module = Module({0.0f, 0.0f}, "Boss");
    EnemyModuleBehaviorComponent* behaviour = ModuleOf(module);
    PhysicsComponent* physics = module->Get<PhysicsComponent>("PhysicsComponent");
    behaviour->SetMoveSpeed(100.0f);
    physics->SetVelocity({3.0f, 4.0f});
    const float timer = behaviour->moduleTimer;
    behaviour->Update(0.1f);
    EXPECT_EQ(physics->GetVelocity(), glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(behaviour->moduleTimer, timer);
    // Clearing the name detaches the module; from here its own update sets the velocity.
    FollowOf(module)->SetFollowObjectName("");
    const glm::vec2 kept = behaviour->keptScale;
    // Five seconds at 60 frames a second. In state 1 the module goes at 20, a fifth of its move
    // speed of 100, and in any other state at the full 100.
    for (int i = 0; i < 300; ++i)
    {
        // The scale is spoiled before each update, so the check below passes only if that update
        // puts the kept scale back.
        TransformOf(module)->SetScale({5.0f, 5.0f});
        behaviour->Update(1.0f / 60.0f);
        const float speed = glm::length(physics->GetVelocity());
        if (behaviour->moduleState == 1)
            EXPECT_NEAR(speed, 20.0f, 1e-3f);
        else
            EXPECT_NEAR(speed, 100.0f, 1e-3f);
        EXPECT_EQ(TransformOf(module)->GetScale(), kept);
    }
}

TEST_F(FollowAndModuleTest, MaxRotationChangeIsDegreesOutsideRadiansInside)
{
    GameObject* module = Module({0.0f, 0.0f}, "");
    rttr::property property = rttr::type::get<EnemyModuleBehaviorComponent>().get_property("Max Rotation Change");
    rttr::instance self = *ModuleOf(module);
    // The property takes 90 degrees and the field holds 1.5708 radians; reading the property turns
    // it back into 90.
    property.set_value(self, 90.0f);
    EXPECT_NEAR(ModuleOf(module)->maxRotationChange, 1.5708f, 1e-4f);
    EXPECT_NEAR(property.get_value(self).get_value<float>(), 90.0f, 1e-3f);
}
