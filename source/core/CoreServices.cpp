/*
 * Names the archetype reader as the one service the core needs.
 */
#include "core/CoreServices.h"

std::vector<ServiceNeed> CoreServiceNeeds()
{
    return {NeedOf<ArchetypeSource>()};
}
