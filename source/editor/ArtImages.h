#pragma once
#include <string>
#include <vector>

#include "graphics/Texture.h"

// The images of the editor's Art tree. One walk order serves both the textures loaded when the
// editor starts and the tree drawn every frame, so that an image's index in the tree is its
// texture's position: depth first, a folder's entries right after the folder, the entries of
// each folder sorted by name (the file system's own order may change from walk to walk). Only
// regular files count as images, those whose path holds ".png".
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
    // Every image below root in walk order.
    static std::vector<std::string> ImagePaths(const std::string& root);
    // Adds the number of images below folder (a closed folder of the tree) to counter.
    static void CountImages(const std::string& folder, int& counter);
    // One texture per image below root, in walk order, each through the texture cache with
    // the vertical flip every image of the game gets.
    static std::vector<Texture> LoadTextures(const std::string& root);
    // What the tree shows for a folder: the path from its last separator on, of either kind.
    static std::string FolderLabel(const std::string& path);
    static bool IsImagePath(const std::string& path);
};
