#pragma once
#include <string_view>
#include <vector>

#include "core/Services.h"

class GameObject;

// The engine's pooled impact effects ("ImpactFX", "ImpactFireFX", "Explosion",
// "Player_Bullet_Explosion"), as the behaviours take them from the program shell, which fills the
// pools: null for an exhausted pool or another name.
class PooledEffects : public Service
{
public:
    static constexpr const char* ServiceName = "PooledEffects";
    virtual GameObject* Take(std::string_view name) = 0;
};
GameObject* TakePooledEffect(std::string_view name);

// The services the behaviours ask for.
std::vector<ServiceNeed> BehaviorServiceNeeds();
