#include "serialization/ArchetypeFile.h"

#include "core/TraceLog.h"

GameObject* LoadArchetypeFile(const std::string& name, bool uniqueName, bool deferred)
{
    ErrorTrace.Text(1, "Archetype not readable yet: " + name);
    return nullptr;
}
