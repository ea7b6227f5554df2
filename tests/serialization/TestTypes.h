/*
 * Declares test components, menu actions and particle effects whose fields cover scalars, vectors,
 * enums, lists, maps and owned pointers. Most fields are public, so a test can set them directly,
 * save the object and compare what is read back. RTTR_ENABLE in each class lets rttr find the real
 * type behind a base pointer, which reading the properties of a Component* depends on.
 */
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "core/Component.h"
#include "particles/EmitterType.h"
#include "particles/ParticleEffect.h"
#include "physics/ColliderComponent.h"
#include "ui/MenuAction.h"

// Small reflected classes that carry one property of every form the files know, registered by
// the test binary only.

enum UnnamedKind
{
    // No names for these values are registered along with the test types, unlike what a named enum
    // would have.
    UnnamedA,
    UnnamedB
};

// One property of each form: "FormsTestComponent".
class FormsTestComponent : public Component
{
public:
    explicit FormsTestComponent(GameObject* parent);
    // Builds a copy from a prototype; builtDeferred stays false on this path.
    FormsTestComponent(Component* prototype, GameObject* parent);
    ~FormsTestComponent() override;

    const glm::vec2& GetOffset() const { return offset; }
    void SetOffset(const glm::vec2& value) { offset = value; }
    ColliderType GetKind() const { return kind; }
    void SetKind(ColliderType value) { kind = value; }

    // An untouched component holds "start", 0.5 and 7, which sets it apart from one filled with
    // empty or zero values.
    std::string text = "start";
    float speed = 0.5f;
    int count = 7;
    bool on = false;
    glm::vec2 offset{0.0f, 0.0f};
    glm::vec3 place{0.0f, 0.0f, 0.0f};
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<glm::vec4> colors;
    std::vector<glm::vec2> points;
    std::vector<float> floats;
    std::vector<int> ints;
    // vector<bool> hands out proxy objects instead of bool references, so generic element code
    // cannot treat it like the other lists.
    std::vector<bool> flags;
    std::vector<std::string> strings;
    // A list of pairs keeps its order and repeated names, whereas the map below sorts its keys and
    // holds each once.
    std::vector<std::pair<std::string, unsigned int>> chances;
    std::map<std::string, std::string> soundMap;
    // Owned: the destructor deletes each segment, so a pointer may be listed only once.
    std::vector<lineSegment*> segments;
    ColliderType kind = ColliderType::Box;
    EmitterType emitterType = EmitterType::Continuous;
    UnnamedKind unnamed = UnnamedA;
    // Whether the object was already marked deferred when this component was built.
    bool builtDeferred = false;

    RTTR_ENABLE(Component)
};

// A button with two action slots it owns: "TestButtonComponent".
class TestButtonComponent : public Component
{
public:
    explicit TestButtonComponent(GameObject* parent);
    ~TestButtonComponent() override;

    MenuAction* GetLeft() const { return left; }
    // Takes ownership of the action and deletes the one it replaces.
    void SetLeft(MenuAction* action);
    MenuAction* GetRight() const { return right; }
    void SetRight(MenuAction* action);

    glm::vec2 halfSize{10.0f, 10.0f};
    MenuAction* left = nullptr;
    MenuAction* right = nullptr;

    RTTR_ENABLE(Component)
};

struct TestQuitAction : MenuAction
{
    TestQuitAction() : MenuAction("TestQuitAction") {}
    RTTR_ENABLE(MenuAction)
};

struct TestOptionsAction : MenuAction
{
    TestOptionsAction() : MenuAction("TestOptionsAction") {}
    RTTR_ENABLE(MenuAction)
};

// Files effects the way the game's emitter does, through the reflected method "AddEffect":
// "TestEmitterComponent".
class TestEmitterComponent : public Component
{
public:
    explicit TestEmitterComponent(GameObject* parent);
    ~TestEmitterComponent() override;

    // Returns the effect of that name, creating it on first use; throws std::runtime_error when it
    // cannot be created.
    ParticleEffect* AddEffect(const std::string& name);

    EmitterType emitterType = EmitterType::Continuous;
    std::vector<ParticleEffect*> onEmitEffects;
    std::vector<ParticleEffect*> updateEffects;

    RTTR_ENABLE(Component)
};

struct TestGravityEffect : ParticleEffect
{
    // Needs no arguments, because AddEffect creates effects by name alone. The name given to the
    // base equals the registered one.
    TestGravityEffect() : ParticleEffect(nullptr, "TestGravityEffect", true) {}
    float gravity = 0.0f;
    glm::vec2 direction{0.0f, -1.0f};
    RTTR_ENABLE(ParticleEffect)
};

struct TestColorEffect : ParticleEffect
{
    TestColorEffect() : ParticleEffect(nullptr, "TestColorEffect", false) {}
    std::vector<glm::vec4> colors;
    int steps = 0;
    RTTR_ENABLE(ParticleEffect)
};

// Needs a transform: "TestFollowerComponent".
class TestFollowerComponent : public Component
{
public:
    explicit TestFollowerComponent(GameObject* parent);
    void AddDependencies() override { AddDependency("TransformComponent"); }

    float speed = 1.0f;

    RTTR_ENABLE(Component)
};

void RegisterSerializationTestTypes();
