#pragma once
#include <string>

#include <glm/glm.hpp>

#include "core/Component.h"
#include "ui/LevelWatch.h"

class TransformComponent;

// The background of a display bar: follows the first world object of archetype "Locked Object"
// at "Offset". The object is looked up on the main thread, in Update: again every update until
// one is found, and anew whenever the current level changes.
class DisplayBarBackgroundComponent : public Component
{
public:
    static inline const std::string ClassName = "DisplayBarBackgroundComponent";
    explicit DisplayBarBackgroundComponent(GameObject* parent);
    DisplayBarBackgroundComponent(Component* prototype, GameObject* parent);
    ~DisplayBarBackgroundComponent() override = default;

    void Update(float dt) override;
    void AddDependencies() override;

    const std::string& GetLockedObject() const { return lockedName; }
    // Keeps the name; the object is looked up by the next update.
    void SetLockedObject(const std::string& value);
    glm::vec2 GetOffset() const { return offset; }
    void SetOffset(glm::vec2 value) { offset = value; }

    RTTR_ENABLE(Component)

private:
    std::string lockedName;
    TransformComponent* locked = nullptr;
    glm::vec2 offset{0.0f, 0.0f};
    LevelWatch level;
};

void RegisterDisplayBarBackgroundComponent();
