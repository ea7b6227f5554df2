/*
 * Replaces a group of JSON files together or leaves the group as it was. Add writes each text to
 * its temporary file and records the pair of paths; Commit then places the files in the order they
 * were added. Place notes in each entry how far it got, and these flags tell PutBack and
 * RemoveTemporaries what there is to undo or delete. Commit empties the list whether it succeeds
 * or fails, so a later Commit needs new calls of Add.
 */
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

FileResult JsonFileSet::Add(const rapidjson::Value& root, const std::string& tempPath, const std::string& targetPath)
{
    FileResult written = WriteJsonTempFile(root, tempPath, targetPath);
    // A failed write leaves no temporary file, so the entry is not recorded and there is nothing
    // to remove later.
    if (!written.Done())
        return written;
    File file;
    file.temp = tempPath;
    file.target = targetPath;
    files.push_back(file);
    return written;
}

// The new file at target; the old one, if any, kept where PutBack finds it.
FileResult JsonFileSet::Place(File& file)
{
    struct stat info;
    // lstat looks at a symbolic link itself, so a link that points nowhere still counts as an
    // existing target.
    file.existed = lstat(file.target.c_str(), &info) == 0;
    if (file.existed && S_ISDIR(info.st_mode))
    {
        // An exchange would also swap a file with a folder, so a folder is refused before it is
        // tried.
        errno = EISDIR;
        return FileResult::Failure(SystemReason("moving " + file.temp + " to " + file.target + " failed"));
    }
    if (!file.existed)
    {
        if (std::rename(file.temp.c_str(), file.target.c_str()) != 0)
        {
            return FileResult::Failure(SystemReason("moving " + file.temp + " to " + file.target + " failed"));
        }
        file.swapped = true;
        return FileResult::Success();
    }
    if (Exchange(file.temp, file.target))
    {
        file.swapped = true;
        return FileResult::Success();
    }
    if (errno != EINVAL && errno != ENOSYS)
    {
        return FileResult::Failure(SystemReason("moving " + file.temp + " to " + file.target + " failed"));
    }
    // A file system without the exchange: the old file keeps a second name until the end.
    file.backup = file.temp + ".old";
    // link fails when its new name is taken, so a backup left from an earlier run has to go first.
    std::remove(file.backup.c_str());
    if (link(file.target.c_str(), file.backup.c_str()) != 0)
    {
        return FileResult::Failure(SystemReason("keeping " + file.target + " as " + file.backup + " failed"));
    }
    // Set before the rename: if that fails, RemoveTemporaries still deletes the second name.
    file.linked = true;
    if (std::rename(file.temp.c_str(), file.target.c_str()) != 0)
    {
        return FileResult::Failure(SystemReason("moving " + file.temp + " to " + file.target + " failed"));
    }
    file.swapped = true;
    return FileResult::Success();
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

FileResult JsonFileSet::Commit()
{
    for (size_t i = 0; i < files.size(); ++i)
    {
        FileResult placed = Place(files[i]);
        if (placed.Done())
            continue;
        // Undoes from the failing entry down: with i = 2 it visits 2, 1, 0. The reverse order
        // matters when two entries share a target.
        for (size_t j = i + 1; j-- > 0;)
            PutBack(files[j]);
        for (const File& file : files)
            SyncFolderOf(file.target);
        RemoveTemporaries();
        return placed;
    }
    for (const File& file : files)
        SyncFolderOf(file.target);
    RemoveTemporaries();
    return FileResult::Success();
}
