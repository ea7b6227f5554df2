#pragma once
#include <string>
#include <vector>

#include "core/Services.h"

class GameObject;

// What the object factory needs of the archetype reader (serialization, above it): an archetype
// file read into a new object that belongs to the caller; null when it cannot be had.
class ArchetypeSource : public Service
{
public:
    static constexpr const char* ServiceName = "ArchetypeSource";
    virtual GameObject* ReadArchetype(const std::string& archetype, bool uniqueName, bool deferred) = 0;
};

// The services the core asks for.
std::vector<ServiceNeed> CoreServiceNeeds();
