#include "graphics/GraphicsEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include <glad/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/Locks.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "graphics/Camera.h"
#include "graphics/DebugDraw.h"
#include "graphics/FramebufferQuad.h"
#include "graphics/LightManager.h"
#include "graphics/MainThread.h"
#include "graphics/Shader.h"
#include "graphics/SpriteComponent.h"
#include "graphics/Texture.h"

std::mutex SpriteListLock;

std::vector<SpriteComponent*> GraphicsEngine::SpriteList;
int GraphicsEngine::NextSpriteId = 0;
unsigned GraphicsEngine::HdrFramebuffer = 0;
unsigned GraphicsEngine::ColorBuffers[2] = {0, 0};
unsigned GraphicsEngine::DepthRenderbuffer = 0;
unsigned GraphicsEngine::PingPongFramebuffers[2] = {0, 0};
unsigned GraphicsEngine::PingPongTextures[2] = {0, 0};
FramebufferQuad* GraphicsEngine::CompositeQuad = nullptr;
FramebufferQuad* GraphicsEngine::BlurQuad = nullptr;
Shader* GraphicsEngine::BlurShader = nullptr;
Shader* GraphicsEngine::WideBlurShader = nullptr;
Shader* GraphicsEngine::UnlitShader = nullptr;
Shader* GraphicsEngine::OpaqueShader = nullptr;
Shader* GraphicsEngine::LitOpaqueShader = nullptr;
bool GraphicsEngine::UnlitShading = true;
glm::mat4 GraphicsEngine::Projection{1.0f};
glm::mat4 GraphicsEngine::FrameView{1.0f};
int GraphicsEngine::BlurPasses = 20;
bool GraphicsEngine::PlainFrame = false;
GraphicsEngine::FrameReport GraphicsEngine::LastFrame;
unsigned GraphicsEngine::HalfFramebuffers[2] = {0, 0};
unsigned GraphicsEngine::HalfTextures[2] = {0, 0};
int GraphicsEngine::HalfWidth = 0;
int GraphicsEngine::HalfHeight = 0;

namespace
{
void ReportIncomplete(const char* which)
{
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return;
    PrintLine("ERROR::FRAMEBUFFER:: Framebuffer is not complete!");
    char text[128];
    std::snprintf(text, sizeof text, "%s framebuffer is not complete (status 0x%x)", which, status);
    TraceError(text);
}

void DefineTarget(unsigned texture, GLint internalFormat, int width, int height)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGB, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// A pair of ping-pong framebuffers, each with its 16-bit float RGB texture.
void DefineBlurTargets(const unsigned framebuffers[2], const unsigned textures[2], int width, int height, const char* which)
{
    for (int i = 0; i < 2; ++i)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
        DefineTarget(textures[i], GL_RGB16F, width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[i], 0);
        ReportIncomplete(which);
    }
}

// The uniforms a sprite draw sets, looked up once per program.
struct ProgramSlots
{
    GLint model = -1;
    GLint light = -1;
    GLint lights = -1;
    GLint colors = -1;
    GLint valid = -1;
};
std::unordered_map<unsigned, ProgramSlots> Slots;

const ProgramSlots& SlotsOf(unsigned program)
{
    auto it = Slots.find(program);
    if (it != Slots.end())
        return it->second;
    ProgramSlots slots;
    slots.model = glGetUniformLocation(program, "model");
    slots.light = glGetUniformLocation(program, "light");
    slots.lights = glGetUniformLocation(program, "lights");
    slots.colors = glGetUniformLocation(program, "colors");
    slots.valid = glGetUniformLocation(program, "valid");
    return Slots.emplace(program, slots).first->second;
}

// The size of the framebuffer textures.
int TargetWidth = 0;
int TargetHeight = 0;
// 1 x 1 black: the composite's glow when nothing glows.
unsigned BlackTexture = 0;
// The blur's rectangles, as triangles in clip space with their texture coordinates.
unsigned RegionVao = 0;
unsigned RegionVbo = 0;
// Where each ping-pong texture may hold glow from earlier frames; everywhere else it is black.
// Freshly made textures hold anything.
std::vector<GlowRegions::Rect> GlowLeft[2][2];
bool TargetUnknown[2][2] = {{true, true}, {true, true}};

// The blur's triangles of this frame (kept: a steady frame does not allocate).
std::vector<float> BlurVertices;

// A sprite of this frame's draw list.
struct DrawItem
{
    SpriteComponent* sprite;
    unsigned program;
    bool glows;
    bool known;
    glm::vec2 worldMin;
    glm::vec2 worldMax;
    glm::vec2 screenMin;
    glm::vec2 screenMax;
    // Every fragment replaces what is below it (every texel it shows opaque, a tint alpha of 1):
    // drawn without blending.
    bool opaque = false;
    // Opaque over every pixel of the window: nothing drawn before it shows.
    bool coversWindow = false;
    // Shows its image texel for pixel, each pixel's centre on a texel's centre: the linear filter
    // would weigh that one texel alone, so the image is sampled without filtering.
    bool texelExact = false;
    // Meets a glowing sprite (or one of unknown output) drawn before it.
    bool overGlow = false;
    // Its quad, placed in the world, is its world rectangle: corners on the rectangle's corners,
    // all of them numbers.
    bool worldBox = false;
    // The next sprite of its batch, -1 at the end.
    int next = -1;
};
std::vector<DrawItem> DrawList;
GlowRegions Glow;

// Sprites drawn by one draw call: the same program, texture, "light" value, glow writing and
// lights, their quads placed in the world on the CPU (the model matrix is then the identity).
// A sprite of another program (whose output is not known) is a batch of its own, drawn with
// its own mesh.
struct Batch
{
    unsigned program = 0;
    unsigned texture = 0;
    bool glows = false;
    bool writes = true;
    bool batchable = false;
    bool opaque = false;
    bool texelExact = false;
    uint64_t lights = 0;
    int first = -1;
    int last = -1;
    int count = 0;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    int firstVertex = 0;
};
std::vector<Batch> Batches;
std::vector<Mesh::Vertex> BatchVertices;
// Texture unit 0's sampler for batches shown texel for pixel: unfiltered, wrapping as the images do.
unsigned NearestSampler = 0;
unsigned BatchVao = 0;
unsigned BatchVbo = 0;
unsigned BatchEbo = 0;
int BatchQuadCapacity = 0;

// Whether the quad (its corners in order around it, in pixels) holds the centre of every pixel of a
// width x height surface, by a margin.
bool QuadHoldsEveryPixel(const glm::vec2 corners[4], float width, float height)
{
    const glm::vec2 centres[4] = {{0.5f, 0.5f}, {width - 0.5f, 0.5f}, {width - 0.5f, height - 0.5f}, {0.5f, height - 0.5f}};
    float area = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const glm::vec2 a = corners[i], b = corners[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
    }
    if (!(std::fabs(area) > 1.0f))
        return false;
    const float turn = area > 0.0f ? 1.0f : -1.0f;
    for (int i = 0; i < 4; ++i)
    {
        const glm::vec2 a = corners[i], edge = corners[(i + 1) % 4] - a;
        const float length = glm::length(edge);
        for (const glm::vec2& p : centres)
        {
            // At least a hundredth of a pixel inside every edge.
            const float side = (edge.x * (p.y - a.y) - edge.y * (p.x - a.x)) * turn;
            if (!(side > 0.01f * length))
                return false;
        }
    }
    return true;
}

// The nearest depth drawn so far in each cell of a coarse grid over the screen: a sprite that
// lies at or in front of everything drawn before it where it is on the screen passes the depth
// test with every fragment (sprites that share no pixel cannot hide each other).
struct DepthGrid
{
    static constexpr int CellSize = 64;
    int columns = 0, rows = 0;
    std::vector<float> nearest;

