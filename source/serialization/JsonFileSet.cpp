#include "serialization/JsonFileSet.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "serialization/JsonFile.h"

namespace
{
// Swaps two paths in one step; false with errno set when the file system cannot (EINVAL).
bool Exchange(const std::string& a, const std::string& b)
{
#ifdef RENAME_EXCHANGE
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
    errno = EINVAL;
    return false;
#endif
}
}

JsonFileSet::~JsonFileSet()
{
    RemoveTemporaries();
}

bool JsonFileSet::Add(const rapidjson::Value& root, const std::string& tempPath, const std::string& targetPath,
                      std::string& problem)
{
    if (!WriteJsonTempFile(root, tempPath, targetPath, problem))
        return false;
    File file;
    file.temp = tempPath;
    file.target = targetPath;
    files.push_back(file);
    return true;
}

// The new file at target; the old one, if any, kept where PutBack finds it.
bool JsonFileSet::Place(File& file, std::string& problem)
{
    struct stat info;
    file.existed = lstat(file.target.c_str(), &info) == 0;
    if (file.existed && S_ISDIR(info.st_mode))
    {
        errno = EISDIR;
        problem = SystemReason("moving " + file.temp + " to " + file.target + " failed");
        return false;
    }
    if (!file.existed)
    {
        if (std::rename(file.temp.c_str(), file.target.c_str()) != 0)
        {
            problem = SystemReason("moving " + file.temp + " to " + file.target + " failed");
            return false;
        }
        file.swapped = true;
        return true;
    }
    if (Exchange(file.temp, file.target))
    {
        file.swapped = true;
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS)
    {
        problem = SystemReason("moving " + file.temp + " to " + file.target + " failed");
        return false;
    }
    // A file system without the exchange: the old file keeps a second name until the end.
    file.backup = file.temp + ".old";
    std::remove(file.backup.c_str());
    if (link(file.target.c_str(), file.backup.c_str()) != 0)
    {
        problem = SystemReason("keeping " + file.target + " as " + file.backup + " failed");
        return false;
    }
    file.linked = true;
    if (std::rename(file.temp.c_str(), file.target.c_str()) != 0)
    {
        problem = SystemReason("moving " + file.temp + " to " + file.target + " failed");
        return false;
    }
    file.swapped = true;
    return true;
}

void JsonFileSet::PutBack(File& file)
{
    if (!file.swapped)
        return;
    if (!file.existed)
        std::remove(file.target.c_str());
    else if (file.linked)
        std::rename(file.backup.c_str(), file.target.c_str());
    else
        Exchange(file.temp, file.target);
    file.swapped = false;
}

void JsonFileSet::RemoveTemporaries()
{
    for (const File& file : files)
    {
        std::remove(file.temp.c_str());
        if (file.linked)
            std::remove(file.backup.c_str());
    }
    files.clear();
}

bool JsonFileSet::Commit(std::string& problem)
{
    for (size_t i = 0; i < files.size(); ++i)
    {
        if (Place(files[i], problem))
            continue;
        for (size_t j = i + 1; j-- > 0;)
            PutBack(files[j]);
        for (const File& file : files)
            SyncFolderOf(file.target);
        RemoveTemporaries();
        return false;
    }
    for (const File& file : files)
        SyncFolderOf(file.target);
    RemoveTemporaries();
    return true;
}
