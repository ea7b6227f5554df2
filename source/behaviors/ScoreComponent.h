#pragma once
#include <string>
#include "core/Component.h"

// One score, carried by archetype files. Only the parent constructor is registered, so clones
// of a prototype leave it out.
class ScoreComponent : public Component
{
public:
    static inline const std::string ClassName = "ScoreComponent";
    explicit ScoreComponent(GameObject* parent);
    ~ScoreComponent() override = default;

    int GetScore() const { return score; }
    // A negative score is stored as 0.
    void SetScore(int value) { score = value < 0 ? 0 : value; }

    int score = 0;

    RTTR_ENABLE(Component)
};

void RegisterScoreComponent();
