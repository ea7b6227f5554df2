#include "behaviors/PooledEffects.h"

GameObject* (*PooledEffectSource)(const std::string& name) = nullptr;

GameObject* TakePooledEffect(const std::string& name)
{
    return PooledEffectSource ? PooledEffectSource(name) : nullptr;
}
