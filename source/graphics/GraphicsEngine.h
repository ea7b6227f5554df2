#pragma once
#include "core/System.h"

class GameObject;
class SpriteComponent;

// Draws the frame. (The renderer proper comes with the rendering work; these are the entry
// points the object model already calls.)
class GraphicsEngine : public System
{
public:
    GraphicsEngine() = default;
    ~GraphicsEngine() override = default;
    void Update(float dt) override {}

    static void AddSprite(GameObject* object);
    static void AddSpriteComponent(SpriteComponent* sprite);
    static void RemoveSprite(GameObject* object);
    static void RemoveSpriteById(int id);
};
