#pragma once
#include <string>

#include "core/Component.h"

// The behaviour of level-exit tiles: "Level Name" names the level the exit leads to. Level
// files store it per instance, and a level read in the background preloads the levels its
// exits lead to. (Reacting to the player's touch comes with the gameplay behaviours.)
class TileLevelSwitchBehavior : public BehaviorComponent
{
public:
    explicit TileLevelSwitchBehavior(GameObject* parent);
    TileLevelSwitchBehavior(Component* prototype, GameObject* parent);
    ~TileLevelSwitchBehavior() override = default;

    void OnCollision(GameObject* other) override {}

    std::string levelName;

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterTileLevelSwitchBehavior();
