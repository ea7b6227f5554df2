#pragma once
#include <string>

#include "core/Component.h"

// The player's behaviour, as far as levels use it: the level of the last checkpoint reached
// (empty until one is reached), which the death flow restarts from and the level switch carries,
// and the side (0 to 3) through which the player entered the room. (Movement, damage and death
// come with the gameplay behaviours.)
class PlayerBehaviorComponent : public BehaviorComponent
{
public:
    // The class name it is registered and stored under; GameObject::Get<PlayerBehaviorComponent>() finds it by it.
    static inline const std::string ClassName = "PlayerBehaviorComponent";

    explicit PlayerBehaviorComponent(GameObject* parent);
    PlayerBehaviorComponent(Component* prototype, GameObject* parent);
    ~PlayerBehaviorComponent() override = default;

    void OnCollision(GameObject* other) override {}

    void SetEntryDirection(int side) { entryDirection = side; }
    int GetEntryDirection() const { return entryDirection; }

    std::string checkpointLevel;
    int entryDirection = 0;

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterPlayerBehaviorComponent();
