#pragma once
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

// The regions of a sprite sheet, read from its ".atlas" text file (the older libGDX packer
// layout, read by line position): the image size and, per region in playing order, its
// rectangle in image pixels (y down), size, origin, offset and rotate flag.
struct TextureAtlas
{
    std::string imageName;
    int imageWidth = 0;
    int imageHeight = 0;
    // Two edges per region: top ((x, y), (x + w, y)), then bottom ((x, y + h), (x + w, y + h)).
    std::vector<std::pair<glm::ivec2, glm::ivec2>> corners;
    std::vector<glm::ivec2> sizes;
    std::vector<glm::ivec2> origins;
    std::vector<glm::ivec2> offsets;
    std::vector<bool> rotateFlags;
    int lastIndex = 0;
    // False for the stand-in of a file that could not be read as an atlas: one region, the
    // whole sheet, shown as a single frame.
    bool valid = true;

    int RegionCount() const { return static_cast<int>(sizes.size()); }
};

// Reads the atlas at path; null when the file does not open. A malformed file (a line of 50
// characters or more, a value without a number, a number out of range, a region cut short, a
// region that does not lie inside the image size of the header) is
// reported with its line to the "Errors" trace channel and yields the whole-sheet stand-in.
TextureAtlas* ReadAtlas(std::string path);
// The same through a cache: each file is read once for the run; records are shared.
TextureAtlas* FindOrReadAtlas(const std::string& path);
// Frees every cached record at the end of the program.
void ReleaseAtlasCache();

// The line rules. Each throws std::invalid_argument or std::out_of_range on a line it cannot read.
glm::ivec2 ParseAtlasPair(const std::string& line);
glm::ivec2 ParseAtlasHeaderSize(const std::string& line);
bool ParseAtlasBool(const std::string& line);
int ParseAtlasInt(const std::string& line);
