#pragma once
#include <string>

#include <glm/glm.hpp>

#include "core/Component.h"
#include "ui/LevelWatch.h"

class PoolComponent;

// A bar whose width follows how full a named pool of an object of the current level is. It sits
// on its background object ("Background", in the current level) at "Offset" and is "Size" times
// the background's scale; with "Disappear On Death?" an empty pool removes bar and background.
// It waits, silently, until the pool and the background are there.
class DisplayBarComponent : public Component
{
public:
    static inline const std::string ClassName = "DisplayBarComponent";
    explicit DisplayBarComponent(GameObject* parent);
    DisplayBarComponent(Component* prototype, GameObject* parent);
    ~DisplayBarComponent() override = default;

    void Update(float dt) override;
    void AddDependencies() override;

    glm::vec2 GetSize() const { return size; }
    void SetSize(glm::vec2 value) { size = value; }
    glm::vec2 GetOffset() const { return offset; }
    void SetOffset(glm::vec2 value) { offset = value; }
    const std::string& GetObject() const { return objectName; }
    void SetObject(const std::string& value) { objectName = value; }
    const std::string& GetPoolName() const { return poolName; }
    void SetPoolName(const std::string& value) { poolName = value; }
    const std::string& GetBackground() const { return backgroundName; }
    void SetBackground(const std::string& value) { backgroundName = value; }
    bool GetDisappearOnDeath() const { return disappearOnDeath; }
    void SetDisappearOnDeath(bool value) { disappearOnDeath = value; }

    RTTR_ENABLE(Component)

private:
    std::string poolName;
    std::string objectName;
    std::string backgroundName;
    GameObject* background = nullptr;
    PoolComponent* pool = nullptr;
    bool disappearOnDeath = false;
    glm::vec2 size{0.0f, 0.0f};
    glm::vec2 offset{0.0f, 0.0f};
    LevelWatch level;
};

void RegisterDisplayBarComponent();
