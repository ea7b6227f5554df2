#pragma once
#include <string_view>

class GameObject;

// The engine's pooled impact effects ("ImpactFX", "ImpactFireFX", "Explosion",
// "Player_Bullet_Explosion"), as the behaviours take them. The program shell fills the pools and
// sets the source; until then, and for an exhausted pool or another name, there is no effect.
extern GameObject* (*PooledEffectSource)(std::string_view name);
GameObject* TakePooledEffect(std::string_view name);