    void Begin(int width, int height)
    {
        columns = std::max((width + CellSize - 1) / CellSize, 1);
        rows = std::max((height + CellSize - 1) / CellSize, 1);
        nearest.assign(static_cast<size_t>(columns) * rows, std::numeric_limits<float>::infinity());
    }
    // False when the cells of the rectangle hold something nearer than farthest (or the
    // rectangle or the depths are not numbers); then records nearestDepth there.
    bool Place(glm::vec2 min, glm::vec2 max, float nearestDepth, float farthest)
    {
        // A pixel of margin, as for rasterised coverage.
        const float x0 = (min.x - 1.0f) / CellSize, x1 = (max.x + 1.0f) / CellSize;
        const float y0 = (min.y - 1.0f) / CellSize, y1 = (max.y + 1.0f) / CellSize;
        if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)))
            return false;
        const int c0 = std::clamp(static_cast<int>(std::floor(x0)), 0, columns - 1);
        const int c1 = std::clamp(static_cast<int>(std::floor(x1)), 0, columns - 1);
        const int r0 = std::clamp(static_cast<int>(std::floor(y0)), 0, rows - 1);
        const int r1 = std::clamp(static_cast<int>(std::floor(y1)), 0, rows - 1);
        bool ordered = true;
        for (int r = r0; r <= r1; ++r)
        {
            float* cell = nearest.data() + static_cast<size_t>(r) * columns;
            for (int c = c0; c <= c1; ++c)
            {
                // Not a number compares false: out of order.
                if (!(farthest <= cell[c]))
                    ordered = false;
                cell[c] = std::min(cell[c], nearestDepth);
            }
        }
        return ordered;
    }
};
DepthGrid DrawnDepths;

bool RectsMeet(glm::vec2 aMin, glm::vec2 aMax, glm::vec2 bMin, glm::vec2 bMax)
{
    // A pixel of margin: rasterised coverage may reach half a pixel beyond the vertices.
    return aMin.x < bMax.x + 1.0f && bMin.x < aMax.x + 1.0f && aMin.y < bMax.y + 1.0f && bMin.y < aMax.y + 1.0f;
}

// A vertex of a batched quad, placed in the world as it is uploaded (and measured: both must give
// the same numbers).
glm::vec4 PlaceVertex(const glm::mat4& model, const Mesh::Vertex& v)
{
    return model * glm::vec4(v.x, v.y, v.z, 1.0f);
}

// Whether the matrix keeps the axes apart: x and y of its result each depend on x or y of its
// input alone, nothing on z, and w stays 1; every element a number.
bool KeepsAxesApart(const glm::mat4& m)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (!std::isfinite(m[column][row]))
                return false;
    return m[1][0] == 0.0f && m[2][0] == 0.0f && m[0][1] == 0.0f && m[2][1] == 0.0f && m[0][3] == 0.0f &&
           m[1][3] == 0.0f && m[2][3] == 0.0f && m[3][3] == 1.0f && m[0][0] != 0.0f && m[1][1] != 0.0f;
}

// With the projection and the camera keeping the axes apart, a screen coordinate of a vertex is a
// rounded, monotonic function of its world coordinate alone, the same for every vertex. Two quads
// that are their world rectangles and at most touch in the world then meet at most on a common
// edge, whose pixels the rasteriser's fill rule gives to one of them: they share no pixel.
bool FrameKeepsAxesApart = false;

// Whether two sprites of the draw list may write a common pixel (their order may then matter).
bool MayShareAPixel(const DrawItem& a, const DrawItem& b)
{
    if (!RectsMeet(a.screenMin, a.screenMax, b.screenMin, b.screenMax))
        return false;
    if (!(FrameKeepsAxesApart && a.worldBox && b.worldBox))
        return true;
    return a.worldMin.x < b.worldMax.x && b.worldMin.x < a.worldMax.x && a.worldMin.y < b.worldMax.y &&
           b.worldMin.y < a.worldMax.y;
}

// Quads of a batch share one index buffer of the sprite mesh's pattern.
void EnsureBatchBuffers(int quads)
{
    if (BatchVao == 0)
    {
        glGenVertexArrays(1, &BatchVao);
        glGenBuffers(1, &BatchVbo);
        glGenBuffers(1, &BatchEbo);
        glBindVertexArray(BatchVao);
        glBindBuffer(GL_ARRAY_BUFFER, BatchVbo);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), nullptr);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex), reinterpret_cast<void*>(28));
        glEnableVertexAttribArray(2);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, BatchEbo);
    }
    if (quads <= BatchQuadCapacity)
        return;
    int capacity = std::max(BatchQuadCapacity * 2, 256);
    while (capacity < quads)
        capacity *= 2;
    static std::vector<unsigned> indices;
    indices.resize(static_cast<size_t>(capacity) * 6);
    const unsigned pattern[6] = {0, 1, 3, 1, 2, 3};
    for (int q = 0; q < capacity; ++q)
        for (int k = 0; k < 6; ++k)
            indices[static_cast<size_t>(q) * 6 + k] = static_cast<unsigned>(q) * 4 + pattern[k];
    glBindVertexArray(BatchVao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
                 GL_STATIC_DRAW);
    BatchQuadCapacity = capacity;
}

// Lights that reach the rectangle: bit i for light i of the frame's list (at most 64 lights
// reach the shader).
uint64_t LightsReaching(glm::vec2 min, glm::vec2 max)
{
    const std::vector<float>& lights = LightManager::FrameLights;
    uint64_t mask = 0;
    const size_t count = std::min<size_t>(lights.size() / 4, 64);
    for (size_t i = 0; i < count; ++i)
    {
        const float x = lights[i * 4], y = lights[i * 4 + 1], radius = lights[i * 4 + 2];
        if (!(radius > 0.0f))
            continue; // the shader skips it
        const float dx = std::max({min.x - x, 0.0f, x - max.x});
        const float dy = std::max({min.y - y, 0.0f, y - max.y});
        // One unit of margin: the shader's test is on interpolated positions.
        const float reach = radius + 1.0f;
        if (dx * dx + dy * dy < reach * reach)
            mask |= uint64_t{1} << i;
    }
    return mask;
}

// Lights of the frame's list that can change a colour: the shader adds each light's colour times
// its alpha, its luminosity and the fall-off, so a light whose colour is black or whose alpha is 0
// adds exactly nothing wherever it reaches, as long as none of those is infinite or not a number.
uint64_t LightsThatColour()
{
    const std::vector<float>& lights = LightManager::FrameLights;
    const std::vector<float>& colors = LightManager::FrameColors;
    uint64_t mask = 0;
    const size_t count = std::min<size_t>(std::min(lights.size(), colors.size()) / 4, 64);
    for (size_t i = 0; i < count; ++i)
    {
        const float* c = &colors[i * 4];
        const bool numbers = std::isfinite(lights[i * 4 + 3]) && std::isfinite(c[0]) && std::isfinite(c[1]) &&
                             std::isfinite(c[2]) && std::isfinite(c[3]);
        const bool adds = c[3] != 0.0f && (c[0] != 0.0f || c[1] != 0.0f || c[2] != 0.0f);
        if (!numbers || adds)
            mask |= uint64_t{1} << i;
    }
    return mask;
}
uint64_t ColouringLights = 0;

// Gives the light program the lights of mask, in the frame's order: the lights left out are
// those the shader would skip for every fragment of the sprite, so the sum is the same.
void UploadLights(const ProgramSlots& slots, uint64_t mask)
{
    static std::vector<float> lights, colors;
    lights.clear();
    colors.clear();
    int n = 0;
    for (int i = 0; mask != 0; ++i, mask >>= 1)
    {
        if (!(mask & 1))
            continue;
        lights.insert(lights.end(), LightManager::FrameLights.begin() + i * 4, LightManager::FrameLights.begin() + i * 4 + 4);
        colors.insert(colors.end(), LightManager::FrameColors.begin() + i * 4, LightManager::FrameColors.begin() + i * 4 + 4);
        ++n;
    }
    if (n > 0)
    {
        glUniform4fv(slots.lights, n, lights.data());
        glUniform4fv(slots.colors, n, colors.data());
    }
    glUniform1i(slots.valid, n);
}

// Adds under SpriteListLock; a sprite already listed keeps its entry and id.
void ListSprite(SpriteComponent* sprite)
{
    if (!sprite || sprite->listed)
        return;
    sprite->SetSpriteId(GraphicsEngine::NextSpriteId++);
    sprite->listed = true;
    GraphicsEngine::SpriteList.push_back(sprite);
}
}

GraphicsEngine::GraphicsEngine()
{
    BlurShader = new Shader("Source\\Shaders\\FramebufferShader.vs", "Source\\Shaders\\GaussianBlur.fs");
    WideBlurShader = new Shader("Source\\Shaders\\FramebufferShader.vs", "Source\\Shaders\\GaussianBlurWide.fs");
    UnlitShader = new Shader("Source\\Shaders\\Texture.vs", "Source\\Shaders\\Texture.fs");
    OpaqueShader = new Shader("Source\\Shaders\\Texture.vs", "Source\\Shaders\\SpriteOpaque.fs");
    LitOpaqueShader = new Shader("Source\\Shaders\\LightReceiver.vs", "Source\\Shaders\\LightReceiverOpaque.fs");
    CreateFramebuffers();
}

