#pragma once
#include <cstdint>
#include <vector>

// Where an image is wholly opaque, known from its decoded texels: the image is cut into square
// blocks, and the blocks holding a texel with alpha below 255 are counted in a summed table, so
// that any rectangle of the image is answered with four reads. A rectangle is reported opaque
// only when every block it touches is (a translucent texel near a rectangle's edge makes it
// translucent: the answer errs on the safe side only).
//
// The renderer draws a sprite whose shown texels are all opaque, with a tint alpha of 1, without
// blending: its colour replaces what is below, as the blend with alpha 1 would.
class TextureOpacity
{
public:
    static constexpr int Block = 8;

    // rgba: width x height texels of four bytes, as uploaded.
    TextureOpacity(const unsigned char* rgba, int width, int height);

    // Every texel of columns x0..x1 and rows y0..y1 (inclusive) has alpha 255. Outside the image
    // the texels repeat, as the textures wrap.
    bool Opaque(long long x0, long long y0, long long x1, long long y1) const;
    // Every texel that linear filtering can read for texture coordinates in [u0, u1] x [v0, v1]
    // (v = 0 the first row uploaded) is opaque.
    bool OpaqueRegion(float u0, float v0, float u1, float v1) const;
    bool WhollyOpaque() const { return translucentBlocks == 0; }

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

private:
    // Blocks with a translucent texel among blocks bx0..bx1 x by0..by1 of the image.
    uint32_t Count(int bx0, int by0, int bx1, int by1) const;
    // Opaque over columns x0..x1 and rows y0..y1 inside the image.
    bool OpaqueInside(int x0, int y0, int x1, int y1) const;

    int width = 0;
    int height = 0;
    int columns = 0; // blocks across
    int rows = 0;    // blocks down
    uint32_t translucentBlocks = 0;
    // (columns + 1) x (rows + 1): sums[(r) * (columns + 1) + c] counts the translucent blocks
    // left of column c and below row r.
    std::vector<uint32_t> sums;
};
