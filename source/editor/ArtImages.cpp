/*
 * Filters folder listings down to sub-folders and .png files for the Art tree, and walks them
 * recursively to count the images below a folder.
 */
#include "editor/ArtImages.h"

#include <algorithm>
#include <filesystem>

#include "editor/FolderListing.h"

namespace fs = std::filesystem;

bool ArtImages::IsImagePath(const std::string& path)
{
    // The comparison is case-sensitive: a file ending in .PNG is no image here.
    return fs::path(path).extension() == ".png";
}

std::vector<ArtImages::Entry> ArtImages::List(const std::string& folder)
{
    std::vector<Entry> entries;
    for (const FolderListing::Entry& entry : FolderListing::List(folder))
    {
        // The folder test comes first, so a folder named x.png is still a folder.
        if (entry.folder)
            entries.push_back({entry.path, true});
        else if (entry.regularFile && IsImagePath(entry.name))
            entries.push_back({entry.path, false});
    }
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
    // ArtAssets/Trees gives Trees; a path without a separator is returned whole.
    return last == std::string::npos ? path : path.substr(last + 1);
}
