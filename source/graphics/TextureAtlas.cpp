#include "graphics/TextureAtlas.h"

#include <cctype>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "core/Locks.h"
#include "core/TraceLog.h"
#include "platform/FilePath.h"

namespace
{
constexpr size_t LineLimit = 49;

// Where a line's value begins: two characters after its first ':', or its second character.
size_t ValueStart(const std::string& line)
{
    size_t colon = line.find(':');
    size_t start = colon == std::string::npos ? 1 : colon + 2;
    if (start > line.size())
        throw std::out_of_range("the line has no value");
    return start;
}

// A decimal integer from text[from]: blanks, an optional sign, digits.
int IntegerAt(const std::string& text, size_t from)
{
    if (from > text.size())
        throw std::out_of_range("no number where one is expected");
    const char* begin = text.c_str() + from;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(begin, &end, 10);
    if (end == begin)
        throw std::invalid_argument("no number where one is expected");
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        throw std::out_of_range("a number out of range");
    return static_cast<int>(value);
}

glm::ivec2 Pair(const std::string& line, size_t afterComma)
{
    const int first = IntegerAt(line, ValueStart(line));
    size_t comma = line.find(',');
    // No comma: the second number is looked for from the line's start, and is not there.
    size_t from = comma == std::string::npos ? afterComma - 1 : comma + afterComma;
    return {first, IntegerAt(line, from)};
}

// A region must lie inside the sheet the header describes; the sums are formed in 64 bits, so
// that no pair of 32-bit values can overflow them.
void CheckRegion(const TextureAtlas& atlas, const glm::ivec2& xy, const glm::ivec2& wh)
{
    const int64_t right = static_cast<int64_t>(xy.x) + wh.x;
    const int64_t bottom = static_cast<int64_t>(xy.y) + wh.y;
    if (xy.x < 0 || xy.y < 0 || wh.x < 0 || wh.y < 0 || right > atlas.imageWidth || bottom > atlas.imageHeight)
    {
        throw std::out_of_range("the region at " + std::to_string(xy.x) + ", " + std::to_string(xy.y) + " of size " +
                                std::to_string(wh.x) + ", " + std::to_string(wh.y) + " lies outside the " +
                                std::to_string(atlas.imageWidth) + " x " + std::to_string(atlas.imageHeight) +
                                " image");
    }
}

// The file's lines, read as the packer wrote them; CR LF line ends are taken as LF.
class LineReader
{
public:
    explicit LineReader(const std::string& text)
    {
        std::string line;
        std::istringstream in(text);
        while (std::getline(in, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        endsWithLineFeed = !text.empty() && text.back() == '\n';
    }

    // The next line; reading the last line without a final line feed, or reading past the
    // end, reaches the end of the file.
    std::string Next()
    {
        ++number;
        if (next >= lines.size())
        {
            atEnd = true;
            return std::string();
        }
        const std::string& line = lines[next++];
        if (next == lines.size() && !endsWithLineFeed)
            atEnd = true;
        if (line.size() > LineLimit)
            throw std::length_error("the line is longer than 49 characters");
        return line;
    }

    bool AtEnd() const { return atEnd; }
    // Nothing but blank lines is left.
    bool OnlyBlanksLeft() const
    {
        for (size_t i = next; i < lines.size(); ++i)
        {
            for (char c : lines[i])
            {
                if (!std::isspace(static_cast<unsigned char>(c)))
                    return false;
            }
        }
        return true;
    }
    int LineNumber() const { return number; }

private:
    std::vector<std::string> lines;
    size_t next = 0;
    int number = 0;
    bool atEnd = false;
    bool endsWithLineFeed = false;
};

TextureAtlas* WholeSheet()
{
    auto* atlas = new TextureAtlas();
    atlas->imageWidth = 1;
    atlas->imageHeight = 1;
    atlas->corners.push_back({{0, 0}, {1, 0}});
    atlas->corners.push_back({{0, 1}, {1, 1}});
    atlas->sizes.push_back({1, 1});
    atlas->origins.push_back({1, 1});
    atlas->offsets.push_back({0, 0});
    atlas->rotateFlags.push_back(false);
    atlas->lastIndex = 1;
    atlas->valid = false;
    return atlas;
}

std::mutex AtlasCacheLock;
std::map<std::string, TextureAtlas*> AtlasCache;

void FreeAtlases()
{
    for (auto& entry : AtlasCache)
        delete entry.second;
    AtlasCache.clear();
}

// Destroyed before the cache itself: a program that ends without the engine's end frees them too.
struct AtlasesAtExit
{
    ~AtlasesAtExit() { FreeAtlases(); }
} FreeAtlasesAtExit;
}

glm::ivec2 ParseAtlasPair(const std::string& line)
{
    return Pair(line, 2);
}

glm::ivec2 ParseAtlasHeaderSize(const std::string& line)
{
    return Pair(line, 1);
}

bool ParseAtlasBool(const std::string& line)
{
    return line.substr(ValueStart(line)).find("false") == std::string::npos;
}

int ParseAtlasInt(const std::string& line)
{
    return IntegerAt(line, ValueStart(line));
}

TextureAtlas* ReadAtlas(std::string path)
{
    std::ifstream file(ToFilePath(path), std::ios::in | std::ios::binary);
    if (!file.is_open())
        return nullptr;
    std::stringstream text;
    text << file.rdbuf();
    LineReader reader(text.str());

    auto* atlas = new TextureAtlas();
    try
    {
        reader.Next();
        atlas->imageName = reader.Next();
        glm::ivec2 size = ParseAtlasHeaderSize(reader.Next());
        atlas->imageWidth = size.x;
        atlas->imageHeight = size.y;
        reader.Next();
        reader.Next();
        reader.Next();
        while (!reader.AtEnd() && !reader.OnlyBlanksLeft())
        {
            reader.Next();
            std::string rotateLine = reader.Next();
            if (reader.AtEnd())
                break;
            const bool rotate = ParseAtlasBool(rotateLine);
            const glm::ivec2 xy = ParseAtlasPair(reader.Next());
            const glm::ivec2 wh = ParseAtlasPair(reader.Next());
            CheckRegion(*atlas, xy, wh);
            const glm::ivec2 origin = ParseAtlasPair(reader.Next());
            const glm::ivec2 offset = ParseAtlasPair(reader.Next());
            const int index = ParseAtlasInt(reader.Next());
            atlas->rotateFlags.push_back(rotate);
            atlas->corners.push_back({{xy.x, xy.y}, {xy.x + wh.x, xy.y}});
            atlas->corners.push_back({{xy.x, xy.y + wh.y}, {xy.x + wh.x, xy.y + wh.y}});
            atlas->sizes.push_back(wh);
            atlas->origins.push_back(origin);
            atlas->offsets.push_back(offset);
            atlas->lastIndex = index;
        }
    }
    catch (const std::exception& error)
    {
        delete atlas;
        TraceError("Atlas " + path + ", line " + std::to_string(reader.LineNumber()) + ": " + error.what() +
                               "; the whole sheet is shown as one frame");
        return WholeSheet();
    }
    return atlas;
}

TextureAtlas* FindOrReadAtlas(const std::string& path)
{
    {
        SpinLockGuard guard(AtlasCacheLock);
        auto found = AtlasCache.find(path);
        if (found != AtlasCache.end())
            return found->second;
    }
    TextureAtlas* atlas = ReadAtlas(path);
    SpinLockGuard guard(AtlasCacheLock);
    // Two threads may read the same file at once; the first record stays.
    auto inserted = AtlasCache.emplace(path, atlas);
    if (!inserted.second && atlas != inserted.first->second)
        delete atlas;
    return inserted.first->second;
}

void ReleaseAtlasCache()
{
    SpinLockGuard guard(AtlasCacheLock);
    FreeAtlases();
}
