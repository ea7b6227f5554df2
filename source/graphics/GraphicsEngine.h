#pragma once
#include <mutex>
#include <vector>

#include <glm/glm.hpp>

#include "core/System.h"
#include "graphics/GlowRegions.h"

// Guards the renderer's sprite list; taken with SpinLockGuard (core/Locks.h).
extern std::mutex SpriteListLock;

class FramebufferQuad;
class GameObject;
class Shader;
class SpriteComponent;

// Draws the frame: the listed sprites in layer order (greatest first) into a floating-point
// framebuffer with two colour targets (scene and glow), the glow blurred in ping-pong passes,
// scene and blur composited onto the window, debug shapes over it. Its state is class-wide.
//
// What a frame leaves out, for the same picture: sprites that cannot show (fully transparent,
// off the screen), lights that reach no part of a sprite, lights that add no colour (black or
// transparent), the glow target and the blur when nothing glows, the blur outside the parts of
// the screen the glow can reach, a draw call per sprite where sprites of one image and program
// follow each other or share no pixel, the blur beyond the distance at which the glow is too
// faint to show. Glow away from the screen's edges
// is blurred at half the resolution, in two passes that each apply at once the kernel the
// screen's passes add up to along their direction (of a quarter of the variance in the half-sized
// texels): the same spread within a step or two of colour. When the depth test cannot reject a fragment (every sprite at
// or in front of those drawn before it) and only the two known sprite programs draw, the scene
// goes straight onto the window and the glowing sprites, with those drawn over them, are drawn a
// second time into the glow target alone; the blurred glow is then added to the window over its
// regions only. Straight onto the window the depth is neither cleared nor tested, and a sprite
// opaque over the whole window takes the place of the clear and of everything drawn before it.
// A sprite whose image is opaque wherever it is shown (known from the texels) and whose tint
// alpha is 1 is drawn without blending.
class GraphicsEngine : public System
{
public:
    GraphicsEngine();
    ~GraphicsEngine() override = default;
    void Update(float dt) override;

    static void CreateFramebuffers();
    static void RecreateFramebuffers();
    static void ResetProjection();

    static void AddSprite(GameObject* object);
    static void AddSpriteComponent(SpriteComponent* sprite);
    static void RemoveSprite(GameObject* object);
    static void RemoveSpriteById(int id);
    // Takes this sprite out whatever its id (its destructor).
    static void RemoveSpriteComponent(SpriteComponent* sprite);

    static std::vector<SpriteComponent*> SpriteList;
    static int NextSpriteId;
    static unsigned HdrFramebuffer;
    static unsigned ColorBuffers[2];
    static unsigned DepthRenderbuffer;
    static unsigned PingPongFramebuffers[2];
    static unsigned PingPongTextures[2];
    static FramebufferQuad* CompositeQuad;
    static FramebufferQuad* BlurQuad;
    static Shader* BlurShader;
    // The blur at half the resolution (the usual frame's glow away from the screen's edges), in
    // two wide passes.
    static Shader* WideBlurShader;
    // The sprite programs of sprites no light reaches: the plain pair (the light receiver's
    // output with no light, without its loop) and its opaque form that discards nothing.
    static Shader* UnlitShader;
    static Shader* OpaqueShader;
    // The light receiver's opaque form (no discard) for opaque sprites a light reaches.
    static Shader* LitOpaqueShader;
    // Sprites no light reaches drawn with the unlit programs, opaque ones a light reaches with
    // the lit opaque one (the same picture, cheaper fragments); off, every sprite keeps its own
    // program.
    static bool UnlitShading;
    static glm::mat4 Projection;
    static glm::mat4 FrameView;
    // Blur passes per frame (horizontal and vertical alternate); 0 skips the blur.
    static int BlurPasses;
    // The frame without its savings: every listed sprite drawn with every light, the glow
    // target always written, every blur pass over the whole screen. The same picture, drawn
    // slowly; the reference the usual frame is checked against.
    static bool PlainFrame;
    // What the last frame did: sprites drawn, whether anything glowed, and the screen
    // rectangles the blur ran over.
    struct FrameReport
    {
        int spritesDrawn = 0;
        // Draw calls of the sprites (sprites of one kind drawn together where the order allows).
        int spriteDrawCalls = 0;
        bool glow = false;
        // The scene went straight onto the window (no scene target, no full-screen composite).
        bool direct = false;
        // Sprites drawn without blending (opaque over everything they show).
        int opaqueDrawn = 0;
        // Sprites drawn with an unlit program (no light reaches them).
        int unlitDrawn = 0;
        // Sprites shown texel for pixel, their images sampled without filtering.
        int texelExactDrawn = 0;
        // The frame's first target was cleared (not when an opaque sprite covered the window).
        bool cleared = true;
        std::vector<GlowRegions::Rect> blurRegions;
    };
    static FrameReport LastFrame;

private:
    static void DeleteFramebuffers();
    static void DrawSprites();
    static void Blur(const std::vector<GlowRegions::Rect>& regions);
    // The half-sized blur targets of the usual frame.
    static unsigned HalfFramebuffers[2];
    static unsigned HalfTextures[2];
    static int HalfWidth;
    static int HalfHeight;
};
