/*
 * Forwards effect requests to the PooledEffects service, giving null when none is found.
 */
#include "behaviors/PooledEffects.h"

GameObject* TakePooledEffect(std::string_view name)
{
    PooledEffects* pools = FindService<PooledEffects>();
    return pools ? pools->Take(name) : nullptr;
}

std::vector<ServiceNeed> BehaviorServiceNeeds()
{
    return {NeedOf<PooledEffects>()};
}
