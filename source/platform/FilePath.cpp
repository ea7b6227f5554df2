#include "platform/FilePath.h"

std::string ToFilePath(const std::string& stored)
{
    std::string path = stored;
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
    size_t start = 0;
    while (start < path.size() && path[start] == '/')
        ++start;
    return path.substr(start);
}
