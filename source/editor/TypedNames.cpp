#include "editor/TypedNames.h"

#include <cctype>
#include <fstream>

#include "core/GameObjectFactory.h"
#include "platform/FilePath.h"
#include "serialization/ArchetypeFile.h"

std::string TypedNames::Problem(const std::string& name)
{
    if (name.empty())
        return "Enter a name.";
    if (name.front() == '/')
        return "A name cannot begin with '/'.";
    size_t start = 0;
    while (true)
    {
        const size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..")
            return "A name cannot hold \"..\".";
        if (!IsValidArchetypeName(part))
            return "\"" + name + "\" is no valid name: use letters, digits, space, '_' and '-', with '/' between folder names.";
        if (slash == std::string::npos)
            return std::string();
        start = slash + 1;
    }
}

bool TypedNames::ArchetypeTaken(const std::string& name)
{
    if (GameObjectFactory::FindPrototype(name))
        return true;
    std::ifstream file("GameObjectArchetypes/" + name + ".json");
    return file.is_open();
}

std::string TypedNames::TilesetProblem(const std::string& path)
{
    const std::string file = ToFilePath(path);
    std::ifstream in(file, std::ios::binary);
    if (file.empty() || !in.is_open())
        return "Tileset not changed: \"" + path + "\" cannot be opened.";
    return std::string();
}

bool TypedNames::HasWhiteSpace(const std::string& text)
{
    for (unsigned char c : text)
        if (std::isspace(c))
            return true;
    return false;
}
