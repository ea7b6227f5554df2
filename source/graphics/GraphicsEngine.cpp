#include "graphics/GraphicsEngine.h"

void GraphicsEngine::AddSprite(GameObject* object) {}
void GraphicsEngine::AddSpriteComponent(SpriteComponent* sprite) {}
void GraphicsEngine::RemoveSprite(GameObject* object) {}
void GraphicsEngine::RemoveSpriteById(int id) {}