namespace
{
// The scene's framebuffer: the scene and glow colour targets and a depth-stencil buffer.
void CreateSceneTarget(int width, int height)
{
    glGenFramebuffers(1, &GraphicsEngine::HdrFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, GraphicsEngine::HdrFramebuffer);
    glGenTextures(2, GraphicsEngine::ColorBuffers);
    for (int i = 0; i < 2; ++i)
    {
        // The scene is clamped to [0, 1] by the composite anyway; blending into 8 bits is the
        // cheap path of a software renderer. The glow keeps its range above 1 for the blur.
        DefineTarget(GraphicsEngine::ColorBuffers[i], i == 0 ? GL_RGBA8 : GL_RGBA16F, width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, GraphicsEngine::ColorBuffers[i], 0);
    }
    unsigned& depth = GraphicsEngine::DepthRenderbuffer;
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, attachments);
    ReportIncomplete("Scene");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The framebuffer keeps the storage; the name goes.
    glDeleteRenderbuffers(1, &depth);
    depth = 0;
}

// Freshly made blur targets hold anything: each is cleared whole when first drawn into.
void ForgetGlowLeft()
{
    for (int set = 0; set < 2; ++set)
    {
        for (int i = 0; i < 2; ++i)
        {
            TargetUnknown[set][i] = true;
            GlowLeft[set][i].clear();
        }
    }
}

