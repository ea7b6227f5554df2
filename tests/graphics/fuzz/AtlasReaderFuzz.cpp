// libFuzzer target for the atlas reader: every input is written as an atlas file and read;
// whatever comes back must be a whole record whose regions lie inside its image.
// Built and run by tools/fuzz-reader.sh.
#include <cstdint>
#include <cstdlib>

#include "graphics/TextureAtlas.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput("Fuzz.atlas", data, size);

    TextureAtlas* atlas = ReadAtlas("Fuzz.atlas");
    if (!atlas)
        std::abort();
    const size_t regions = atlas->sizes.size();
    if (atlas->corners.size() != 2 * regions || atlas->origins.size() != regions ||
        atlas->offsets.size() != regions || atlas->rotateFlags.size() != regions)
        std::abort();
    if (atlas->valid)
    {
        for (const auto& edge : atlas->corners)
        {
            for (const glm::ivec2& p : {edge.first, edge.second})
            {
                if (p.x < 0 || p.y < 0 || p.x > atlas->imageWidth || p.y > atlas->imageHeight)
                    std::abort();
            }
        }
    }
    delete atlas;
    return 0;
}
