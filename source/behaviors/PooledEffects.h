#pragma once
#include <string>

class GameObject;

// The engine's pooled impact effects ("ImpactFX", "ImpactFireFX", "Explosion",
// "Player_Bullet_Explosion"), as the behaviours take them. The program shell fills the pools and
// sets the source; until then, and for an exhausted pool or another name, there is no effect.
extern GameObject* (*PooledEffectSource)(const std::string& name);
GameObject* TakePooledEffect(const std::string& name);
