#pragma once
#include <glm/glm.hpp>

#include "core/Component.h"

// Where an object is, how large, how turned and how deep; builds the sprite's model matrix
// lazily. A scale of (1, 1) is 107 x 107 units of the 1920 x 1080 space.
class TransformComponent : public Component
{
public:
    // The class name it is registered and stored under; GameObject::Get<TransformComponent>() finds it by it.
    static inline const std::string ClassName = "TransformComponent";
    bool UpdatesWhilePaused() const override { return true; }

    explicit TransformComponent(GameObject* parent);
    TransformComponent(Component* prototype, GameObject* parent);
    TransformComponent(const TransformComponent& other) = default;
    ~TransformComponent() override = default;

    glm::vec2& GetTranslation() { return translation; }
    const glm::vec2& GetTranslation() const { return translation; }
    glm::vec2& GetScale() { return scale; }
    const glm::vec2& GetScale() const { return scale; }
    float GetRotation() const { return rotation; }
    int GetZ() const { return static_cast<int>(z); }
    float GetRawZ() const { return z; }
    const glm::mat4& GetModelMatrix();

    void SetTranslation(const glm::vec2& value);
    void SetTranslationXY(float x, float y);
    void SetScale(const glm::vec2& value);
    void SetRotation(float radians);
    void SetZ(int value);
    void Reset();
    void SetDirty() { dirty = true; }
    bool IsDirty() const { return dirty; }
    bool GetDynamicZ() const { return dynamicZ; }
    void SetDynamicZ(bool value) { dynamicZ = value; }

    // Takes over another transform whole: its two names and every field, matrix and dirty flag.
    void CopyFrom(const TransformComponent& other);

    float z = 0.0f;
    bool dirty = false;
    bool dynamicZ = true;
    float rotation = 0.0f;
    glm::vec2 scale{1.0f, 1.0f};
    glm::vec2 translation{0.0f, 0.0f};
    glm::mat4 model{1.0f};

    RTTR_ENABLE(Component)
};

void RegisterTransformComponent();
