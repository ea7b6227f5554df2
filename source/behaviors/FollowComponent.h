#pragma once
#include <string>

#include <glm/glm.hpp>

#include "core/Component.h"

class TransformComponent;

// Keeps its object close to the object it names: every frame the object is put on the line from
// where it stands toward the goal (the followed object's position plus "Follow Point Offset"),
// "Follow Offset" pixels short of it. An empty name follows nothing. The first object found is
// followed for good; when it is destroyed or leaves the world, the name is emptied.
class FollowComponent : public Component
{
public:
    static inline const std::string ClassName = "FollowComponent";

    explicit FollowComponent(GameObject* parent);
    FollowComponent(Component* prototype, GameObject* parent);
    ~FollowComponent() override = default;

    void Update(float dt) override;
    void Init() override;

    std::string GetFollowObjectName() const { return followObjectName; }
    // Whether an object to follow is named (asked every frame; the getter copies the name).
    bool Follows() const { return !followObjectName.empty(); }
    void SetFollowObjectName(std::string value) { followObjectName = std::move(value); }
    float GetFollowOffset() const { return followOffset; }
    void SetFollowOffset(float value) { followOffset = value; }
    glm::vec2 GetFollowPointOffset() const { return followPointOffset; }
    void SetFollowPointOffset(glm::vec2 value) { followPointOffset = value; }

    std::string followObjectName;
    float followOffset = 0.0f;
    glm::vec2 followPointOffset{0.0f};
    GameObject* targetObject = nullptr;
    TransformComponent* targetTransform = nullptr;
    TransformComponent* transform = nullptr;
    bool targetFound = false;

    RTTR_ENABLE(Component)

private:
    // The followed object is still a living world object.
    bool TargetAlive() const;
};

void RegisterFollowComponent();
