#pragma once
#include <string>

// Tests on the names a designer types into the editor's dialogs and menus (the name rule itself
// is GSCreateLevel::NameProblem).
class TypedNames
{
public:
    // Whether an archetype of that name exists already: its file or its prototype.
    static bool ArchetypeTaken(const std::string& name);
    // Whether the text holds white space (the palette file separates its names by it).
    static bool HasWhiteSpace(const std::string& text);
};
