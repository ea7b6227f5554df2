#include "behaviors/ScoreComponent.h"

ScoreComponent::ScoreComponent(GameObject* parent) : Component(parent, "ScoreComponent")
{
}

void RegisterScoreComponent()
{
    using namespace rttr;
    registration::class_<ScoreComponent>("ScoreComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Score", &ScoreComponent::GetScore, &ScoreComponent::SetScore);
}
