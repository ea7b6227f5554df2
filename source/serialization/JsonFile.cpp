/*
 * Reads and writes JSON files with every failure turned into a FileResult. Reading streams the
 * text through a depth-counting handler into the document. Writing forms the whole text in a
 * temporary file, forces it to disk, and only then moves it to the target name, so the target is
 * never seen half written. The order of flush, sync, close, rename and folder sync is what gives
 * that promise. Error texts come from errno, so they are formed before any clean-up call can
 * change it.
 */
#include "serialization/JsonFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace
{
// The parser's events passed on to the document, refused (which stops the parser) as soon as
// arrays and objects nest deeper than the limit: the recursive parser never descends further.
// Counting here, where the parser says what it met, costs nothing per character of the text.
class NestingLimitHandler
{
public:
    typedef char Ch;
    using SizeType = rapidjson::SizeType;

    NestingLimitHandler(rapidjson::Document& target, int maxDepth) : document(target), limit(maxDepth) {}

    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned i) { return document.Uint(i); }
    bool Int64(int64_t i) { return document.Int64(i); }
    bool Uint64(uint64_t i) { return document.Uint64(i); }
    bool Double(double d) { return document.Double(d); }
    bool RawNumber(const Ch* str, SizeType length, bool copy) { return document.RawNumber(str, length, copy); }
    bool String(const Ch* str, SizeType length, bool copy) { return document.String(str, length, copy); }
    bool Key(const Ch* str, SizeType length, bool copy) { return document.Key(str, length, copy); }
    // Deeper runs first, so a refused level never reaches the document, and the false makes the
    // parser stop.
    bool StartObject() { return Deeper() && document.StartObject(); }
    bool EndObject(SizeType members)
    {
        --depth;
        return document.EndObject(members);
    }
    bool StartArray() { return Deeper() && document.StartArray(); }
    bool EndArray(SizeType elements)
    {
        --depth;
        return document.EndArray(elements);
    }
    bool TooDeep() const { return tooDeep; }

private:
    bool Deeper()
    {
        // With a limit of 2, the text "[[[" brings depth to 3 at the third bracket and is refused,
        // while "[[],[]]" stays at 2 because each end event counts down. The flag holds its value
        // after a refusal since the parser sends no further events.
        tooDeep = ++depth > limit;
        return !tooDeep;
    }

    rapidjson::Document& document;
    int limit;
    int depth = 0;
    bool tooDeep = false;
};

// Parses the stream into the document through the handler above (Document::Populate keeps the
// document as it was when the parse fails).
struct LimitedParse
{
    // Held by reference: the stream, its buffer and the open file must outlive the parse.
    rapidjson::FileReadStream& stream;
    int limit;
    rapidjson::ParseResult result;
    bool tooDeep = false;

    bool operator()(rapidjson::Document& document)
    {
        NestingLimitHandler handler(document, limit);
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseDefaultFlags>(stream, handler);
        tooDeep = handler.TooDeep();
        // False tells Populate to drop what was built so far.
        return !result.IsError();
    }
};

std::string DirectoryOf(const std::string& path)
{
    // "a/b.json" gives "a", and a bare "b.json" gives the working folder ".".
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Moves temp to target without ever replacing an existing target.
int RenameNoReplace(const std::string& temp, const std::string& target)
{
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // These two codes mean that the flag is not supported here. Anything else is a real answer,
    // EEXIST above all, and errno is left as it is for WriteJsonFile to read.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    // File systems without the flag: a hard link fails when the target exists.
    if (link(temp.c_str(), target.c_str()) != 0)
        return -1;
    // The file now has both names; removing the temporary one leaves the target in place.
    unlink(temp.c_str());
    return 0;
}
}

std::string SystemReason(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

FileResult ReadJsonFile(const std::string& path, rapidjson::Document& document)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        // A missing file has its own status, so that callers can treat it as an ordinary case and
        // not as a failure.
        if (errno == ENOENT)
            return FileResult{FileResult::Status::Missing, std::string()};
        return FileResult::Failure(SystemReason("cannot be opened"));
    }
    char buffer[1000];
    rapidjson::FileReadStream stream(file, buffer, sizeof buffer);
    LimitedParse parse{stream, MaxJsonNesting, {}, false};
    document.Populate(parse);
    // Has to be asked before fclose ends the life of the file.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    // The causes are tested in this order because the first two also show up as parse errors: a
    // failed read looks like text that ends early, and a refused level like a stopped parse.
    if (readError)
        return FileResult::Failure("cannot be read");
    if (parse.tooDeep)
        return FileResult::Failure("is nested deeper than " + std::to_string(MaxJsonNesting) + " levels");
    if (parse.result.IsError())
        return FileResult::Failure("is not valid JSON (at byte " + std::to_string(parse.result.Offset()) +
                                   "): " + rapidjson::GetParseError_En(parse.result.Code()));
    return FileResult::Success();
}

