#pragma once
#include "core/Component.h"

class SpriteComponent : public Component
{
public:
    explicit SpriteComponent(GameObject* parent) : Component(parent, "SpriteComponent") {}
    // Sets up the graphics of a sprite built on a loading thread, on the main thread.
    void Reinit() {}

    RTTR_ENABLE(Component)
};
