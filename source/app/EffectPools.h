#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "behaviors/PooledEffects.h"
#include "levels/LevelServices.h"

class GameObject;

// Impact effects are recycled: the engine fills these pools once at start-up and hands their
// objects out again and again; an object is in use while it is active.
extern std::vector<GameObject*> ImpactFxPool;              // 10 "ImpactFX"
extern std::vector<GameObject*> ExplosionPool;             // 10 "Explosion"
extern std::vector<GameObject*> PlayerBulletExplosionPool; // 10 "Player_Bullet_Explosion"
extern std::vector<GameObject*> ImpactFireFxPool;          // 20 "ImpactFireFX"

// One of the pools holds the object.
bool IsPooledEffect(const GameObject* object);
// Fills the four pools from their archetypes, every object switched off. An archetype that
// cannot be made leaves its pool short.
void FillEffectPools();
// The first inactive object of the pool, restarted (timed destruction at its full time,
// animation at frame 1, the bullet's removal flag cleared) and switched on; null when every
// object is in use. The pool never grows.
GameObject* AcquirePooledObject(std::vector<GameObject*>& pool);
// "ImpactFX", "Explosion", "ImpactFireFX" or "Player_Bullet_Explosion" (exact names) from its
// pool; null for any other name or an exhausted pool.
GameObject* GetPooledEffect(std::string_view name);

// The pools as the behaviours take effects from them (GetPooledEffect) and as the levels ask
// whether they hold an object (IsPooledEffect).
class EffectPoolSource : public PooledEffects
{
public:
    GameObject* Take(std::string_view name) override;
};
class EffectPoolMembers : public PooledObjects
{
public:
    bool IsPooled(const GameObject* object) override;
};
