/*
 * Turns stored data paths into relative paths with forward slashes by splitting them into parts
 * and joining these again. ToFilePath returns an empty string both for a refused path and for the
 * data folder itself; StaysInDataFolder tells the two apart.
 */
#include "platform/FilePath.h"

#include <vector>

namespace
{
// The parts of the path in order, "." dropped and ".." resolved; false when a ".." has no
// folder left to go back from.
bool Resolve(const std::string& stored, std::vector<std::string>& parts, bool& trailingSeparator)
{
    std::string part;
    trailingSeparator = false;
    // Ends the current part, at a separator or at the end of the string. Empty parts are skipped,
    // which is what drops leading and doubled separators.
    auto finish = [&]() {
        if (part == "..")
        {
            // In "a\..\..\b" the first ".." removes a and the second finds nothing left.
            if (parts.empty())
                return false;
            parts.pop_back();
        }
        else if (!part.empty() && part != ".")
        {
            parts.push_back(part);
        }
        part.clear();
        return true;
    };
    for (char c : stored)
    {
        if (c == '\\' || c == '/')
        {
            if (!finish())
                return false;
            trailingSeparator = true;
            continue;
        }
        trailingSeparator = false;
        part += c;
    }
    return finish();
}
}

std::string ToFilePath(const std::string& stored)
{
    std::vector<std::string> parts;
    bool trailingSeparator = false;
    if (!Resolve(stored, parts, trailingSeparator))
        return std::string();
    std::string path;
    for (const std::string& part : parts)
    {
        if (!path.empty())
            path += '/';
        path += part;
    }
    // Without the empty test "a\..\" would become "/", the root.
    if (trailingSeparator && !path.empty())
        path += '/';
    return path;
}

bool StaysInDataFolder(const std::string& stored)
{
    std::vector<std::string> parts;
    bool trailingSeparator = false;
    return Resolve(stored, parts, trailingSeparator);
}
