#pragma once
#include <string>

#include <rapidjson/document.h>

// Reading and writing whole JSON files the way every data file of the game is read and written:
// strict JSON with RapidJSON's default parse flags through a 1000-byte buffer, and the pretty
// writer (four-space indent, shortest round-trip doubles) through a 1000-byte buffer.

enum class JsonReadResult
{
    Read,
    Missing, // no file of that name
    Failed,  // problem says why
};

// Nesting deeper than this is refused before the parser descends into it.
constexpr int MaxJsonNesting = 64;

JsonReadResult ReadJsonFile(const std::string& path, rapidjson::Document& document, std::string& problem);

enum class JsonWriteResult
{
    Written,
    Exists, // replace was false and the target exists: nothing was written
    Failed, // problem says why; the target is as it was and the temporary file is gone
};

// Writes root to tempPath, checks every write and the close, flushes the file to disk and then
// renames it over targetPath in one step (without replace, only when no target exists yet).
JsonWriteResult WriteJsonFile(const rapidjson::Value& root, const std::string& tempPath, const std::string& targetPath,
                              bool replace, std::string& problem);

// The writing half of WriteJsonFile: root written to tempPath, every write and the close checked,
// flushed to disk. False when any of it fails: problem names the file and the system's reason,
// and no temporary file is left.
bool WriteJsonTempFile(const rapidjson::Value& root, const std::string& tempPath, const std::string& targetPath,
                       std::string& problem);

// Makes the renames inside the folder of path durable.
void SyncFolderOf(const std::string& path);

// what + ": " + the system's text for errno.
std::string SystemReason(const std::string& what);

// What a save of a data file (an archetype, a level) came to.
struct SaveResult
{
    bool saved = false;
    std::string message; // why nothing was saved; empty when saved
};

// The text the writer produces for root, as a string (the same bytes as a file).
std::string JsonText(const rapidjson::Value& root);

// The text of a JSON string value (it may hold zero bytes).
std::string StringOf(const rapidjson::Value& value);
// A JSON string value holding a copy of text.
rapidjson::Value MakeJsonString(const std::string& text, rapidjson::Document::AllocatorType& allocator);
