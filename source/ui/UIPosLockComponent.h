#pragma once
#include <string>
#include <glm/glm.hpp>

#include "core/Component.h"

// Pins a HUD object to a point of the screen: "Lock Point" in normalised screen coordinates
// (-1 left/bottom to 1 right/top of the 1920 x 1080 space) plus "Offset" pixels, rewritten every
// update. The object gets "Scale" once, at Init.
class UIPosLockComponent : public Component
{
public:
    static inline const std::string ClassName = "UIPosLockComponent";
    explicit UIPosLockComponent(GameObject* parent);
    UIPosLockComponent(Component* prototype, GameObject* parent);
    ~UIPosLockComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;

    glm::vec2 GetLockPoint() const { return lockPoint; }
    void SetLockPoint(glm::vec2 value) { lockPoint = value; }
    glm::vec2 GetOffset() const { return offset; }
    void SetOffset(glm::vec2 value) { offset = value; }
    glm::vec2 GetScale() const { return scale; }
    void SetScale(glm::vec2 value) { scale = value; }

    RTTR_ENABLE(Component)

private:
    glm::vec2 lockPoint{0.0f, 0.0f};
    glm::vec2 offset{0.0f, 0.0f};
    glm::vec2 scale{0.0f, 0.0f};
};

void RegisterUIPosLockComponent();
