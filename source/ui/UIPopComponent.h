#pragma once
#include <string>
#include <glm/glm.hpp>

#include "core/Component.h"

class TransformComponent;

// A short scale bounce of a HUD object: from "Base Scale" up to "Pop Scale" and back over "Pop
// Duration" seconds. The value displays start one whenever what they show changes.
class UIPopComponent : public Component
{
public:
    static inline const std::string ClassName = "UIPopComponent";
    explicit UIPopComponent(GameObject* parent);
    UIPopComponent(Component* prototype, GameObject* parent);
    ~UIPopComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;

    // Starts a pop (again from its beginning when one runs); the scale changes at the next update.
    void TriggerPop();
    bool IsPopping() const { return popping; }

    glm::vec2 GetBaseScale() const { return baseScale; }
    void SetBaseScale(glm::vec2 value) { baseScale = value; }
    glm::vec2 GetPopScale() const { return popScale; }
    void SetPopScale(glm::vec2 value) { popScale = value; }
    float GetPopDuration() const { return popDuration; }
    void SetPopDuration(float value) { popDuration = value; }

    RTTR_ENABLE(Component)

private:
    glm::vec2 baseScale{0.0f, 0.0f};
    glm::vec2 popScale{0.0f, 0.0f};
    float popDuration = 0.0f;
    TransformComponent* transform = nullptr;
    bool popping = false;
    float elapsed = 0.0f;
};

void RegisterUIPopComponent();
