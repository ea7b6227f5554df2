/*
 * Builds and registers a score holder; writes through reflection use SetScore, so negatives become
 * 0.
 */
#include "behaviors/ScoreComponent.h"

ScoreComponent::ScoreComponent(GameObject* parent) : Component(parent, ClassName)
{
}

void RegisterScoreComponent()
{
    using namespace rttr;
    registration::class_<ScoreComponent>(ScoreComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Score", &ScoreComponent::GetScore, &ScoreComponent::SetScore);
}
