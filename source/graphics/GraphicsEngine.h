#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "core/System.h"

class FramebufferQuad;
class GameObject;
class Shader;
class SpriteComponent;

// Draws the frame: the listed sprites in layer order (greatest first) into a floating-point
// framebuffer with two colour targets (scene and glow), the glow blurred in ping-pong passes,
// scene and blur composited onto the window, debug shapes over it. Its state is class-wide.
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
    static glm::mat4 Projection;
    static glm::mat4 FrameView;
    // Blur passes per frame (horizontal and vertical alternate); 0 skips the blur.
    static int BlurPasses;

private:
    static void DeleteFramebuffers();
    static void DrawSprites();
};
