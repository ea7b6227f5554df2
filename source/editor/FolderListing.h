#pragma once
#include <string>
#include <vector>

// The entries directly in a folder, sorted by name, as the editor's lists draw them every frame.
// A folder is read again only when its modification time changed (an entry was added, removed
// or renamed in it), so that the lists follow the disk from one frame to the next without
// reading every folder every frame. Main thread only.
class FolderListing
{
public:
    struct Entry
    {
        std::string path;   // folder + "/" + name
        std::string name;
        bool folder = false;
        bool regularFile = false;
    };
    // Empty when the folder cannot be read. The reference stays valid until the next call.
    static const std::vector<Entry>& List(const std::string& folder);
    // Forgets every folder read so far.
    static void Forget();
};
