#include "graphics/LightManager.h"

void LightManager::AddLight(GameObject* object) {}
void LightManager::AddLightSource(LightSourceComponent* light) {}
void LightManager::RemoveLight(GameObject* object) {}
void LightManager::RemoveLightById(int id) {}
