#include "levels/LevelServices.h"

std::vector<GameObject*> (*LevelServices::EmitterParticles)(Component*) = nullptr;
void (*LevelServices::SetParticlesOwnedByLevel)(Component*) = nullptr;
void (*LevelServices::ResetBrazier)(Component*) = nullptr;
bool (*LevelServices::IsEnemyDead)(Component*) = nullptr;
bool (*LevelServices::IsPooledObject)(const GameObject*) = nullptr;
