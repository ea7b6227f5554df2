#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/Component.h"

// A brazier: makes its fire objects hidden and shows them at their offsets once lit, from the
// start ("Start On") or by an object whose archetype name is "Fire Bullet". It never goes out.
class BraiserBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "BraiserBehaviorComponent";
    explicit BraiserBehaviorComponent(GameObject* parent);
    BraiserBehaviorComponent(Component* prototype, GameObject* parent);
    ~BraiserBehaviorComponent() override = default;

    void Update(float dt) override;
    void ShowEditor() override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override;

    // When the level becomes current again: a brazier neither lit nor shown hides its fires.
    void Reset();
    // A level that is entered again resets its braziers.
    void OnLevelEntered() override { Reset(); }

    std::string GetFireBullet() const { return fireBullet; }
    void SetFireBullet(std::string value) { fireBullet = std::move(value); }
    bool GetStartOn() const { return lit; }
    void SetStartOn(bool value) { lit = value; }
    int GetFireObjectCount() const { return fireObjectCount; }
    void SetFireObjectCount(int value) { fireObjectCount = value < 1 ? 1 : value; }
    std::vector<std::string> GetFireObjects() const { return fireObjects; }
    void SetFireObjects(std::vector<std::string> value) { fireObjects = std::move(value); }
    std::vector<glm::vec2> GetOffsets() const { return offsets; }
    void SetOffsets(std::vector<glm::vec2> value) { offsets = std::move(value); }
    bool IsShown() const { return shown; }
    const std::vector<GameObject*>& GetFires() const { return fires; }

    std::string fireBullet;
    bool lit = false;
    bool shown = false;
    int fireObjectCount = 1;
    std::vector<std::string> fireObjects;
    std::vector<glm::vec2> offsets;
    std::vector<GameObject*> fires;
    bool created = false;

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterBraiserBehaviorComponent();
