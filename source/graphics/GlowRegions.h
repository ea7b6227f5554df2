#pragma once
#include <vector>

// The parts of the screen the blurred glow can reach in one frame. Each glowing sprite adds the
// pixel rectangle it covers; every blur pass spreads the glow by at most its kernel's reach, so
// outside the rectangles grown by the reach of all passes the blur of the glow target is black.
// Overlapping rectangles are merged where that adds little area (regions may overlap: a pass
// writes the same value twice there), and when they cover much of the screen the whole screen is
// one region.
class GlowRegions
{
public:
    // Pixels, x0 <= x < x1 and y0 <= y < y1, from the bottom-left corner as OpenGL counts them.
    struct Rect
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x1 <= x0 || y1 <= y0; }
        long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
        bool operator==(const Rect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
    };

    // Texels one pass of the Gaussian blur reads to either side of a pixel (taps at 1.38 and
    // 3.23 texels, read with linear filtering: up to the fourth neighbour).
    static constexpr int PassReach = 4;
    // The variance of one pass's kernel, in pixels squared. Repeated passes add their variances;
    // beyond four standard deviations of the sum the blurred glow is below a hundred-thousandth
    // of its brightest value, far below one step of colour: the reach stops there, whatever the
    // kernels' support adds up to.
    static constexpr float PassVariance = 2.854f;
    static constexpr float VisibleDeviations = 4.0f;
    // How far the glow can visibly spread after that many passes in one direction, in pixels.
    static int VisibleSpread(int passesOneWay);

    // Starts a frame for a surface of width x height and a blur of passes passes (alternating,
    // the first horizontal).
    void Begin(int width, int height, int passes);
    // The screen area a glowing sprite covers, in pixels (any floats; clamped to the screen).
    void AddCovered(float minX, float minY, float maxX, float maxY);
    // A sprite whose glow cannot be bounded (a shader of its own): the whole screen.
    void AddWholeScreen();
    bool Any() const { return !covered.empty(); }
    // A screen area (as for AddCovered) that meets a covered one: a sprite drawn there over the
    // glow target can change it; elsewhere the target stays black under it.
    bool Touches(float minX, float minY, float maxX, float maxY) const;

    // The covered rectangles grown by the blur's reach, clamped to the screen, merged where
    // that adds little; a single whole-screen rectangle when they would cover half of it or more.
    std::vector<Rect> Regions() const;
    // How far the blur reaches horizontally and vertically over all passes (the kernels' support
    // or the visible spread, whichever is less, and the margin).
    int ReachX() const;
    int ReachY() const;
    // The same after the first passes passes (the first one horizontal).
    static int ReachXAfter(int passes);
    static int ReachYAfter(int passes);

    static Rect Bounding(const Rect& a, const Rect& b);
    static bool Overlap(const Rect& a, const Rect& b);

private:
    Rect PixelsOf(float minX, float minY, float maxX, float maxY) const;

    int width = 0;
    int height = 0;
    int passes = 0;
    std::vector<Rect> covered;
};