// Made once, kept across framebuffer changes: the 1 x 1 black glow and the blur's region buffer.
void CreateSharedObjects()
{
    if (BlackTexture == 0)
    {
        const unsigned char black[4] = {0, 0, 0, 255};
        glGenTextures(1, &BlackTexture);
        glBindTexture(GL_TEXTURE_2D, BlackTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    if (NearestSampler == 0)
    {
        glGenSamplers(1, &NearestSampler);
        glSamplerParameteri(NearestSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(NearestSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(NearestSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(NearestSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    if (RegionVao == 0)
    {
        glGenVertexArrays(1, &RegionVao);
        glGenBuffers(1, &RegionVbo);
        glBindVertexArray(RegionVao);
        glBindBuffer(GL_ARRAY_BUFFER, RegionVbo);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
        glEnableVertexAttribArray(1);
        glBindVertexArray(0);
    }
}
}

void GraphicsEngine::CreateFramebuffers()
{
    VORINE_GL_OR_RETURN();
    const int width = static_cast<int>(ScreenWidth);
    const int height = static_cast<int>(ScreenHeight);

    CreateSceneTarget(width, height);
    CompositeQuad = new FramebufferQuad();
    CompositeQuad->GetShader()->Use();
    CompositeQuad->GetShader()->SetInt("screenTexture", 0);
    CompositeQuad->GetShader()->SetInt("bloom", 1);

    glGenFramebuffers(2, PingPongFramebuffers);
    glGenTextures(2, PingPongTextures);
    DefineBlurTargets(PingPongFramebuffers, PingPongTextures, width, height, "Blur");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    BlurQuad = new FramebufferQuad();

    TargetWidth = width;
    TargetHeight = height;
    // The half-sized blur targets of the usual frame.
    HalfWidth = (width + 1) / 2;
    HalfHeight = (height + 1) / 2;
    glGenFramebuffers(2, HalfFramebuffers);
    glGenTextures(2, HalfTextures);
    DefineBlurTargets(HalfFramebuffers, HalfTextures, HalfWidth, HalfHeight, "Half-size blur");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ForgetGlowLeft();
    CreateSharedObjects();
}

void GraphicsEngine::DeleteFramebuffers()
{
    VORINE_GL_OR_RETURN();
    glDeleteFramebuffers(1, &HdrFramebuffer);
    glDeleteTextures(2, ColorBuffers);
    glDeleteFramebuffers(2, PingPongFramebuffers);
    glDeleteTextures(2, PingPongTextures);
    glDeleteFramebuffers(2, HalfFramebuffers);
    glDeleteTextures(2, HalfTextures);
    HalfFramebuffers[0] = HalfFramebuffers[1] = 0;
    HalfTextures[0] = HalfTextures[1] = 0;
    HdrFramebuffer = 0;
    ColorBuffers[0] = ColorBuffers[1] = 0;
    PingPongFramebuffers[0] = PingPongFramebuffers[1] = 0;
    PingPongTextures[0] = PingPongTextures[1] = 0;
    delete CompositeQuad;
    delete BlurQuad;
    CompositeQuad = nullptr;
    BlurQuad = nullptr;
}

void GraphicsEngine::RecreateFramebuffers()
{
    DeleteFramebuffers();
    CreateFramebuffers();
}

void GraphicsEngine::ResetProjection()
{
    Projection = glm::mat4(1.0f);
    Projection[0][0] = 1.0f / 960.0f;
    Projection[1][1] = 1.0f / 540.0f;
    if (GLFWwindow* window = glfwGetCurrentContext())
    {
        int width = 0, height = 0;
        glfwGetWindowSize(window, &width, &height);
        ScreenWidth = static_cast<float>(width);
        ScreenHeight = static_cast<float>(height);
    }
}

void GraphicsEngine::AddSprite(GameObject* object)
{
    if (!object)
        return;
    auto* sprite = object->Get<SpriteComponent>();
    if (!sprite)
        return;
    SpinLockGuard guard(SpriteListLock);
    ListSprite(sprite);
}

void GraphicsEngine::AddSpriteComponent(SpriteComponent* sprite)
{
    SpinLockGuard guard(SpriteListLock);
    ListSprite(sprite);
}

void GraphicsEngine::RemoveSpriteById(int id)
{
    if (id < 0)
        return;
    SpinLockGuard guard(SpriteListLock);
    for (auto it = SpriteList.begin(); it != SpriteList.end(); ++it)
    {
        if ((*it)->GetSpriteId() == id)
        {
            (*it)->listed = false;
            SpriteList.erase(it);
            return;
        }
    }
}

void GraphicsEngine::RemoveSprite(GameObject* object)
{
    if (!object)
        return;
    if (auto* sprite = object->Get<SpriteComponent>())
        RemoveSpriteById(sprite->GetSpriteId());
}

void GraphicsEngine::RemoveSpriteComponent(SpriteComponent* sprite)
{
    SpinLockGuard guard(SpriteListLock);
    if (!sprite->listed)
        return;
    auto it = std::find(SpriteList.begin(), SpriteList.end(), sprite);
    if (it != SpriteList.end())
        SpriteList.erase(it);
    sprite->listed = false;
}

namespace
{
// A sprite's layer is its transform's depth as its update saw it. A transform whose depth follows
// its position works the depth out only when its matrix is built, here: a sprite that moved since
// (a particle pushed by its emitter, one emitted anew) would be sorted by where it was last frame,
// behind or in front of its own depth. Its layer is brought up to the depth it is drawn at.
void BringLayersUpToDate()
{
    for (SpriteComponent* sprite : GraphicsEngine::SpriteList)
    {
        TransformComponent* transform = sprite->GetTransform();
        if (transform && transform->GetDynamicZ())
        {
            transform->GetModelMatrix();
            sprite->SetLayer(transform->GetZ());
        }
    }
}

// Greatest layer first: back to front. A layer is the whole part of a depth: within one, the
// greater depth is drawn first too, as the depth test would show them (dust rising through a
// layer). Sprites of one depth keep a fixed order (older sprites first), so the newer of two is
// drawn over the older; the depth test lets a later fragment of equal depth through. No depth is
// changed here.
void SortSprites()
{
    auto depthOf = [](const SpriteComponent* sprite) {
        const TransformComponent* transform = sprite->GetTransform();
        const float z = transform ? transform->GetRawZ() : 0.0f;
        // Not a number has no place in the order: it sorts as 0.
        return std::isnan(z) ? 0.0f : z;
    };
    std::vector<SpriteComponent*>& list = GraphicsEngine::SpriteList;
    std::sort(list.begin(), list.end(), [&](const SpriteComponent* a, const SpriteComponent* b) {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        const float da = depthOf(a), db = depthOf(b);
        if (da != db)
            return da > db;
        return a->GetSpriteId() < b->GetSpriteId();
    });
}

// Every program draws with this frame's projection and camera.
void SetFrameMatrices()
{
    GraphicsEngine::FrameView = Camera::GetViewMatrix();
    SpinLockGuard shaders(ShaderCacheLock);
    for (Shader& shader : ShaderList)
    {
        shader.Use();
        shader.SetMat4("projection", GraphicsEngine::Projection);
        shader.SetMat4("view", GraphicsEngine::FrameView);
    }
}

// The programs a frame tells apart. The two sprite programs whose output is known (light and
// plain): the image times the tint, discarded where its alpha is below 0.004, on the glow target
// only with "light" = 1. A sprite drawn with any other program is always drawn and may glow
// anywhere. Unlit and opaque take the place of the known ones for sprites no light reaches, lit
// opaque that of the light program for opaque sprites.
struct FramePrograms
{
    unsigned light = 0;
    unsigned plain = 0;
    unsigned unlit = 0;
    unsigned opaque = 0;
    unsigned litOpaque = 0;
};

FramePrograms FindFramePrograms()
{
    FramePrograms programs;
    programs.light = LightManager::LightShader ? LightManager::LightShader->GetProgram() : 0;
    {
        SpinLockGuard shaders(ShaderCacheLock);
        // Made once: paths of this length allocate each time they are built.
        static const std::string plainVertex = "Source\\Shaders\\Texture.vs";
        static const std::string plainFragment = "Source\\Shaders\\Texture.fs";
        programs.plain = FindShaderProgram(plainVertex, plainFragment);
    }
    programs.unlit = GraphicsEngine::UnlitShader ? GraphicsEngine::UnlitShader->GetProgram() : 0;
    programs.opaque = GraphicsEngine::OpaqueShader ? GraphicsEngine::OpaqueShader->GetProgram() : 0;
    programs.litOpaque = GraphicsEngine::LitOpaqueShader ? GraphicsEngine::LitOpaqueShader->GetProgram() : 0;
    return programs;
}

// Where a sprite's quad lies (in the world, on the screen, in depth) and what its vertices tell
// of its opacity.
struct SpriteExtent
{
    float alpha = 0.0f;
    float leastAlpha = std::numeric_limits<float>::infinity();
    glm::vec2 uvMin{std::numeric_limits<float>::infinity()};
    glm::vec2 uvMax{-std::numeric_limits<float>::infinity()};
    glm::vec2 corners[4];
    float depthMin = std::numeric_limits<float>::infinity();
    float depthMax = -std::numeric_limits<float>::infinity();
};

SpriteExtent MeasureSprite(DrawItem& item, const glm::mat4& model, const Mesh::Vertex (&vertices)[4],
                           const glm::mat4& toClip)
{
    const float width = static_cast<float>(TargetWidth), height = static_cast<float>(TargetHeight);
    SpriteExtent extent;
    glm::vec2 placed[4];
    bool numbers = true;
    for (int corner = 0; corner < 4; ++corner)
    {
        const Mesh::Vertex& vertex = vertices[corner];
        const glm::vec4 world = PlaceVertex(model, vertex);
        placed[corner] = glm::vec2(world);
        numbers = numbers && std::isfinite(world.x) && std::isfinite(world.y);
        item.worldMin = glm::min(item.worldMin, glm::vec2(world));
        item.worldMax = glm::max(item.worldMax, glm::vec2(world));
        const glm::vec4 clip = toClip * world;
        const glm::vec2 pixel((clip.x / clip.w * 0.5f + 0.5f) * width, (clip.y / clip.w * 0.5f + 0.5f) * height);
        item.screenMin = glm::min(item.screenMin, pixel);
        item.screenMax = glm::max(item.screenMax, pixel);
        extent.corners[corner] = pixel;
        extent.alpha = std::max(extent.alpha, vertex.a);
        // Not a number compares false: such a tint is not opaque.
        extent.leastAlpha = vertex.a >= 1.0f ? std::min(extent.leastAlpha, vertex.a) : 0.0f;
        extent.uvMin = glm::min(extent.uvMin, glm::vec2(vertex.u, vertex.v));
        extent.uvMax = glm::max(extent.uvMax, glm::vec2(vertex.u, vertex.v));
        extent.depthMin = std::min(extent.depthMin, clip.z / clip.w);
        extent.depthMax = std::max(extent.depthMax, clip.z / clip.w);
    }
    // Every corner on a corner of the rectangle, and each corner of the rectangle taken: the quad's
    // triangles cover nothing beyond the rectangle.
    bool box = numbers;
    int seen = 0;
    for (const glm::vec2& p : placed)
    {
        const bool left = p.x == item.worldMin.x, right = p.x == item.worldMax.x;
        const bool low = p.y == item.worldMin.y, high = p.y == item.worldMax.y;
        box = box && (left || right) && (low || high);
        seen |= 1 << ((right ? 1 : 0) + (high ? 2 : 0));
    }
    item.worldBox = box && seen == 0xF;
    return extent;
}

// Whether the quad shows its image texel for pixel with each pixel's centre on a texel's centre:
// upright (each side along an axis of the screen and of the image), its corners on the pixel grid
// and on the texel grid, one texel per pixel along both axes. Then the linear filter reads the
// pixel's own texel at full weight and its neighbours at none, and unfiltered sampling gives the
// same colour.
bool ShowsTexelForPixel(const SpriteExtent& extent, const Mesh::Vertex (&vertices)[4], const Texture& image)
{
    const float texWidth = static_cast<float>(image.GetWidth()), texHeight = static_cast<float>(image.GetHeight());
    if (!(texWidth > 0.0f && texHeight > 0.0f))
        return false;
    // A thousandth of a pixel or texel: interpolation then moves a sample by far less than the
    // distance to the next texel's weight mattering (a step of colour needs a 255th).
    constexpr float Tolerance = 1.0e-3f;
    auto onGrid = [](float value) { return std::fabs(value - std::round(value)) < Tolerance; };
    for (int i = 0; i < 4; ++i)
    {
        const glm::vec2 pixel = extent.corners[i];
        const glm::vec2 texel(vertices[i].u * texWidth, vertices[i].v * texHeight);
        // Not a number fails every test.
        if (!(onGrid(pixel.x) && onGrid(pixel.y) && onGrid(texel.x) && onGrid(texel.y)))
            return false;
        const int j = (i + 1) % 4;
        const glm::vec2 side = extent.corners[j] - pixel;
        const glm::vec2 texelSide = glm::vec2(vertices[j].u * texWidth, vertices[j].v * texHeight) - texel;
        // Along x on the screen and along u in the image, or along y and v, one texel per pixel.
        const bool alongX = std::fabs(side.y) < Tolerance && std::fabs(texelSide.y) < Tolerance &&
                            std::fabs(std::fabs(side.x) - std::fabs(texelSide.x)) < Tolerance;
        const bool alongY = std::fabs(side.x) < Tolerance && std::fabs(texelSide.x) < Tolerance &&
                            std::fabs(std::fabs(side.y) - std::fabs(texelSide.y)) < Tolerance;
        if (!alongX && !alongY)
            return false;
    }
    return true;
}

// A sprite of a known program: false when it cannot show (every fragment discarded, or nothing
// rasterised); otherwise whether it is opaque, and over the whole window.
bool JudgeKnownSprite(DrawItem& item, const SpriteExtent& extent, const Mesh::Vertex (&vertices)[4], const Texture& image)
{
    const float width = static_cast<float>(TargetWidth), height = static_cast<float>(TargetHeight);
    // Fully transparent (the faded-in fade): every fragment would be discarded.
    if (extent.alpha < 0.003f)
        return false;
    // Wholly off the screen: nothing would be rasterised.
    if (item.screenMax.x <= 0.0f || item.screenMax.y <= 0.0f || item.screenMin.x >= width || item.screenMin.y >= height)
        return false;
    // Both known programs give alpha = the image's alpha times the tint's, clamped to 1. The
    // image's opacity is known from its texels; the texture record is the mesh's own.
    item.opaque = extent.leastAlpha >= 1.0f && image.opacity &&
                  image.opacity->OpaqueRegion(extent.uvMin.x, extent.uvMin.y, extent.uvMax.x, extent.uvMax.y);
    item.coversWindow = item.opaque && QuadHoldsEveryPixel(extent.corners, width, height);
    item.texelExact = ShowsTexelForPixel(extent, vertices, image);
    return true;
}

// The sprites of this frame that can show, in drawing order. True when the scene and the glow can
// be drawn apart with the same result: every sprite lies at or in front of all drawn before it
// where they meet on the screen (the depth test passes every fragment), and all are drawn with a
// known program.
bool BuildDrawList(const FramePrograms& programs)
{
    const glm::mat4 toClip = GraphicsEngine::Projection * GraphicsEngine::FrameView;
    FrameKeepsAxesApart = KeepsAxesApart(GraphicsEngine::Projection) && KeepsAxesApart(GraphicsEngine::FrameView);
    DrawList.clear();
    Glow.Begin(TargetWidth, TargetHeight, GraphicsEngine::BlurPasses);
    bool depthOrdered = true;
    bool allKnown = true;
    DrawnDepths.Begin(TargetWidth, TargetHeight);
    for (SpriteComponent* sprite : GraphicsEngine::SpriteList)
    {
        TransformComponent* transform = sprite->GetTransform();
        Mesh& mesh = sprite->GetMesh();
        if (!transform || !mesh.IsBuilt())
            continue;
        Shader& shader = sprite->GetShaderProgram();
        if (shader.GetProgram() == 0)
            shader.Use(); // built off the main thread: found or built now
        const unsigned program = shader.GetProgram();
        const bool known = !GraphicsEngine::PlainFrame && program != 0 && (program == programs.light || program == programs.plain);
        const glm::vec2 low(1.0e30f), high(-1.0e30f);
        DrawItem item{sprite, program, sprite->Glows(), known, low, high, low, high};
        const SpriteExtent extent = MeasureSprite(item, transform->GetModelMatrix(), mesh.vertices, toClip);
        if (known && !JudgeKnownSprite(item, extent, mesh.vertices, mesh.GetTexture()))
            continue;
        if (!known)
            allKnown = false;
        // Not a number compares false: such a sprite keeps the frame on the usual path.
        if (!DrawnDepths.Place(item.screenMin, item.screenMax, extent.depthMin, extent.depthMax))
            depthOrdered = false;
        DrawList.push_back(item);
    }
    return depthOrdered && allKnown;
}

// Drawn straight onto the window, a sprite opaque over all of it replaces everything drawn before
// it, on the scene and on the glow target alike: those are left out, and so is the window's
// clear. True when such a sprite is drawn.
bool DropCoveredSprites()
{
    for (size_t i = DrawList.size(); i-- > 0;)
    {
        if (DrawList[i].coversWindow)
        {
            DrawList.erase(DrawList.begin(), DrawList.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

// Where the glow target is written: by glowing sprites, and by plain sprites over glow drawn
// before them (elsewhere a plain sprite blends black over black: the blur reads no alpha).
void PlaceGlow()
{
    for (DrawItem& item : DrawList)
    {
        if (!item.known)
        {
            Glow.AddWholeScreen();
            continue;
        }
        item.overGlow = Glow.Touches(item.screenMin.x, item.screenMin.y, item.screenMax.x, item.screenMax.y);
        if (item.glows)
            Glow.AddCovered(item.screenMin.x, item.screenMin.y, item.screenMax.x, item.screenMax.y);
    }
}

// What the frame draws, for the report, and where the blur runs.
void ReportDrawList(bool windowCovered)
{
    GraphicsEngine::FrameReport& frame = GraphicsEngine::LastFrame;
    frame.spritesDrawn = static_cast<int>(DrawList.size());
    frame.cleared = !windowCovered;
    frame.opaqueDrawn = 0;
    frame.texelExactDrawn = 0;
    for (const DrawItem& item : DrawList)
    {
        frame.opaqueDrawn += item.opaque ? 1 : 0;
        frame.texelExactDrawn += item.texelExact ? 1 : 0;
    }
    frame.glow = Glow.Any() && GraphicsEngine::BlurPasses > 0;
    frame.blurRegions.clear();
    if (!frame.glow)
        return;
    // The blur of black is black: the passes run only where glow can reach.
    if (GraphicsEngine::PlainFrame)
        frame.blurRegions.push_back({0, 0, TargetWidth, TargetHeight});
    else
        frame.blurRegions = Glow.Regions();
}

const float Black[4] = {0.0f, 0.0f, 0.0f, 1.0f};

constexpr int MostWideTaps = 31;

// The variance of that many of the screen's passes along one direction, for the half-size blur,
// in its texels. The screen's passes add their variances; in half-sized texels the sum is a
// quarter, less what the reading of the glow's four pixels at once and the magnification of the
// composite add (a quarter of a texel squared between them), so that the glow spreads as far as
// the screen's passes take it.
double WideVariance(int passes)
{
    return std::max(passes * static_cast<double>(GlowRegions::PassVariance) / 4.0 - 0.25, 0.01);
}

// The half-sized texels to either side that one pass of the half-size blur reads for that many of
// the screen's passes: five standard deviations (beyond, even a glow lit far above white adds
// less than a step of colour), at most the screen's passes' support.
int WideTaps(int passes)
{
    const int deviations = static_cast<int>(std::ceil(5.0 * std::sqrt(WideVariance(passes))));
    return std::clamp(std::min(2 * passes, deviations), 0, MostWideTaps);
}

// The kernel of that many of the screen's passes along one direction, for the half-size blur: the
// centre, then each half-sized texel to one side (the kernel is symmetric), taps of them. A
// Gaussian of their variance, its weights adding up to 1.
void WideKernel(int passes, int taps, float out[MostWideTaps + 1])
{
    const double variance = WideVariance(passes);
    double weights[MostWideTaps + 1];
    double sum = 0.0;
    for (int k = 0; k <= MostWideTaps; ++k)
    {
        weights[k] = k <= taps ? std::exp(-0.5 * k * k / variance) : 0.0;
        sum += k == 0 ? weights[k] : 2.0 * weights[k];
    }
    for (int k = 0; k <= MostWideTaps; ++k)
        out[k] = static_cast<float>(weights[k] / sum);
}

// The glow target is cleared only where the blur reads it (its regions and the reach of one pass
// around them); without glow it is neither cleared nor written.
void ClearGlowTarget()
{
    glEnable(GL_SCISSOR_TEST);
    // The half-size blur's horizontal pass reads as far as its kernel reaches, in half-sized
    // texels of two pixels, and two pixels further (its grown texels).
    const int reach = WideTaps((GraphicsEngine::BlurPasses + 1) / 2);
    const int margin = std::max(GlowRegions::PassReach, 2 * reach) + 4;
    for (const GlowRegions::Rect& r : GraphicsEngine::LastFrame.blurRegions)
    {
        const int x0 = std::max(r.x0 - margin, 0), y0 = std::max(r.y0 - margin, 0);
        const int x1 = std::min(r.x1 + margin, TargetWidth), y1 = std::min(r.y1 + margin, TargetHeight);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glClearBufferfv(GL_COLOR, 1, Black);
    }
    glDisable(GL_SCISSOR_TEST);
}

void ClearTargets(bool windowCovered)
{
    if (GraphicsEngine::LastFrame.direct)
    {
        // No fragment can fail the depth test: it is off, and the window's depth is neither
        // cleared nor written. The colour is cleared unless a sprite covers it all; its alpha is 1
        // after the clear, and blended sprites leave it (opaque ones write 1).
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_DEPTH_TEST);
        if (!windowCovered)
        {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        return;
    }
    // The scene target and the depth are cleared whole.
    const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(GraphicsEngine::LastFrame.glow ? 2 : 1, both);
    glClearBufferfv(GL_COLOR, 0, Black);
    glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
    if (GraphicsEngine::LastFrame.glow)
        ClearGlowTarget();
}

// What a sprite's batch must share: its program (an unlit one where no light reaches it), image,
// glow, glow writing, opacity and the lights that reach it and add colour there.
Batch BatchKeyOf(const DrawItem& item, const FramePrograms& programs, uint64_t allLights)
{
    Batch key;
    key.program = item.program;
    key.texture = item.sprite->GetMesh().GetTextureId();
    key.glows = item.glows;
    key.batchable = item.known;
    key.opaque = item.opaque;
    key.texelExact = item.texelExact;
    key.writes = !GraphicsEngine::LastFrame.glow || !item.known || item.glows || item.overGlow;
    key.lights = 0;
    if (item.program == programs.light && programs.light != 0)
        key.lights = GraphicsEngine::PlainFrame ? allLights : LightsReaching(item.worldMin, item.worldMax) & ColouringLights;
    // No light reaches it: the light loop would add nothing, and an opaque sprite's fragments are
    // never discarded. Its vertices are placed as both known programs place them.
    if (item.known && key.lights == 0 && GraphicsEngine::UnlitShading)
    {
        const unsigned unlit = item.opaque ? programs.opaque : programs.unlit;
        if (unlit != 0)
        {
            key.program = unlit;
            ++GraphicsEngine::LastFrame.unlitDrawn;
        }
    }
    // Lit and opaque: its fragments are never discarded either, and without the discard a
    // software renderer lets them replace what was drawn below them before it draws that.
    else if (item.opaque && key.lights != 0 && GraphicsEngine::UnlitShading && programs.litOpaque != 0)
    {
        key.program = programs.litOpaque;
    }
    return key;
}

// The latest batch of the key's kind, unless a batch drawn after it overlaps the sprite on the
// screen (the order of sprites that overlap is kept; the order of sprites that share no pixel
// changes nothing). The look back is bounded.
Batch* FindBatchToJoin(const Batch& key, const DrawItem& item)
{
    constexpr int LookBack = 24;
    constexpr int MostChecks = 512;
    int checks = 0;
    const int lowest = std::max(0, static_cast<int>(Batches.size()) - LookBack);
    for (int b = static_cast<int>(Batches.size()) - 1; b >= lowest; --b)
    {
        Batch& batch = Batches[static_cast<size_t>(b)];
        // Only sprites reached by the same lights: every fragment of a batch runs the light loop
        // over all of its lights, and a fragment costs more than a draw call.
        if (batch.batchable && batch.program == key.program && batch.texture == key.texture && batch.glows == key.glows &&
            batch.writes == key.writes && batch.opaque == key.opaque && batch.texelExact == key.texelExact &&
            batch.lights == key.lights)
            return &batch;
        if (!batch.batchable)
            return nullptr; // its output is not known: nothing moves before it
        if (!RectsMeet(batch.min, batch.max, item.screenMin, item.screenMax))
            continue;
        for (int i = batch.first; i >= 0; i = DrawList[static_cast<size_t>(i)].next)
        {
            const DrawItem& other = DrawList[static_cast<size_t>(i)];
            if (++checks > MostChecks || MayShareAPixel(other, item))
                return nullptr;
        }
    }
    return nullptr;
}

// Puts each sprite of the draw list into a batch; returns the number of batched quads.
int BuildBatches(const FramePrograms& programs, uint64_t allLights)
{
    Batches.clear();
    GraphicsEngine::LastFrame.unlitDrawn = 0;
    int quads = 0;
    for (int index = 0; index < static_cast<int>(DrawList.size()); ++index)
    {
        DrawItem& item = DrawList[static_cast<size_t>(index)];
        Batch key = BatchKeyOf(item, programs, allLights);
        if (Batch* join = key.batchable ? FindBatchToJoin(key, item) : nullptr)
        {
            DrawList[static_cast<size_t>(join->last)].next = index;
            join->last = index;
            ++join->count;
            join->lights |= key.lights;
            join->min = glm::min(join->min, item.screenMin);
            join->max = glm::max(join->max, item.screenMax);
        }
        else
        {
            key.first = key.last = index;
            key.count = 1;
            key.min = item.screenMin;
            key.max = item.screenMax;
            Batches.push_back(key);
        }
        if (key.batchable)
            ++quads;
    }
    return quads;
}

// The batched quads, placed in the world, in one buffer.
void UploadBatchVertices(int quads)
{
    BatchVertices.resize(static_cast<size_t>(quads) * 4);
    int vertex = 0;
    for (Batch& batch : Batches)
    {
        if (!batch.batchable)
            continue;
        batch.firstVertex = vertex;
        for (int i = batch.first; i >= 0; i = DrawList[static_cast<size_t>(i)].next)
        {
            SpriteComponent* sprite = DrawList[static_cast<size_t>(i)].sprite;
            const glm::mat4& model = sprite->GetTransform()->GetModelMatrix();
            for (const Mesh::Vertex& v : sprite->GetMesh().vertices)
            {
                const glm::vec4 world = PlaceVertex(model, v);
                Mesh::Vertex& out = BatchVertices[static_cast<size_t>(vertex++)];
                out = v;
                out.x = world.x;
                out.y = world.y;
                out.z = world.z;
            }
        }
    }
    if (quads == 0)
        return;
    EnsureBatchBuffers(quads);
    glBindBuffer(GL_ARRAY_BUFFER, BatchVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(BatchVertices.size() * sizeof(Mesh::Vertex)),
                 BatchVertices.data(), GL_STREAM_DRAW);
}

// The lights each of the two programs that take them (light and lit opaque) holds: the light
// program every light of the frame, as the light list uploads them, until a batch needs fewer.
struct LightUploads
{
    unsigned program[2] = {0, 0};
    uint64_t lights[2] = {0, 0};
    bool known[2] = {false, false};
};

// The state the batches of one pass switch as they are drawn.
struct PassState
{
    bool blendWasOn = false;
    bool blending = false;
    bool glowWrites = true;
    bool alphaWrites = false;
    bool unfiltered = false;
    unsigned current = 0;
};

// Switches blending, alpha writes, program, lights and glow writing for the batch. Opaque batches
// are drawn without blending (with alpha 1 the blend gives the source), and onto the window they
// write its alpha too: 1, as the clear would have left it.
void PrepareBatch(const Batch& batch, PassState& state, LightUploads& uploads, bool maskGlow, bool windowAlpha)
{
    if (state.blendWasOn && batch.opaque == state.blending)
    {
        state.blending = !batch.opaque;
        if (state.blending)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    }
    if (windowAlpha && batch.opaque != state.alphaWrites)
    {
        state.alphaWrites = batch.opaque;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, state.alphaWrites ? GL_TRUE : GL_FALSE);
    }
    const bool unfiltered = batch.texelExact && NearestSampler != 0;
    if (unfiltered != state.unfiltered)
    {
        glBindSampler(0, unfiltered ? NearestSampler : 0);
        state.unfiltered = unfiltered;
    }
    if (batch.program != state.current)
    {
        glUseProgram(batch.program);
        state.current = batch.program;
    }
    for (int i = 0; i < 2; ++i)
    {
        if (batch.program == uploads.program[i] && uploads.program[i] != 0 &&
            (!uploads.known[i] || batch.lights != uploads.lights[i]))
        {
            UploadLights(SlotsOf(batch.program), batch.lights);
            uploads.lights[i] = batch.lights;
            uploads.known[i] = true;
        }
    }
    if (maskGlow && batch.writes != state.glowWrites)
    {
        const GLboolean on = batch.writes ? GL_TRUE : GL_FALSE;
        glColorMaski(1, on, on, on, on);
        state.glowWrites = batch.writes;
    }
}

// One pass over the batches. glowPass: only the batches that write the glow (the glow target alone
// is bound). Into both targets (maskGlow), a plain sprite away from the glow drawn before it would
// only blend black over the black glow target: its glow output is masked off.
void DrawBatches(LightUploads& uploads, bool glowPass, bool maskGlow, bool windowAlpha)
{
    static const glm::mat4 identity(1.0f);
    PassState state;
    state.blendWasOn = glIsEnabled(GL_BLEND);
    state.blending = state.blendWasOn;
    for (const Batch& batch : Batches)
    {
        if (glowPass && !batch.writes)
            continue;
        PrepareBatch(batch, state, uploads, maskGlow, windowAlpha);
        const ProgramSlots& slots = SlotsOf(batch.program);
        if (batch.batchable)
        {
            glUniformMatrix4fv(slots.model, 1, GL_FALSE, &identity[0][0]);
            glUniform1i(slots.light, batch.glows ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, batch.texture);
            glBindVertexArray(BatchVao);
            glDrawElementsBaseVertex(GL_TRIANGLES, batch.count * 6, GL_UNSIGNED_INT, nullptr, batch.firstVertex);
        }
        else
        {
            SpriteComponent* sprite = DrawList[static_cast<size_t>(batch.first)].sprite;
            glUniformMatrix4fv(slots.model, 1, GL_FALSE, &sprite->GetTransform()->GetModelMatrix()[0][0]);
            sprite->GetMesh().DrawWithLightAt(slots.light, batch.glows);
        }
    }
    if (!state.glowWrites)
        glColorMaski(1, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (state.unfiltered)
        glBindSampler(0, 0);
    if (state.blending != state.blendWasOn)
        glEnable(GL_BLEND);
}

// Draws the batches: into both targets at once, or straight onto the window and then the glow
// target alone, in the same order. The light program is left with every light of the frame.
void DrawFrameBatches(const FramePrograms& programs, uint64_t allLights)
{
    glDepthFunc(GL_LEQUAL);
    LightUploads uploads;
    uploads.program[0] = programs.light;
    uploads.lights[0] = allLights;
    uploads.known[0] = true;
    uploads.program[1] = programs.litOpaque;
    if (!GraphicsEngine::LastFrame.direct)
    {
        DrawBatches(uploads, false, GraphicsEngine::LastFrame.glow, false);
    }
    else
    {
        DrawBatches(uploads, false, false, true);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (GraphicsEngine::LastFrame.glow)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, GraphicsEngine::HdrFramebuffer);
            const GLenum glowOnly[2] = {GL_NONE, GL_COLOR_ATTACHMENT1};
            glDrawBuffers(2, glowOnly);
            ClearGlowTarget();
            DrawBatches(uploads, true, false, false);
        }
        glEnable(GL_DEPTH_TEST);
    }
    if (uploads.lights[0] != allLights && programs.light != 0)
    {
        glUseProgram(programs.light);
        UploadLights(SlotsOf(programs.light), allLights);
    }
    glDepthFunc(GL_LESS);
}
}

void GraphicsEngine::DrawSprites()
{
    SpinLockGuard guard(SpriteListLock);
    BringLayersUpToDate();
    SortSprites();
    SetFrameMatrices();
    const FramePrograms programs = FindFramePrograms();
    // With the depth test passing everything and only the two known programs, the scene is drawn
    // straight onto the window and the glow on its own afterwards, by the sprites that write it:
    // the scene's colour target and the full-screen composite are left out. Otherwise both targets
    // are drawn at once and composited.
    const bool apart = BuildDrawList(programs);
    LastFrame.direct = !PlainFrame && apart;
    const bool windowCovered = LastFrame.direct && DropCoveredSprites();
    PlaceGlow();
    ReportDrawList(windowCovered);
    ClearTargets(windowCovered);
    const uint64_t allLights = LightsReaching(glm::vec2(-1.0e30f), glm::vec2(1.0e30f));
    ColouringLights = LightsThatColour();
    const int quads = BuildBatches(programs, allLights);
    LastFrame.spriteDrawCalls = static_cast<int>(Batches.size());
    UploadBatchVertices(quads);
    DrawFrameBatches(programs, allLights);
}

namespace
{
// One blur over some of the regions, at the screen's resolution or at half of it.
struct BlurSet
{
    bool half = false;
    // Its two ping-pong targets and their size.
    int width = 0;
    int height = 0;
    const unsigned* framebuffers = nullptr;
    const unsigned* textures = nullptr;
    // The passes it runs: the screen's passes at its resolution, two wide ones at half of it.
    int passes = 0;
    std::vector<GlowRegions::Rect> regions; // on the screen
    std::vector<GlowRegions::Rect> rects;   // in the targets' texels
    GLint compositeFirst = 0;
    GLsizei compositeCount = 0;
    GLint passFirst = 0;
    unsigned result = 0;
};
BlurSet BlurSets[2];

// The parts of a that b does not cover (none, a itself, or up to four rectangles).
void Subtract(const GlowRegions::Rect& a, const GlowRegions::Rect& b, std::vector<GlowRegions::Rect>& out)
{
    if (!GlowRegions::Overlap(a, b))
    {
        out.push_back(a);
        return;
    }
    const int y0 = std::max(a.y0, b.y0), y1 = std::min(a.y1, b.y1);
    const GlowRegions::Rect pieces[4] = {{a.x0, a.y0, a.x1, b.y0}, {a.x0, b.y1, a.x1, a.y1}, {a.x0, y0, b.x0, y1}, {b.x1, y0, a.x1, y1}};
    for (const GlowRegions::Rect& piece : pieces)
    {
        if (!piece.Empty())
            out.push_back(piece);
    }
}

// The composite's rectangles: the regions cut so that no two overlap (the composite that adds
// the glow to the window must reach each pixel once). Where the two blurs' regions overlap, the
// half-sized one is shown, as it is composited last.
std::vector<GlowRegions::Rect> CompositePieces[2];
void CutCompositePieces()
{
    std::vector<GlowRegions::Rect> taken, pieces, next;
    for (int index = 1; index >= 0; --index)
    {
        CompositePieces[index].clear();
        for (const GlowRegions::Rect& r : BlurSets[index].regions)
        {
            pieces.assign(1, r);
            for (const GlowRegions::Rect& t : taken)
            {
                next.clear();
                for (const GlowRegions::Rect& p : pieces)
                    Subtract(p, t, next);
                pieces.swap(next);
            }
            CompositePieces[index].insert(CompositePieces[index].end(), pieces.begin(), pieces.end());
            taken.insert(taken.end(), pieces.begin(), pieces.end());
        }
    }
}
}

namespace
{
// Puts each region into the blur at the screen's resolution (0) or at half of it (1), and works
// out its rectangle in the targets' texels. The usual frame blurs at half the resolution (the
// same spread, within a step of colour; a software renderer pays for every pixel of every pass).
// Near the screen's edges the two differ more (each pass repeats the edge texel, and a half-sized
// texel is two pixels), so regions that reach an edge, and the whole plain frame, are blurred at
// the screen's resolution. Both work in the screen's texture coordinates, so the composite reads
// either with the scene's.
void SortBlurRegions(const std::vector<GlowRegions::Rect>& regions, bool halfAllowed)
{
    for (BlurSet& set : BlurSets)
    {
        set.regions.clear();
        set.rects.clear();
    }
    for (const GlowRegions::Rect& r : regions)
    {
        const bool edge = r.x0 <= 0 || r.y0 <= 0 || r.x1 >= TargetWidth || r.y1 >= TargetHeight;
        BlurSets[!halfAllowed || edge ? 0 : 1].regions.push_back(r);
    }
    for (BlurSet& set : BlurSets)
    {
        for (const GlowRegions::Rect& r : set.regions)
        {
            // At half size grown by a texel, for the magnification.
            if (!set.half)
                set.rects.push_back(r);
            else
                set.rects.push_back({std::max(r.x0 / 2 - 1, 0), std::max(r.y0 / 2 - 1, 0),
                                     std::min((r.x1 + 1) / 2 + 1, set.width), std::min((r.y1 + 1) / 2 + 1, set.height)});
        }
    }
}

// Two triangles over the rectangle (in texels of a w x h target), in clip space with their
// texture coordinates.
void EmitRect(const GlowRegions::Rect& r, float w, float h)
{
    const float u0 = r.x0 / w, u1 = r.x1 / w, v0 = r.y0 / h, v1 = r.y1 / h;
    const float x0 = u0 * 2.0f - 1.0f, x1 = u1 * 2.0f - 1.0f, y0 = v0 * 2.0f - 1.0f, y1 = v1 * 2.0f - 1.0f;
    const float quad[24] = {x0, y1, u0, v1, x0, y0, u0, v0, x1, y0, u1, v0,
                            x0, y1, u0, v1, x1, y0, u1, v0, x1, y1, u1, v1};
    BlurVertices.insert(BlurVertices.end(), quad, quad + 24);
}

GLint NextBlurVertex() { return static_cast<GLint>(BlurVertices.size() / 4); }

// The triangles of each pass of the set. A pass draws only where the glow can have spread after
// it: each rectangle shrunk by the reach still to come (not on a side at the target's edge), so
// the early passes cover little more than the glowing sprites; outside, the targets hold black.
void EmitPassRects(BlurSet& set, int screenPasses)
{
    set.passFirst = NextBlurVertex();
    // How far the glow reaches after all of the screen's passes (the regions' growth without its
    // margin), and how far one of the set's passes spreads it, in the targets' texels: a wide
    // pass spreads it all the way along its direction.
    const int scale = set.half ? 2 : 1;
    const int reachX = (GlowRegions::ReachXAfter(screenPasses) - 1 + scale - 1) / scale;
    const int reachY = (GlowRegions::ReachYAfter(screenPasses) - 1 + scale - 1) / scale;
    const int spreadX = set.half ? reachX : GlowRegions::PassReach;
    const int spreadY = set.half ? reachY : GlowRegions::PassReach;
    for (int pass = 0; pass < set.passes; ++pass)
    {
        // After this pass the glow has spread by at most its passes so far in each direction.
        const int dx = std::max(reachX - spreadX * ((pass + 2) / 2), 0);
        const int dy = std::max(reachY - spreadY * ((pass + 1) / 2), 0);
        for (const GlowRegions::Rect& r : set.rects)
        {
            GlowRegions::Rect shrunk = r;
            if (r.x0 > 0)
                shrunk.x0 += dx;
            if (r.x1 < set.width)
                shrunk.x1 -= dx;
            if (r.y0 > 0)
                shrunk.y0 += dy;
            if (r.y1 < set.height)
                shrunk.y1 -= dy;
            if (shrunk.Empty())
                shrunk = GlowRegions::Rect{r.x0, r.y0, r.x0, r.y0};
            EmitRect(shrunk, static_cast<float>(set.width), static_cast<float>(set.height));
        }
    }
}

// The composite's triangles (the regions on the screen), then those of each pass, in one buffer.
void UploadBlurVertices(int passes)
{
    BlurVertices.clear();
    CutCompositePieces();
    for (int index = 0; index < 2; ++index)
    {
        BlurSet& set = BlurSets[index];
        set.compositeFirst = NextBlurVertex();
        for (const GlowRegions::Rect& r : CompositePieces[index])
            EmitRect(r, static_cast<float>(TargetWidth), static_cast<float>(TargetHeight));
        set.compositeCount = NextBlurVertex() - set.compositeFirst;
    }
    for (BlurSet& set : BlurSets)
        EmitPassRects(set, passes);
    glBindVertexArray(RegionVao);
    glBindBuffer(GL_ARRAY_BUFFER, RegionVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(BlurVertices.size() * sizeof(float)), BlurVertices.data(),
                 GL_STREAM_DRAW);
}

// Target i of the set, cleared as a pass first draws into it, in the same batch of work as that
// pass (a software renderer pays for every batch): where earlier frames left glow, so that the
// passes read black around the regions.
void ClearBlurTarget(int index, int i)
{
    if (TargetUnknown[index][i])
    {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    else
    {
        glEnable(GL_SCISSOR_TEST);
        for (const GlowRegions::Rect& r : GlowLeft[index][i])
        {
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    TargetUnknown[index][i] = false;
    GlowLeft[index][i] = BlurSets[index].rects;
}

// The uniforms of the wide blur, looked up once.
struct WideSlots
{
    unsigned program = 0;
    GLint taps = -1;
    GLint stride = -1;
    GLint weights = -1;
};
WideSlots Wide;

// Gives the wide blur its kernel for the pass: the screen's horizontal or vertical passes in one.
void SetWidePass(int screenPasses, bool horizontal, bool fromScreen)
{
    const unsigned program = GraphicsEngine::WideBlurShader->GetProgram();
    if (Wide.program != program)
    {
        Wide.program = program;
        Wide.taps = glGetUniformLocation(program, "taps");
        Wide.stride = glGetUniformLocation(program, "stride");
        Wide.weights = glGetUniformLocation(program, "weights");
    }
    const int passes = horizontal ? (screenPasses + 1) / 2 : screenPasses / 2;
    const int taps = WideTaps(passes);
    float weights[MostWideTaps + 1];
    WideKernel(passes, taps, weights);
    glUniform1i(Wide.taps, taps);
    glUniform1f(Wide.stride, fromScreen ? 2.0f : 1.0f);
    glUniform1fv(Wide.weights, MostWideTaps + 1, weights);
}

// The passes of one set, horizontal and vertical in turn between its two targets, from the glow
// target; the set's result is the texture the last pass wrote.
void RunBlurPasses(int index, int screenPasses)
{
    BlurSet& set = BlurSets[index];
    if (set.rects.empty())
        return;
    const GLsizei count = static_cast<GLsizei>(set.rects.size() * 6);
    bool cleared[2] = {false, false};
    Shader* shader = set.half ? GraphicsEngine::WideBlurShader : GraphicsEngine::BlurShader;
    shader->Use();
    glViewport(0, 0, set.width, set.height);
    int horizontal = 1;
    for (int pass = 0; pass < set.passes; ++pass)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, set.framebuffers[horizontal]);
        if (!cleared[horizontal])
        {
            cleared[horizontal] = true;
            ClearBlurTarget(index, horizontal);
        }
        if (set.half)
            SetWidePass(screenPasses, horizontal != 0, pass == 0);
        shader->SetInt("horizontal", horizontal);
        horizontal = 1 - horizontal;
        glBindTexture(GL_TEXTURE_2D, pass == 0 ? GraphicsEngine::ColorBuffers[1] : set.textures[horizontal]);
        glDrawArrays(GL_TRIANGLES, set.passFirst + pass * count, count);
    }
    set.result = set.textures[1 - horizontal];
}
}

void GraphicsEngine::Blur(const std::vector<GlowRegions::Rect>& regions)
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    BlurSets[0].half = false;
    BlurSets[0].width = TargetWidth;
    BlurSets[0].height = TargetHeight;
    BlurSets[0].framebuffers = PingPongFramebuffers;
    BlurSets[0].textures = PingPongTextures;
    BlurSets[0].passes = BlurPasses;
    BlurSets[1].half = true;
    BlurSets[1].passes = std::min(BlurPasses, 2);
    BlurSets[1].width = HalfWidth;
    BlurSets[1].height = HalfHeight;
    BlurSets[1].framebuffers = HalfFramebuffers;
    BlurSets[1].textures = HalfTextures;
    SortBlurRegions(regions, !PlainFrame && HalfFramebuffers[0] != 0);
    UploadBlurVertices(BlurPasses);
    for (int index = 0; index < 2; ++index)
        RunBlurPasses(index, BlurPasses);
    glViewport(0, 0, TargetWidth, TargetHeight);
}

namespace
{
// The blurred glow of each blur's regions through the composite program in use, on unit 1.
void CompositeRegions()
{
    glBindVertexArray(RegionVao);
    for (const BlurSet& set : BlurSets)
    {
        if (set.compositeCount == 0)
            continue;
        glBindTexture(GL_TEXTURE_2D, set.result);
        glDrawArrays(GL_TRIANGLES, set.compositeFirst, set.compositeCount);
    }
}

// The scene is on the window already: the blurred glow of the regions is added to it (the
// composite of a black scene; the window's 8 bits clamp the sum as the composite does).
void AddGlowToWindow()
{
    glBindTexture(GL_TEXTURE_2D, BlackTexture);
    glActiveTexture(GL_TEXTURE1);
    if (!GraphicsEngine::LastFrame.glow)
        return;
    GLint blendFunc[4] = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendFunc[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendFunc[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendFunc[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendFunc[3]);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    CompositeRegions();
    glBlendFuncSeparate(static_cast<GLenum>(blendFunc[0]), static_cast<GLenum>(blendFunc[1]),
                        static_cast<GLenum>(blendFunc[2]), static_cast<GLenum>(blendFunc[3]));
    glDisable(GL_BLEND);
}

// The scene target onto the window. Outside the blur's regions the glow is black: the whole
// screen is composited with a black glow, then the regions again with the blurred one.
void CompositeScene()
{
    glBindTexture(GL_TEXTURE_2D, GraphicsEngine::ColorBuffers[0]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, BlackTexture);
    GraphicsEngine::CompositeQuad->DrawWithShader();
    if (GraphicsEngine::LastFrame.glow)
        CompositeRegions();
}
}

void GraphicsEngine::Update(float dt)
{
    VORINE_GL_OR_RETURN();
    MainThread::RunQueued();
    Texture::UploadPending();

    glBindFramebuffer(GL_FRAMEBUFFER, HdrFramebuffer);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glActiveTexture(GL_TEXTURE0);
    DrawSprites(); // clears the targets it draws

    // The composite below writes every pixel of the window: no clear of it first.
    glDisable(GL_DEPTH_TEST);

    // The blur and composite write alpha 1, so blending would change nothing: it is off for
    // them (a float target's blend is costly on software renderers) and back on afterwards.
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glDisable(GL_BLEND);
    if (LastFrame.glow)
    {
        Blur(LastFrame.blurRegions);
        glViewport(0, 0, TargetWidth, TargetHeight);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Shader* composite = CompositeQuad->GetShader();
    composite->Use();
    composite->SetInt("bloomOn", 0);
    glActiveTexture(GL_TEXTURE0);
    if (LastFrame.direct)
        AddGlowToWindow();
    else
        CompositeScene();
    glActiveTexture(GL_TEXTURE0);
    if (blending)
        glEnable(GL_BLEND);

    DebugDraw::DrawAll();
}
