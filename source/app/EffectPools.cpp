/*
 * Keeps a fixed stock of effect objects alive and lends them out again instead of creating new
 * ones. FillEffectPools creates them switched off; GetPooledEffect picks a pool by name, and
 * AcquirePooledObject restarts and activates the first idle object in it. The active flag is the
 * only record of use, so switching an object off is what makes it available again. The two classes
 * at the end only forward to these functions.
 */
#include "app/EffectPools.h"

#include <algorithm>

#include <rttr/type>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "behaviors/PooledEffects.h"
#include "levels/LevelServices.h"
#include "behaviors/BulletBehaviorComponent.h"
#include "graphics/SimpleAnimationComponent.h"
#include "behaviors/TimedDestructionComponent.h"

std::vector<GameObject*> ImpactFxPool;
std::vector<GameObject*> ExplosionPool;
std::vector<GameObject*> PlayerBulletExplosionPool;
std::vector<GameObject*> ImpactFireFxPool;

namespace
{
// A failed creation adds nothing, so the caller has to compare sizes to learn whether back() is a
// new object.
void Append(std::vector<GameObject*>& pool, const char* archetype)
{
    if (GameObject* object = GameObjectFactory::CreateObject(archetype, true, false))
        pool.push_back(object);
}

// The restarts go through reflection by class and property name, so a pooled object whose
// archetype lacks one of these components (or a build in which a class is not there) simply
// skips that step.
void SetReflected(Component* component, const char* property, const rttr::variant& value)
{
    // The pointer is a plain Component, so the lookup uses the derived type, where the concrete
    // component's properties are found.
    rttr::instance target(component);
    rttr::property p = target.get_derived_type().get_property(property);
    if (p.is_valid())
        p.set_value(target, value);
}

// An empty variant stands for a missing property; Restart tests for it before it writes.
rttr::variant GetReflected(Component* component, const char* property)
{
    rttr::instance target(component);
    rttr::property p = target.get_derived_type().get_property(property);
    return p.is_valid() ? p.get_value(target) : rttr::variant();
}

void InvokeReflected(Component* component, const char* method)
{
    rttr::instance target(component);
    rttr::method m = target.get_derived_type().get_method(method);
    if (m.is_valid())
        m.invoke(target);
}

void Restart(GameObject* object)
{
    if (Component* timed = object->GetComponent(TimedDestructionComponent::ClassName))
    {
        // The time comes from the object's own MaxTime, so effects of different lengths need no
        // table here: a MaxTime of 2 sets CurrTime to 2.
        rttr::variant maxTime = GetReflected(timed, "MaxTime");
        if (maxTime.is_valid())
            SetReflected(timed, "CurrTime", maxTime);
    }
    if (Component* animation = object->GetComponent(SimpleAnimationComponent::ClassName))
    {
        SetReflected(animation, "Current Frame", 1);
        InvokeReflected(animation, "ClearFinished");
    }
    if (Component* bullet = object->GetComponent(BulletBehaviorComponent::ClassName))
        InvokeReflected(bullet, "ClearRemovalFlag");
}
}

bool IsPooledEffect(const GameObject* object)
{
    // Only addresses are compared; the object itself is never read.
    for (const std::vector<GameObject*>* pool : {&ImpactFxPool, &ExplosionPool, &PlayerBulletExplosionPool, &ImpactFireFxPool})
    {
        if (std::find(pool->begin(), pool->end(), object) != pool->end())
            return true;
    }
    return false;
}

void FillEffectPools()
{
    for (int i = 0; i < 10; ++i)
    {
        // The sizes are taken before the appends. If the third "Explosion" fails, the size stays 2
        // and its SetActive is skipped; on an empty pool, back() would be undefined.
        size_t a = ImpactFxPool.size(), b = ExplosionPool.size(), c = PlayerBulletExplosionPool.size();
        Append(ImpactFxPool, "ImpactFX");
        Append(ExplosionPool, "Explosion");
        Append(PlayerBulletExplosionPool, "Player_Bullet_Explosion");
        if (ImpactFxPool.size() > a)
            ImpactFxPool.back()->SetActive(false);
        if (ExplosionPool.size() > b)
            ExplosionPool.back()->SetActive(false);
        if (PlayerBulletExplosionPool.size() > c)
            PlayerBulletExplosionPool.back()->SetActive(false);
    }
    for (int i = 0; i < 20; ++i)
    {
        size_t before = ImpactFireFxPool.size();
        Append(ImpactFireFxPool, "ImpactFireFX");
        if (ImpactFireFxPool.size() > before)
            ImpactFireFxPool.back()->SetActive(false);
    }
}

GameObject* AcquirePooledObject(std::vector<GameObject*>& pool)
{
    for (GameObject* object : pool)
    {
        if (!object || object->IsActive())
            continue;
        // Restarting comes before activation, so the object does not go live with the state of its
        // last use.
        Restart(object);
        object->SetActive(true);
        return object;
    }
    return nullptr;
}

GameObject* GetPooledEffect(std::string_view name)
{
    if (name == "ImpactFX")
        return AcquirePooledObject(ImpactFxPool);
    if (name == "Explosion")
        return AcquirePooledObject(ExplosionPool);
    if (name == "ImpactFireFX")
        return AcquirePooledObject(ImpactFireFxPool);
    if (name == "Player_Bullet_Explosion")
        return AcquirePooledObject(PlayerBulletExplosionPool);
    return nullptr;
}

GameObject* EffectPoolSource::Take(std::string_view name)
{
    return GetPooledEffect(name);
}

bool EffectPoolMembers::IsPooled(const GameObject* object)
{
    return IsPooledEffect(object);
}
