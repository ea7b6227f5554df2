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
// Passes a file stream through to the parser and stops it (the parser then sees the end of the
// text) when arrays and objects nest deeper than the limit, before the recursive parser can run
// out of stack. Follows strings so that brackets inside them do not count.
class NestingLimitStream
{
public:
    typedef char Ch;

    NestingLimitStream(rapidjson::FileReadStream& source, int maxDepth) : inner(source), limit(maxDepth) {}

    Ch Peek() const { return tooDeep ? '\0' : inner.Peek(); }
    Ch Take()
    {
        if (tooDeep)
            return '\0';
        Ch c = inner.Take();
        Follow(c);
        return c;
    }
    size_t Tell() const { return inner.Tell(); }
    bool TooDeep() const { return tooDeep; }

    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }

private:
    void Follow(Ch c)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            return;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            tooDeep = ++depth > limit;
        else if (c == ']' || c == '}')
            --depth;
    }

    rapidjson::FileReadStream& inner;
    int limit;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    bool tooDeep = false;
};

std::string Reason(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

std::string DirectoryOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Moves temp to target without ever replacing an existing target.
int RenameNoReplace(const std::string& temp, const std::string& target)
{
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    // File systems without the flag: a hard link fails when the target exists.
    if (link(temp.c_str(), target.c_str()) != 0)
        return -1;
    unlink(temp.c_str());
    return 0;
}
}

JsonReadResult ReadJsonFile(const std::string& path, rapidjson::Document& document, std::string& problem)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        if (errno == ENOENT)
            return JsonReadResult::Missing;
        problem = Reason("cannot be opened");
        return JsonReadResult::Failed;
    }
    char buffer[1000];
    rapidjson::FileReadStream stream(file, buffer, sizeof buffer);
    NestingLimitStream limited(stream, MaxJsonNesting);
    document.ParseStream<rapidjson::kParseDefaultFlags, rapidjson::UTF8<>>(limited);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError)
    {
        problem = "cannot be read";
        return JsonReadResult::Failed;
    }
    if (limited.TooDeep())
    {
        problem = "is nested deeper than " + std::to_string(MaxJsonNesting) + " levels";
        return JsonReadResult::Failed;
    }
    if (document.HasParseError())
    {
        problem = "is not valid JSON (at byte " + std::to_string(document.GetErrorOffset()) +
                  "): " + rapidjson::GetParseError_En(document.GetParseError());
        return JsonReadResult::Failed;
    }
    return JsonReadResult::Read;
}

JsonWriteResult WriteJsonFile(const rapidjson::Value& root, const std::string& tempPath, const std::string& targetPath,
                              bool replace, std::string& problem)
{
    if (!replace && access(targetPath.c_str(), F_OK) == 0)
    {
        problem = targetPath + " exists already; nothing was written";
        return JsonWriteResult::Exists;
    }
    FILE* file = std::fopen(tempPath.c_str(), "wb");
    if (!file)
    {
        problem = Reason("cannot create " + tempPath);
        return JsonWriteResult::Failed;
    }
    auto fail = [&](const std::string& why) {
        problem = why;
        if (file)
            std::fclose(file);
        std::remove(tempPath.c_str());
        return JsonWriteResult::Failed;
    };

    char buffer[1000];
    rapidjson::FileWriteStream stream(file, buffer, sizeof buffer);
    rapidjson::PrettyWriter<rapidjson::FileWriteStream> writer(stream);
    writer.SetIndent(' ', 4);
    const bool complete = root.Accept(writer) && writer.IsComplete();
    stream.Flush();
    if (!complete)
        return fail("the text for " + targetPath + " could not be formed");
    errno = 0;
    if (std::fflush(file) != 0 || std::ferror(file))
        return fail(Reason("writing " + tempPath + " failed"));
    if (fsync(fileno(file)) != 0)
        return fail(Reason("flushing " + tempPath + " to disk failed"));
    const int closed = std::fclose(file);
    file = nullptr;
    if (closed != 0)
        return fail(Reason("closing " + tempPath + " failed"));

    if (replace)
    {
        if (std::rename(tempPath.c_str(), targetPath.c_str()) != 0)
            return fail(Reason("moving " + tempPath + " to " + targetPath + " failed"));
    }
    else if (RenameNoReplace(tempPath, targetPath) != 0)
    {
        if (errno == EEXIST)
        {
            std::remove(tempPath.c_str());
            problem = targetPath + " exists already; nothing was written";
            return JsonWriteResult::Exists;
        }
        return fail(Reason("moving " + tempPath + " to " + targetPath + " failed"));
    }
    // Make the rename itself durable; the new file is complete either way.
    int folder = open(DirectoryOf(targetPath).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0)
    {
        fsync(folder);
        close(folder);
    }
    return JsonWriteResult::Written;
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
    return std::string(value.GetString(), value.GetStringLength());
}

rapidjson::Value MakeJsonString(const std::string& text, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value value;
    value.SetString(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
    return value;
}
