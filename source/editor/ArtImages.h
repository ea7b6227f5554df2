#pragma once
#include <string>
#include <vector>


// The folders of the editor's Art tree. The tree walks them in the order of
// GSCreateLevel::ListArtImages, by which the editor loaded its textures, so that an image's index
// in the tree is its texture's position: depth first, each folder's entries sorted by name (the
// file system's own order may change from walk to walk); images are regular ".png" files.
class ArtImages
{
public:
    struct Entry
    {
        std::string path;  // as the walk gives it: root + "/" + ...
        bool folder = false;
    };
    // The entries directly in folder, sorted by name: sub-folders and ".png" files (other
    // files, links to nowhere and unreadable entries are left out). Empty when the folder
    // cannot be read.
    static std::vector<Entry> List(const std::string& folder);
    // Adds the number of images below folder (a closed folder of the tree) to counter.
    static void CountImages(const std::string& folder, int& counter);
    // What the tree shows for a folder: its name, after the last separator of either kind.
    static std::string FolderLabel(const std::string& path);
    static bool IsImagePath(const std::string& path);
};