// On success the temporary file is complete and closed, and the caller has to move or remove it;
// on failure it is removed here.
FileResult WriteJsonTempFile(const rapidjson::Value& root, const std::string& tempPath, const std::string& targetPath)
{
    FILE* file = std::fopen(tempPath.c_str(), "wb");
    if (!file)
        return FileResult::Failure(SystemReason("cannot create " + tempPath + " for " + targetPath));
    // Callers build the reason before this body runs, so fclose and remove cannot spoil the errno
    // it reports.
    auto fail = [&](const std::string& why) {
        if (file)
            std::fclose(file);
        std::remove(tempPath.c_str());
        return FileResult::Failure(why);
    };

    char buffer[1000];
    rapidjson::FileWriteStream stream(file, buffer, sizeof buffer);
    rapidjson::PrettyWriter<rapidjson::FileWriteStream> writer(stream);
    writer.SetIndent(' ', 4);
    const bool complete = root.Accept(writer) && writer.IsComplete();
    // Three buffers lie between the writer and the disk: this empties the stream's own into the
    // FILE, fflush empties that into the system, and fsync sends it to the disk.
    stream.Flush();
    if (!complete)
        return fail("the text for " + targetPath + " could not be formed");
    // Cleared so that a leftover code from an earlier call is not given as the reason.
    errno = 0;
    if (std::fflush(file) != 0 || std::ferror(file))
        return fail(SystemReason("writing " + tempPath + " failed"));
    if (fsync(fileno(file)) != 0)
        return fail(SystemReason("flushing " + tempPath + " to disk failed"));
    const int closed = std::fclose(file);
    // fclose ends the handle even when it fails, so fail must not close it again.
    file = nullptr;
    if (closed != 0)
        return fail(SystemReason("closing " + tempPath + " failed"));
    return FileResult::Success();
}

// Best effort: a folder that cannot be opened or synced is ignored, as the file is already in its
// place.
void SyncFolderOf(const std::string& path)
{
    int folder = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0)
    {
        fsync(folder);
        close(folder);
    }
}

FileResult WriteJsonFile(const rapidjson::Value& root, const std::string& tempPath, const std::string& targetPath,
                         bool replace)
{
    const FileResult exists{FileResult::Status::Exists, targetPath + " exists already; nothing was written"};
    // An early way out that saves the writing. The target may still appear after this test, so the
    // move below checks again in the same step that takes the name.
    if (!replace && access(targetPath.c_str(), F_OK) == 0)
        return exists;
    FileResult written = WriteJsonTempFile(root, tempPath, targetPath);
    if (!written.Done())
        return written;
    auto fail = [&](const std::string& why) {
        std::remove(tempPath.c_str());
        return FileResult::Failure(why);
    };

    if (replace)
    {
        // rename replaces the target in one step but works only within one file system, so both
        // paths must lie on the same one.
        if (std::rename(tempPath.c_str(), targetPath.c_str()) != 0)
            return fail(SystemReason("moving " + tempPath + " to " + targetPath + " failed"));
    }
    else if (RenameNoReplace(tempPath, targetPath) != 0)
    {
        if (errno == EEXIST)
        {
            std::remove(tempPath.c_str());
            return exists;
        }
        return fail(SystemReason("moving " + tempPath + " to " + targetPath + " failed"));
    }
    // Make the rename itself durable; the new file is complete either way.
    SyncFolderOf(targetPath);
    return FileResult::Success();
}

std::string JsonText(const rapidjson::Value& root)
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    root.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string StringOf(const rapidjson::Value& value)
{
    // The length is passed along so that a zero character inside the text does not cut it short.
    // The value must be a string.
    return std::string(value.GetString(), value.GetStringLength());
}

rapidjson::Value MakeJsonString(const std::string& text, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value value;
    // Passing the allocator makes a copy, so text may go away, but the value is good only as long
    // as the allocator lives.
    value.SetString(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
    return value;
}
