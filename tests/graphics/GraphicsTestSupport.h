#pragma once
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "support/GLTestContext.h"

class GameObject;
class SpriteComponent;
class TransformComponent;

// The graphics tests run in a scratch working folder of their own, made before any static
// initialiser of the game opens its trace logs: "Source" is the game's data/Source (the real
// shaders), "ArtAssets" and "Fixtures" are this folder's fixtures, "TraceLogs" is empty.
const std::string& ScratchFolder();
std::string ReadTraceLog(const std::string& channel);

// A GL context with the renderer up, and helpers that build objects the way the factory does
// (parent constructor, Init). Objects made here are deleted after each test.
class GraphicsTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An object with a transform and a sprite, initialised, its layer copied from depth z.
    GameObject* MakeSprite(const std::string& path, glm::vec2 at = {0.0f, 0.0f}, glm::vec2 scale = {1.0f, 1.0f},
                           int z = 0, const std::string& name = "Thing");
    // "CameraMain" at the given place, in the world list; the camera updated from it.
    GameObject* MakeCamera(glm::vec2 at = {0.0f, 0.0f});
    void RenderFrame();

    static SpriteComponent* SpriteOf(GameObject* object);
    static TransformComponent* TransformOf(GameObject* object);
    static std::array<uint8_t, 4> Pixel(int x, int y) { return GLTestContext::Pixel(x, y); }
    // The screen pixel of world point (x, y) with the camera at the origin.
    static std::array<uint8_t, 4> WorldPixel(float x, float y);

    std::vector<GameObject*> made;
    std::vector<GameObject*> inWorld;
};

// Colour comparison with a tolerance of a few steps (filtering and float targets).
testing::AssertionResult ColourNear(const std::array<uint8_t, 4>& actual, int r, int g, int b, int tolerance = 6);
