#pragma once
#include <glm/glm.hpp>

#include "physics/ColliderComponent.h"

// An axis-aligned box collider of a given width and height.
class BoxColliderComponent : public ColliderComponent
{
public:
    // The class name it is registered and stored under; GameObject::Get<BoxColliderComponent>() finds it by it.
    static inline const std::string ClassName = "BoxColliderComponent";

    explicit BoxColliderComponent(GameObject* parent);
    BoxColliderComponent(Component* prototype, GameObject* parent);
    ~BoxColliderComponent() override = default;

    void Update(float dt) override {}

    const glm::vec2& GetSize() const { return size; }
    void SetSize(const glm::vec2& value)
    {
        size = value;
        ObjectWatch::Changed(parent);
    }
    bool GetReflect() const { return reflect; }
    void SetReflect(bool value) { reflect = value; }

    glm::vec2 size{0.0f, 0.0f};
    bool reflect = false;

    RTTR_ENABLE(ColliderComponent)
};

void RegisterBoxColliderComponent();
