#pragma once
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "serialization/JsonFile.h"

// One save of several data files that replaces either all of them or none. Each text goes to a
// temporary file of its own first (written, flushed to disk and closed, every step checked); only
// when all of them are complete does Commit put them in their targets' places, one after the
// other, and when one cannot take its place, the targets replaced before it get their old files
// back. What the set leaves behind is either every new file or every old one, and no temporary
// file.
class JsonFileSet
{
public:
    JsonFileSet() = default;
    JsonFileSet(const JsonFileSet&) = delete;
    JsonFileSet& operator=(const JsonFileSet&) = delete;
    // Removes the temporary files of a set that was not committed.
    ~JsonFileSet();

    // Writes root to tempPath, to replace targetPath (or to be it, when there is none yet). Failed
    // when the temporary file cannot be written: the message names it and the system's reason.
    FileResult Add(const rapidjson::Value& root, const std::string& tempPath, const std::string& targetPath);
    // Every temporary file takes its target's place. Failed when one cannot (the message names it
    // and why): then every target is as it was before.
    FileResult Commit();

private:
    struct File
    {
        std::string temp;
        std::string target;
        bool existed = false;  // a target was there: after the swap, temp holds the old file
        bool swapped = false;  // the new file stands at target
        bool linked = false;   // without exchange: the old file is kept at backup
        std::string backup;
    };
    FileResult Place(File& file);
    void PutBack(File& file);
    void RemoveTemporaries();

    std::vector<File> files;
};
