#pragma once
#include <string>

// The names a designer types into the editor's dialogs (a new level, a new object, a copy of an
// object) become file names below the data folder. They follow the archetype name rule
// (letters, digits, space, '_' and '-'), widened by '/' between valid parts for sub-folders.
class TypedNames
{
public:
    // Empty when the name may be used, else the reason it is refused.
    static std::string Problem(const std::string& name);
    // Whether an archetype of that name exists already: its file or its prototype.
    static bool ArchetypeTaken(const std::string& name);
    // Empty when an image file can be opened at path (the New Level dialog's tileset), else the
    // message that says it cannot.
    static std::string TilesetProblem(const std::string& path);
    // Whether the text holds white space (the palette file separates its names by it).
    static bool HasWhiteSpace(const std::string& text);
};
