#include "behaviors/PooledEffects.h"

GameObject* (*PooledEffectSource)(std::string_view name) = nullptr;

GameObject* TakePooledEffect(std::string_view name)
{
    return PooledEffectSource ? PooledEffectSource(name) : nullptr;
}
