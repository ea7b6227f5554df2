/*
 * Turns the areas glowing sprites cover into the regions a blur has to process. Begin sets the
 * surface and pass count and empties the list, the Add methods fill it, and Touches and Regions
 * read what has been added since. Regions works on grown copies, so the list itself stays as it
 * was.
 */
#include "graphics/GlowRegions.h"

#include <algorithm>
#include <cmath>

void GlowRegions::Begin(int surfaceWidth, int surfaceHeight, int blurPasses)
{
    width = std::max(surfaceWidth, 0);
    height = std::max(surfaceHeight, 0);
    passes = std::max(blurPasses, 0);
    covered.clear();
}

GlowRegions::Rect GlowRegions::PixelsOf(float minX, float minY, float maxX, float maxY) const
{
    // One pixel of margin beyond the rasterised coverage on every side.
    auto low = [](float v, int limit) {
        // Negated so that a NaN takes this branch: it widens the rectangle to the screen's edge,
        // as in high, instead of losing it.
        if (!(v > -1.0e9f))
            return 0;
        // An edge at 10.4 becomes 9; in high, 20.2 becomes 22.
        return std::clamp(static_cast<int>(std::floor(v)) - 1, 0, limit);
    };
    auto high = [](float v, int limit) {
        if (!(v < 1.0e9f))
            return limit;
        return std::clamp(static_cast<int>(std::ceil(v)) + 1, 0, limit);
    };
    return Rect{low(minX, width), low(minY, height), high(maxX, width), high(maxY, height)};
}

void GlowRegions::AddCovered(float minX, float minY, float maxX, float maxY)
{
    Rect r = PixelsOf(minX, minY, maxX, maxY);
    // An area well off the screen clamps to nothing and is not stored.
    if (!r.Empty())
        covered.push_back(r);
}

bool GlowRegions::Touches(float minX, float minY, float maxX, float maxY) const
{
    const Rect r = PixelsOf(minX, minY, maxX, maxY);
    for (const Rect& c : covered)
    {
        if (Overlap(r, c))
            return true;
    }
    return false;
}

void GlowRegions::AddWholeScreen()
{
    Rect r{0, 0, width, height};
    if (!r.Empty())
        covered.push_back(r);
}

int GlowRegions::ReachX() const
{
    return ReachXAfter(passes);
}

int GlowRegions::ReachY() const
{
    return ReachYAfter(passes);
}

int GlowRegions::VisibleSpread(int passesOneWay)
{
    // Variances add, so the spread grows with the square root: 10 passes give 4 * sqrt(28.54),
    // about 21.4, rounded up to 22.
    return static_cast<int>(std::ceil(VisibleDeviations * std::sqrt(PassVariance * static_cast<float>(std::max(passesOneWay, 0)))));
}

int GlowRegions::ReachXAfter(int count)
{
    // The odd pass is horizontal: a count of 5 is 3 passes here and 2 in ReachYAfter. A count of
    // 20 gives 10, so min(40, 22) + 1 = 23.
    const int passes = (std::max(count, 0) + 1) / 2;
    return std::min(PassReach * passes, VisibleSpread(passes)) + 1;
}

int GlowRegions::ReachYAfter(int count)
{
    const int passes = std::max(count, 0) / 2;
    return std::min(PassReach * passes, VisibleSpread(passes)) + 1;
}

GlowRegions::Rect GlowRegions::Bounding(const Rect& a, const Rect& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool GlowRegions::Overlap(const Rect& a, const Rect& b)
{
    // Strict comparisons: rectangles that only share an edge do not overlap.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

std::vector<GlowRegions::Rect> GlowRegions::Regions() const
{
    std::vector<Rect> regions;
    const int rx = ReachX(), ry = ReachY();
    for (const Rect& c : covered)
    {
        Rect g{std::max(c.x0 - rx, 0), std::max(c.y0 - ry, 0), std::min(c.x1 + rx, width), std::min(c.y1 + ry, height)};
        if (!g.Empty())
            regions.push_back(g);
    }
    // Two overlapping rectangles become their bounding box when that is no larger than both
    // together; otherwise both stay and the passes draw their overlap twice (with the same
    // values). Every merge removes a rectangle, so this ends.
    auto worthMerging = [](const Rect& a, const Rect& b) {
        // Two 10 x 10 squares shifted by 2 in x merge (120 against 200); shifted by 8 both ways
        // they stay apart (324 against 200).
        return Overlap(a, b) && Bounding(a, b).Area() <= a.Area() + b.Area();
    };
    bool merged = true;
    while (merged)
    {
        merged = false;
        for (size_t i = 0; i < regions.size() && !merged; ++i)
        {
            for (size_t j = i + 1; j < regions.size(); ++j)
            {
                if (worthMerging(regions[i], regions[j]))
                {
                    // The grown box may now overlap rectangles already compared, so the search
                    // starts again from the first.
                    regions[i] = Bounding(regions[i], regions[j]);
                    regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    long long area = 0;
    for (const Rect& r : regions)
        area += r.Area();
    const long long screen = static_cast<long long>(width) * height;
    // Overlaps count twice in the sum, as the passes would draw them twice.
    if (!regions.empty() && area * 2 >= screen)
        return {Rect{0, 0, width, height}};
    return regions;
}
