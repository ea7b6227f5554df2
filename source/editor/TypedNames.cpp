/*
 * Checks a typed name against the known prototypes and the archetype files on disk, and scans text
 * for white space.
 */
#include "editor/TypedNames.h"

#include <cctype>
#include <fstream>

#include "core/GameObjectFactory.h"

bool TypedNames::ArchetypeTaken(const std::string& name)
{
    if (GameObjectFactory::FindPrototype(name))
        return true;
    std::ifstream file("GameObjectArchetypes/" + name + ".json");
    return file.is_open();
}

bool TypedNames::HasWhiteSpace(const std::string& text)
{
    // Unsigned, because isspace is undefined for negative char values.
    for (unsigned char c : text)
        if (std::isspace(c))
            return true;
    return false;
}
