/*
 * Lists a folder's direct entries, sorted by name, and keeps each result until the folder's
 * modification time differs from the remembered one. List compares the times and calls Read when
 * needed; the cache is shared by all callers, and Forget empties it.
 */
#include "editor/FolderListing.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace fs = std::filesystem;

namespace
{
struct Cached
{
    fs::file_time_type written;
    std::vector<FolderListing::Entry> entries;
};

std::unordered_map<std::string, Cached>& Cache()
{
    static std::unordered_map<std::string, Cached> cache;
    return cache;
}

std::vector<FolderListing::Entry> Read(const std::string& folder)
{
    std::vector<FolderListing::Entry> entries;
    std::error_code error;
    fs::directory_iterator walk(folder, error), end;
    for (; !error && walk != end; walk.increment(error))
    {
        std::error_code kindError;
        const fs::file_status status = walk->status(kindError);
        // A failed status drops this entry only, while an error in the walk itself ends the loop
        // with what was gathered so far.
        if (kindError)
            continue;   // a link to nowhere, an entry gone meanwhile
        FolderListing::Entry entry;
        entry.name = walk->path().filename().string();
        entry.path = folder + "/" + entry.name;
        entry.folder = fs::is_directory(status);
        entry.regularFile = fs::is_regular_file(status);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderListing::Entry& a, const FolderListing::Entry& b) { return a.name < b.name; });
    return entries;
}
}

const std::vector<FolderListing::Entry>& FolderListing::List(const std::string& folder)
{
    static const std::vector<Entry> none;
    std::error_code error;
    // The time is taken before Read, so a change made during the reading differs from the kept
    // time and causes another read.
    const fs::file_time_type written = fs::last_write_time(folder, error);
    // Kept by the whole path: the same relative name in another working folder is another folder.
    std::error_code whereError;
    const std::string key = fs::absolute(folder, whereError).string();
    auto& cache = Cache();
    if (error || whereError)
    {
        // An unreadable folder loses its old entries, so it is read afresh once it is back.
        cache.erase(key);
        return none;
    }
    auto found = cache.find(key);
    if (found != cache.end() && found->second.written == written)
        return found->second.entries;
    Cached& slot = cache[key];
    slot.written = written;
    slot.entries = Read(folder);
    return slot.entries;
}

void FolderListing::Forget()
{
    Cache().clear();
}
