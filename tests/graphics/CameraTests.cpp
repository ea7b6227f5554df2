// The view matrix from "CameraMain" and the camera behaviour: play mode, free flight, shake.
#include <glm/gtc/matrix_transform.hpp>

#include "GraphicsTestSupport.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TransformComponent.h"
#include "graphics/Camera.h"
#include "behaviors/CameraBehaviorComponent.h"
#include "physics/PhysicsComponent.h"

#include <imgui.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace
{
// Stands in for the real keyboard: a key is down as long as the test keeps it in the list.
class HeldKeys : public KeyStateSource
{
public:
    std::vector<int> down;
    bool IsKeyDown(int key) override { return std::find(down.begin(), down.end(), key) != down.end(); }
    bool IsMouseDown(int) override { return false; }
    glm::dvec2 GetCursorPosition() override { return {0.0, 0.0}; }
};

// A "CameraMain" as its archetype makes it: transform, physics body, camera behaviour.
struct CameraObject
{
    GameObject* object;
    CameraBehaviorComponent* behaviour;
    TransformComponent* transform;
    PhysicsComponent* physics;

    CameraObject()
    {
        object = new GameObject("CameraMain", "", false);
        // Only the behaviour is added by hand. The transform and the body are looked up
        // afterwards, so they have to come with it; tests that need them assert that they are
        // there.
        behaviour = static_cast<CameraBehaviorComponent*>(
            object->AddComponent(CreateComponentByName("CameraBehaviorComponent", object)));
        transform = object->Get<TransformComponent>();
        physics = object->Get<PhysicsComponent>();
        object->BuildUpdateList();
        object->InitComponents();
        GameObjectFactory::AddObject(object);
    }
    ~CameraObject()
    {
        // The factory must drop the object before it is deleted. The free camera flag and the key
        // source are shared by the whole process and would otherwise carry over into the next
        // test.
        GameObjectFactory::RemoveObject(object);
        delete object;
        CameraBehaviorComponent::SetFreeCamera(false);
        SetKeyStateSource(nullptr);
    }
};
}

TEST(CameraView, FollowsTheLastCameraMain)
{
    // The matrix is global and may hold another test's view, so it is zeroed to show that Update
    // leaves it alone without a camera.
    ViewMatrix = glm::mat4(0.0f);
    Camera camera;
    camera.Update();
    EXPECT_EQ(Camera::GetViewMatrix(), glm::mat4(0.0f)) << "all zeros before any CameraMain";

    CameraObject first;
    CameraObject second;
    // Both objects have the same name; moving just the second shows which one is followed. The
    // view is the opposite shift, (-300, 200), which brings the camera's own position to the
    // origin.
    second.transform->SetTranslation({300.0f, -200.0f});
    camera.Update();
    glm::vec4 seen = Camera::GetViewMatrix() * glm::vec4(300.0f, -200.0f, 0.0f, 1.0f);
    EXPECT_NEAR(seen.x, 0.0f, 1e-4);
    EXPECT_NEAR(seen.y, 0.0f, 1e-4);
    EXPECT_EQ(Camera::GetViewMatrix(), glm::translate(glm::mat4(1.0f), glm::vec3(-300.0f, 200.0f, 0.0f)));
}

TEST(CameraBehaviour, PlayHoldsTheOriginFreeCameraFlies)
{
    Component* probe = CreateComponentByName("PhysicsComponent", nullptr);
    ASSERT_NE(probe, nullptr) << "physics registered";
    delete probe;
    CameraObject camera;
    ASSERT_TRUE(camera.behaviour && camera.transform && camera.physics);
    camera.transform->SetTranslation({40.0f, 40.0f});
    camera.object->Update(1.0f / 144.0f);
    EXPECT_EQ(camera.transform->GetTranslation(), glm::vec2(0.0f, 0.0f));

    camera.behaviour->SetMoveSpeed(200.0f);
    // A negative speed is ignored without an exception, and the 200 stays.
    camera.behaviour->SetMoveSpeed(-5.0f);
    EXPECT_FLOAT_EQ(camera.behaviour->GetMoveSpeed(), 200.0f);

    HeldKeys keys;
    SetKeyStateSource(&keys);
    CameraBehaviorComponent::SetFreeCamera(true);
    struct Case
    {
        std::vector<int> keys;
        glm::vec2 velocity;
    };
    // Each part of a diagonal, about 141.4, so that the total speed stays 200.
    const float d = 200.0f / std::sqrt(2.0f);
    // Of two opposite keys W beats S and D beats A. The empty row comes after a moving one, so the
    // behaviour has to set the velocity back to zero itself.
    const Case cases[] = {
        {{GLFW_KEY_W, GLFW_KEY_S}, {0.0f, 200.0f}},
        {{GLFW_KEY_A, GLFW_KEY_D}, {200.0f, 0.0f}},
        {{GLFW_KEY_S, GLFW_KEY_A}, {-d, -d}},
        {{}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        keys.down = c.keys;
        camera.behaviour->Update(0.0f);
        EXPECT_NEAR(camera.physics->GetVelocity().x, c.velocity.x, 1e-3);
        EXPECT_NEAR(camera.physics->GetVelocity().y, c.velocity.y, 1e-3);
    }
}

TEST(CameraBehaviour, ShakeRunsItsDurationAndOneUpdateMore)
{
    CameraObject camera;
    CameraBehaviorComponent::Shake(0.05f, 0.1f);
    int shaken = 0;
    // Twenty updates run well past the shake, so the later ones must sit exactly at the origin.
    for (int update = 0; update < 20; ++update)
    {
        camera.behaviour->Update(1.0f / 144.0f);
        glm::vec2 at = camera.transform->GetTranslation();
        EXPECT_LE(std::abs(at.x), 1.0f);
        EXPECT_LE(std::abs(at.y), 1.0f);
        if (at != glm::vec2(0.0f, 0.0f))
            ++shaken;
    }
    // At 144 updates per second 0.05 s is 7.2 steps, so the eighth update passes the duration, and
    // one more makes 9.
    EXPECT_EQ(shaken, 9);
    EXPECT_FALSE(CameraBehaviorComponent::ShakeActive);
}

TEST(CameraBehaviour, FreeCameraIgnoresLettersTypedIntoATextField)
{
    CameraObject camera;
    ASSERT_TRUE(camera.behaviour && camera.physics);
    camera.behaviour->SetMoveSpeed(200.0f);
    HeldKeys keys;
    SetKeyStateSource(&keys);
    CameraBehaviorComponent::SetFreeCamera(true);
    ImGuiContext* context = ImGui::CreateContext();
    keys.down = {GLFW_KEY_W, GLFW_KEY_D};
    // The same keys are held in both rounds. The second round proves that they do move the camera,
    // so the zero velocity of the first is due to the typing.
    for (bool typing : {true, false})
    {
        // What Dear ImGui reports while one of its text fields has the keyboard.
        ImGui::GetIO().WantTextInput = typing;
        camera.behaviour->Update(0.0f);
        EXPECT_EQ(camera.physics->GetVelocity() == glm::vec2(0.0f, 0.0f), typing) << "typing " << typing;
    }
    ImGui::DestroyContext(context);
}
