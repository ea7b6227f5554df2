// Where an image is opaque decides whether the renderer may draw a sprite of it without
// blending: a rectangle is opaque only when no texel that linear filtering can read for it is
// translucent, the image repeating past its edges as the textures do.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/TextureOpacity.h"

namespace
{
// A width x height image, opaque but for the texels listed (alpha 200).
std::vector<unsigned char> Image(int width, int height, const std::vector<std::pair<int, int>>& translucent)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4, 255);
    for (const auto& [x, y] : translucent)
        rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] = 200;
    return rgba;
}
}

TEST(TextureOpacity, RegionsOfAnImageWithOneTranslucentTexel)
{
    // 64 x 64 with one translucent texel at column 40, row 20.
    const std::vector<unsigned char> rgba = Image(64, 64, {{40, 20}});
    const TextureOpacity opacity(rgba.data(), 64, 64);
    EXPECT_FALSE(opacity.WhollyOpaque());
    struct Case
    {
        const char* what;
        float u0, v0, u1, v1;
        bool opaque;
    };
    const Case cases[] = {
        {"the whole image", 0.0f, 0.0f, 1.0f, 1.0f, false},
        {"a rectangle holding the texel", 0.5f, 0.25f, 0.75f, 0.5f, false},
        // Columns 0..39: the filter reads column 40 at the rectangle's right edge.
        {"a rectangle ending at the texel", 0.0f, 0.0f, 40.0f / 64.0f, 0.5f, false},
        {"a rectangle starting right after it", 41.0f / 64.0f, 0.0f, 1.0f, 0.5f, false},
        {"the left half, far from it", 0.0f, 0.0f, 0.25f, 1.0f, true},
        {"the top rows, far from it", 0.0f, 0.75f, 1.0f, 1.0f, true},
        // Mirrored coordinates name the same texels.
        {"the left half mirrored", 0.25f, 1.0f, 0.0f, 0.0f, true},
        // Past the right edge the image repeats: u from 0.9 to 1.3 reads columns 0..19 again.
        {"a repeat reaching round to the left half", 0.9f, 0.25f, 1.3f, 0.5f, true},
        {"a repeat reaching round to the texel", 0.9f, 0.25f, 1.7f, 0.5f, false},
        {"a coordinate that is not a number", 0.0f, 0.0f, std::nanf(""), 0.25f, false},
        {"an enormous coordinate", 0.0f, 0.0f, 1.0e30f, 0.25f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(opacity.OpaqueRegion(c.u0, c.v0, c.u1, c.v1), c.opaque) << c.what;
}

TEST(TextureOpacity, TexelRangesFoldOverTheEdges)
{
    // 20 x 12 (blocks that do not divide the image) with translucent texels at the far corner.
    const std::vector<unsigned char> rgba = Image(20, 12, {{19, 11}});
    const TextureOpacity opacity(rgba.data(), 20, 12);
    EXPECT_TRUE(opacity.Opaque(0, 0, 7, 7));
    EXPECT_FALSE(opacity.Opaque(0, 0, 19, 11));
    EXPECT_FALSE(opacity.Opaque(19, 11, 19, 11));
    // Column -1 is column 19, row 12 is row 0.
    EXPECT_FALSE(opacity.Opaque(-1, 4, 3, 11));
    EXPECT_TRUE(opacity.Opaque(-1, 12, 3, 15));
    EXPECT_TRUE(opacity.Opaque(20, 0, 27, 7));
    // An empty range is nothing to vouch for.
    EXPECT_FALSE(opacity.Opaque(5, 5, 4, 5));
}

TEST(TextureOpacity, WhollyOpaqueAndUnknownImages)
{
    const std::vector<unsigned char> solid = Image(8, 8, {});
    const TextureOpacity opaque(solid.data(), 8, 8);
    EXPECT_TRUE(opaque.WhollyOpaque());
    EXPECT_TRUE(opaque.OpaqueRegion(-3.0f, -3.0f, 7.5f, 2.0f));
    // Without texels nothing is known: nothing is opaque.
    const TextureOpacity nothing(nullptr, 8, 8);
    EXPECT_FALSE(nothing.OpaqueRegion(0.0f, 0.0f, 0.5f, 0.5f));
    const TextureOpacity empty(solid.data(), 0, 0);
    EXPECT_FALSE(empty.OpaqueRegion(0.0f, 0.0f, 1.0f, 1.0f));
}
