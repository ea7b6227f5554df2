/*
 * Reduces an image's alpha to one flag per block, then to running sums, so that later questions
 * never touch the texels again. OpaqueRegion turns texture coordinates into texel ranges, Opaque
 * folds those into the image, OpaqueInside maps them to blocks and Count subtracts the sums. The
 * constructor keeps no pointer to rgba, and nothing changes after it.
 */
#include "graphics/TextureOpacity.h"

#include <algorithm>
#include <cmath>

// Block counts round up: a width of 20 gives 3 columns, the last partly filled. They read width
// and height, which must stay declared before them.
TextureOpacity::TextureOpacity(const unsigned char* rgba, int w, int h)
    : width(std::max(w, 0)), height(std::max(h, 0)), columns((width + Block - 1) / Block),
      rows((height + Block - 1) / Block)
{
    std::vector<uint8_t> translucent(static_cast<size_t>(columns) * rows, 0);
    if (rgba)
    {
        for (int y = 0; y < height; ++y)
        {
            const unsigned char* row = rgba + static_cast<size_t>(y) * width * 4;
            uint8_t* blocks = translucent.data() + static_cast<size_t>(y / Block) * columns;
            for (int x = 0; x < width; ++x)
            {
                if (row[x * 4 + 3] != 255)
                    blocks[x / Block] = 1;
            }
        }
    }
    else
    {
        // With no texels to judge, a non-empty image is never reported opaque.
        std::fill(translucent.begin(), translucent.end(), 1);
    }
    // Row 0 and column 0 stay zero, so Count can subtract at the image's edge without a test.
    sums.assign(static_cast<size_t>(columns + 1) * (rows + 1), 0);
    const size_t stride = static_cast<size_t>(columns) + 1;
    for (int r = 0; r < rows; ++r)
    {
        uint32_t line = 0;
        for (int c = 0; c < columns; ++c)
        {
            line += translucent[static_cast<size_t>(r) * columns + c];
            sums[(r + 1) * stride + c + 1] = sums[r * stride + c + 1] + line;
        }
    }
    translucentBlocks = sums.empty() ? 0 : sums.back();
}

uint32_t TextureOpacity::Count(int bx0, int by0, int bx1, int by1) const
{
    const size_t stride = static_cast<size_t>(columns) + 1;
    // Blocks 1..2 of row 0 give, as (row, column), (1, 3) - (0, 3) - (1, 1) + (0, 1). A partial
    // result may wrap below zero; unsigned arithmetic brings the total back.
    return sums[(by1 + 1) * stride + bx1 + 1] - sums[by0 * stride + bx1 + 1] - sums[(by1 + 1) * stride + bx0] +
           sums[by0 * stride + bx0];
}

bool TextureOpacity::OpaqueInside(int x0, int y0, int x1, int y1) const
{
    return Count(x0 / Block, y0 / Block, x1 / Block, y1 / Block) == 0;
}

bool TextureOpacity::Opaque(long long x0, long long y0, long long x1, long long y1) const
{
    if (width <= 0 || height <= 0 || x1 < x0 || y1 < y0)
        return false;
    if (translucentBlocks == 0)
        return true;
    // The ranges folded into the image: one piece, or two where a range wraps past an edge.
    struct Range
    {
        int lo, hi;
    };
    auto fold = [](long long lo, long long hi, int size, Range out[2]) {
        if (hi - lo + 1 >= size)
        {
            out[0] = {0, size - 1};
            return 1;
        }
        // The remainder keeps the sign of lo, hence the second step: at size 64, -2 becomes 62.
        // With hi at 17 the range splits into 62..63 and 0..17.
        const int a = static_cast<int>(((lo % size) + size) % size);
        const int b = static_cast<int>(((hi % size) + size) % size);
        if (a <= b)
        {
            out[0] = {a, b};
            return 1;
        }
        out[0] = {a, size - 1};
        out[1] = {0, b};
        return 2;
    };
    Range xs[2], ys[2];
    const int nx = fold(x0, x1, width, xs);
    const int ny = fold(y0, y1, height, ys);
    for (int i = 0; i < nx; ++i)
    {
        for (int j = 0; j < ny; ++j)
        {
            if (!OpaqueInside(xs[i].lo, ys[j].lo, xs[i].hi, ys[j].hi))
                return false;
        }
    }
    return true;
}

bool TextureOpacity::OpaqueRegion(float u0, float v0, float u1, float v1) const
{
    if (!(std::isfinite(u0) && std::isfinite(v0) && std::isfinite(u1) && std::isfinite(v1)))
        return false;
    if (translucentBlocks == 0)
        return width > 0 && height > 0;
    // A sample at texel position p reads the texels floor(p - 0.5) and the one after it; one
    // texel more on each side covers the rounding of interpolated coordinates.
    auto texels = [](float a, float b, int size, long long& lo, long long& hi) {
        const double low = std::min(a, b) * static_cast<double>(size), high = std::max(a, b) * static_cast<double>(size);
        // Far outside [0, 1] the exact texels do not matter: the whole image is asked.
        if (high - low > 4.0 * size || std::fabs(low) > 1.0e12 || std::fabs(high) > 1.0e12)
        {
            // This spans size + 1 texels, enough for fold to take the whole image.
            lo = 0;
            hi = size;
            return;
        }
        // At size 64, coordinates 0 to 0.25 span 0 to 16 and give texels -2 to 17.
        lo = static_cast<long long>(std::floor(low - 0.5)) - 1;
        hi = static_cast<long long>(std::floor(high - 0.5)) + 2;
    };
    long long x0, x1, y0, y1;
    texels(u0, u1, width, x0, x1);
    texels(v0, v1, height, y0, y1);
    return Opaque(x0, y0, x1, y1);
}
