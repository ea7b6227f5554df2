#pragma once
#include "core/System.h"

class GameObject;
class LightSourceComponent;

// The 2D light list.
class LightManager : public System
{
public:
    LightManager() = default;
    ~LightManager() override = default;
    void Update(float dt) override {}

    static void AddLight(GameObject* object);
    static void AddLightSource(LightSourceComponent* light);
    static void RemoveLight(GameObject* object);
    static void RemoveLightById(int id);
};
