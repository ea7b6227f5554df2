#include "editor/ArtImages.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

bool ArtImages::IsImagePath(const std::string& path)
{
    return fs::path(path).extension() == ".png";
}

std::vector<ArtImages::Entry> ArtImages::List(const std::string& folder)
{
    std::vector<Entry> entries;
    std::error_code error;
    fs::directory_iterator walk(folder, error), end;
    for (; !error && walk != end; walk.increment(error))
    {
        std::error_code kindError;
        const fs::file_status status = walk->status(kindError);
        if (kindError)
            continue;
        std::string path = folder + "/" + walk->path().filename().string();
        if (fs::is_directory(status))
            entries.push_back({std::move(path), true});
        else if (fs::is_regular_file(status) && IsImagePath(path))
            entries.push_back({std::move(path), false});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return entries;
}

namespace
{
void Count(const std::string& folder, int& counter, int depth)
{
    // Folders that loop back on themselves through links stop somewhere.
    if (depth > 64)
        return;
    for (const ArtImages::Entry& entry : ArtImages::List(folder))
    {
        if (entry.folder)
            Count(entry.path, counter, depth + 1);
        else
            ++counter;
    }
}
}

void ArtImages::CountImages(const std::string& folder, int& counter)
{
    Count(folder, counter, 0);
}

std::string ArtImages::FolderLabel(const std::string& path)
{
    const size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? path : path.substr(last);
}
