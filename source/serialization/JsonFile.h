#pragma once
#include <string>

#include <rapidjson/document.h>

// Reading and writing whole JSON files the way every data file of the game is read and written:
// strict JSON with RapidJSON's default parse flags through a 1000-byte buffer, and the pretty
// writer (four-space indent, shortest round-trip doubles) through a 1000-byte buffer.

// What a read or a save of a data file came to: the one result of every reader and saver of the
// game's files, so that a caller tells a missing file from a broken one the same way everywhere.
struct FileResult
{
    enum class Status
    {
        Done,
        Missing, // a read: no file of that name
        Exists,  // a save that must not replace: the target exists, nothing was written
        Failed,  // message says why; a failed save leaves the target as it was
    };

    Status status = Status::Failed;
    std::string message; // why it did not succeed; empty when done

    bool Done() const { return status == Status::Done; }
    static FileResult Success() { return FileResult{Status::Done, std::string()}; }
    static FileResult Failure(const std::string& why) { return FileResult{Status::Failed, why}; }
};

// Nesting deeper than this is refused before the parser descends into it.
constexpr int MaxJsonNesting = 64;

// Done, Missing, or Failed with the reason worded to follow the file's name ("is not valid JSON
// (at byte 3): ...").
FileResult ReadJsonFile(const std::string& path, rapidjson::Document& document);

// The start every reader of a data file shares (levels, archetypes): the file read and parsed and
// its root checked to be an object. A file that is there but cannot be used goes to report with
// the reason (ReadJsonFile's, or notObject for a root of another kind), worded to follow the file's
// name; each reader words the rest and sends it where its messages go. A missing file is not
// reported: whether that is an error is the caller's to say.
template <class Report>
FileResult ReadDataFile(const std::string& path, rapidjson::Document& document, const std::string& notObject,
                        Report&& report)
{
    FileResult result = ReadJsonFile(path, document);
    if (result.status == FileResult::Status::Done && !document.IsObject())
        result = FileResult::Failure(notObject);
    if (result.status == FileResult::Status::Failed)
        report(result.message);
    return result;
}

// Writes root to tempPath, checks every write and the close, flushes the file to disk and then
// renames it over targetPath in one step (without replace, only when no target exists yet:
// Exists then, and nothing is written). Failed: the target is as it was and the temporary file
// is gone.
FileResult WriteJsonFile(const rapidjson::Value& root, const std::string& tempPath, const std::string& targetPath,
                         bool replace);

// The writing half of WriteJsonFile: root written to tempPath, every write and the close checked,
// flushed to disk. Failed when any of it fails: the message names the file and the system's
// reason, and no temporary file is left.
FileResult WriteJsonTempFile(const rapidjson::Value& root, const std::string& tempPath, const std::string& targetPath);

// Makes the renames inside the folder of path durable.
void SyncFolderOf(const std::string& path);

// what + ": " + the system's text for errno.
std::string SystemReason(const std::string& what);

// The text the writer produces for root, as a string (the same bytes as a file).
std::string JsonText(const rapidjson::Value& root);

// The text of a JSON string value (it may hold zero bytes).
std::string StringOf(const rapidjson::Value& value);
// A JSON string value holding a copy of text.
rapidjson::Value MakeJsonString(const std::string& text, rapidjson::Document::AllocatorType& allocator);
