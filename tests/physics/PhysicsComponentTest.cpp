/*
 * Checks how a body advances in one Update, what a clone takes over, which property names
 * reflection offers, and when debug shapes exist. A step changes velocity first and then moves the
 * transform by the new velocity, while a step that is too long is dropped whole. The debug test
 * needs an OpenGL context and switches the global DebugDrawOn, which it has to put back.
 */
#include <gtest/gtest.h>

#include "PhysicsFixtures.h"

namespace
{
struct StepCase
{
    const char* what;
    float dt;
    glm::vec2 acceleration;
    glm::vec2 velocity;
    float rotVelocity;
    int isStatic;
    glm::vec2 expectedPosition;  // from (10, 20)
    glm::vec2 expectedVelocity;
    float expectedRotation;
};

class PhysicsStep : public testing::TestWithParam<StepCase>
{
};

TEST_P(PhysicsStep, IntegratesVelocityBeforeMoving)
{
    const StepCase& c = GetParam();
    Scene scene;
    GameObject* o = scene.Object("Body", {10.0f, 20.0f});
    auto* body = scene.Add<PhysicsComponent>(o);
    body->SetAcceleration(c.acceleration);
    body->SetVelocity(c.velocity);
    body->SetRotVelocity(c.rotVelocity);
    body->SetStatic(c.isStatic);

    body->Update(c.dt);

    TransformComponent* t = Scene::Transform(o);
    EXPECT_FLOAT_EQ(t->GetTranslation().x, c.expectedPosition.x);
    EXPECT_FLOAT_EQ(t->GetTranslation().y, c.expectedPosition.y);
    EXPECT_FLOAT_EQ(body->GetVelocity().x, c.expectedVelocity.x);
    EXPECT_FLOAT_EQ(body->GetVelocity().y, c.expectedVelocity.y);
    EXPECT_FLOAT_EQ(t->GetRotation(), c.expectedRotation);
    // The position before the step is remembered, also when the step is dropped.
    EXPECT_EQ(body->GetPreviousPosition(), glm::vec2(10.0f, 20.0f));
}

// For "gravity", the velocity becomes -100 * 0.1 = -10 and then y becomes 20 - 10 * 0.1 = 19;
// moving first would leave y at 20. A step of 0.1 is the longest one taken. Above it velocity and
// rotation stay as they were too, so no acceleration is saved up for the next frame. Static does
// not stop a body's own velocity: 10 + 50 * 0.05 = 12.5.
INSTANTIATE_TEST_SUITE_P(
    Steps, PhysicsStep,
    testing::Values(
        StepCase{"gravity", 0.1f, {0, -100}, {0, 0}, 0, 0, {10, 19}, {0, -10}, 0},
        StepCase{"exactly the limit", 0.1f, {0, 0}, {50, 0}, 1, 0, {15, 20}, {50, 0}, 0.1f},
        StepCase{"too long a frame", 0.25f, {0, -100}, {50, 0}, 1, 0, {10, 20}, {50, 0}, 0},
        StepCase{"just above the limit", 0.1000001f, {0, 0}, {50, 0}, 0, 0, {10, 20}, {50, 0}, 0},
        StepCase{"zero step", 0.0f, {5, 5}, {50, 0}, 1, 0, {10, 20}, {50, 0}, 0},
        StepCase{"static still moves", 0.05f, {0, 0}, {50, 0}, 0, 1, {12.5f, 20}, {50, 0}, 0}),
    CaseName());

TEST(PhysicsComponent, FixedStepsAddUp)
{
    Scene scene;
    GameObject* o = scene.Object("Body", {0.0f, 0.0f});
    auto* body = scene.Add<PhysicsComponent>(o);
    body->SetVelocity({60.0f, 0.0f});
    // One step of a whole second would be dropped as too long, so the second is split in 60. Each
    // moves the body by about 1, and the tolerance covers the rounding that adds up.
    for (int i = 0; i < 60; ++i)
        body->Update(1.0f / 60.0f);
    EXPECT_NEAR(Scene::Transform(o)->GetTranslation().x, 60.0f, 1e-3f);
}

TEST(PhysicsComponent, CloneCopiesBodyAndRequiresTransform)
{
    Scene scene;
    GameObject* o = scene.Object("Body", {1.0f, 2.0f});
    auto* body = scene.Add<PhysicsComponent>(o);
    body->SetVelocity({3.0f, 4.0f});
    body->SetAcceleration({5.0f, 6.0f});
    body->SetRotVelocity(0.5f);
    body->SetStatic(1);
    // A step of zero length moves nothing but stores (1, 2) as the previous position, which the
    // clone is then checked for.
    body->Update(0.0f);

    // The clone is not registered with the scene, so the test has to own it.
    std::unique_ptr<GameObject> copy(GameObject::CloneSameName(o));
    auto* cloned = Scene::Physics(copy.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, body);
    EXPECT_EQ(cloned->GetVelocity(), glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(cloned->GetAcceleration(), glm::vec2(5.0f, 6.0f));
    EXPECT_EQ(cloned->GetRotVelocity(), 0.5f);
    EXPECT_EQ(cloned->GetStatic(), 1);
    EXPECT_EQ(cloned->GetPreviousPosition(), glm::vec2(1.0f, 2.0f));

    // A body added to a bare object brings its transform along.
    GameObject* bare = new GameObject("Bare", "", false);
    std::unique_ptr<GameObject> hold(bare);
    bare->AddComponent(CreateComponentByName("PhysicsComponent", bare));
    EXPECT_NE(bare->GetComponent("TransformComponent"), nullptr);
}

TEST(PhysicsComponent, ReflectedUnderFileKeys)
{
    rttr::type t = rttr::type::get_by_name("PhysicsComponent");
    ASSERT_TRUE(t.is_valid());
    for (const char* key : {"acceleration", "velocity", "rotVelocity", "static"})
        EXPECT_TRUE(t.get_property(key).is_valid()) << key;

    Scene scene;
    GameObject* o = scene.Object("Body", {0.0f, 0.0f});
    auto* body = scene.Add<PhysicsComponent>(o);
    // set_value returns false when the value does not fit the property's type, so this also holds
    // the types: a glm::vec2 for velocity and an int for static.
    EXPECT_TRUE(t.get_property("velocity").set_value(*body, glm::vec2(7.0f, 8.0f)));
    EXPECT_TRUE(t.get_property("static").set_value(*body, 1));
    EXPECT_EQ(body->GetVelocity(), glm::vec2(7.0f, 8.0f));
    EXPECT_EQ(body->GetStatic(), 1);
}
}

#include <algorithm>

#include "graphics/DebugCircle.h"
#include "graphics/DebugDraw.h"
#include "graphics/DebugLines.h"
#include "support/GLTestContext.h"

namespace
{
TEST(DebugShapes, ShownOnlyWhileDebugDrawingIsOn)
{
    if (!GLTestContext::Get())
        GTEST_SKIP() << "no OpenGL context (run under xvfb-run)";
    Scene scene;
    CircleColliderComponent* circle = scene.Circle("Ball", {10, 20}, 5.0f);
    LineColliderComponent* wall = scene.Line("Wall", {0, 0}, {lineSegment{0, 0, 10, 0}, lineSegment{0, 0, 0, 10}});
    PhysicsComponent* body = Scene::Physics(circle->GetParent());
    body->SetVelocity({3, 4});

    DebugDrawOn = false;
    body->Update(0.0f);
    circle->Update(0.0f);
    wall->Update(0.0f);
    EXPECT_EQ(body->velocityLines, nullptr);
    EXPECT_EQ(circle->outline, nullptr);
    EXPECT_EQ(wall->segmentLines, nullptr);

    DebugDrawOn = true;
    body->Update(0.0f);
    circle->Update(0.0f);
    wall->Update(0.0f);
    // Switched off before the first ASSERT below, since a failing ASSERT leaves the test at once
    // and would keep drawing on for later tests.
    DebugDrawOn = false;
    ASSERT_NE(body->velocityLines, nullptr);
    EXPECT_EQ(body->velocityLines->GetCount(), 6);  // one segment: position to position + velocity
    // Points are stored as x, y, z, so index 3 and 4 are x and y of the far end: 10 + 3 and 20 +
    // 4.
    EXPECT_EQ(body->velocityLines->points[3], 13.0f);
    EXPECT_EQ(body->velocityLines->points[4], 24.0f);
    ASSERT_NE(circle->outline, nullptr);
    ASSERT_NE(wall->segmentLines, nullptr);
    // Two segments with two ends of three floats.
    EXPECT_EQ(wall->segmentLines->GetCount(), 12);
    EXPECT_NE(std::find(DebugCircleList.begin(), DebugCircleList.end(), circle->outline.get()), DebugCircleList.end());

    // Leaving with their component.
    DebugLines* lines = body->velocityLines.get();
    circle->GetParent()->RemoveComponent("PhysicsComponent");
    GameObjectFactory::FlushDeferredDeletes();
    EXPECT_EQ(std::find(DebugLineList.begin(), DebugLineList.end(), lines), DebugLineList.end());
}
}
