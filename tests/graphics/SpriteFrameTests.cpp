// The frame as the game draws it: sprites through the camera into the float targets, blur,
// composite, read back from the window's back buffer.
#include <algorithm>

#include <glad/gl.h>

#include "GraphicsTestSupport.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/SpriteComponent.h"

namespace
{
struct Box
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// The bounding box of the pixels that are not black, and how many there are.
Box LitBox(const std::vector<uint8_t>& pixels, int width, int height, int* count)
{
    Box box;
    *count = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            if (p[0] > 8 || p[1] > 8 || p[2] > 8)
            {
                ++*count;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}
}

using SpriteFrame = GraphicsTest;

TEST_F(SpriteFrame, WhiteSpriteOfScaleOneCovers107PixelsCentred)
{
    MakeCamera();
    MakeSprite("ArtAssets/Test/White.png");
    RenderFrame();

    std::vector<uint8_t> screen = GLTestContext::Pixels(0, 0, GLTestContext::Width, GLTestContext::Height);
    int count = 0;
    Box box = LitBox(screen, GLTestContext::Width, GLTestContext::Height, &count);
    EXPECT_EQ(box.right - box.left + 1, 107);
    EXPECT_EQ(box.bottom - box.top + 1, 107);
    EXPECT_EQ(count, 107 * 107);
    // Centred: 906..1012 across, 487..593 down (the window's centre line is between 539 and 540).
    EXPECT_NEAR((box.left + box.right) / 2.0, 959.5, 1.0);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, 539.5, 1.0);
    EXPECT_TRUE(ColourNear(Pixel(960, 540), 255, 255, 255));
    EXPECT_TRUE(ColourNear(Pixel(100, 100), 0, 0, 0));
}

TEST_F(SpriteFrame, TintAndTextureRectangles)
{
    MakeCamera();
    // 428 x 428 pixels; the sample points lie in the middle of the image's quarters.
    GameObject* object = MakeSprite("ArtAssets/Test/Quadrants.png", {0.0f, 0.0f}, {4.0f, 4.0f});
    SpriteComponent* sprite = SpriteOf(object);
    struct Expect
    {
        int r, g, b;
    };
    struct Case
    {
        const char* what;
        void (*apply)(SpriteComponent*);
        Expect topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"upright, as in the file", [](SpriteComponent* s) {}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
        {"left half (u 0..0.5)", [](SpriteComponent* s) { s->SetUV({0.0f, 0.0f}, {0.5f, 1.0f}); },
         {255, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 0, 255}},
        {"top half (v 0.5..1)", [](SpriteComponent* s) { s->SetUV({0.0f, 0.5f}, {1.0f, 1.0f}); },
         {255, 0, 0}, {0, 255, 0}, {255, 0, 0}, {0, 255, 0}},
        {"mirrored by corners",
         [](SpriteComponent* s) {
             s->SetUV({0.0f, 0.0f}, {1.0f, 1.0f});
             s->GetMesh().SetUVCorners({1.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f});
         },
         {0, 255, 0}, {255, 0, 0}, {255, 255, 255}, {0, 0, 255}},
        {"cell 1, 1 of a 2 x 2 grid", [](SpriteComponent* s) { s->GetMesh().SetFrame(2.0f, 2.0f, 1.0f, 1.0f); },
         {0, 255, 0}, {0, 255, 0}, {0, 255, 0}, {0, 255, 0}},
        {"tinted half red, UV back",
         [](SpriteComponent* s) {
             s->SetUV({0.0f, 0.0f}, {1.0f, 1.0f});
             s->SetTint({0.5f, 0.0f, 0.0f, 1.0f});
         },
         {128, 0, 0}, {0, 0, 0}, {0, 0, 0}, {128, 0, 0}},
        {"alpha 0 hides it", [](SpriteComponent* s) { s->SetTint({1.0f, 1.0f, 1.0f, 0.0f}); },
         {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"half transparent", [](SpriteComponent* s) { s->SetTint({1.0f, 1.0f, 1.0f, 0.5f}); },
         {128, 0, 0}, {0, 128, 0}, {0, 0, 128}, {128, 128, 128}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.apply(sprite);
        RenderFrame();
        EXPECT_TRUE(ColourNear(WorldPixel(-107.0f, 107.0f), c.topLeft.r, c.topLeft.g, c.topLeft.b));
        EXPECT_TRUE(ColourNear(WorldPixel(107.0f, 107.0f), c.topRight.r, c.topRight.g, c.topRight.b));
        EXPECT_TRUE(ColourNear(WorldPixel(-107.0f, -107.0f), c.bottomLeft.r, c.bottomLeft.g, c.bottomLeft.b));
        EXPECT_TRUE(ColourNear(WorldPixel(107.0f, -107.0f), c.bottomRight.r, c.bottomRight.g, c.bottomRight.b));
    }
    // The tint given through the property is the one Init applies to a fresh mesh.
    sprite->SetTint({0.0f, 1.0f, 0.0f, 1.0f});
    sprite->SetSpritePath("ArtAssets/Test/White.png");
    sprite->Reinit();
    RenderFrame();
    EXPECT_TRUE(ColourNear(WorldPixel(0.0f, 0.0f), 0, 255, 0));
}

// All sprites draw through one quad: each still shows its own rectangle and tint in the same
// frame, and a sprite that goes takes nothing from the others.
TEST_F(SpriteFrame, SpritesOfOneQuadShowTheirOwnRectanglesAndTints)
{
    MakeCamera();
    // Three images of the sheet side by side, 214 pixels wide each.
    GameObject* left = MakeSprite("ArtAssets/Test/Quadrants.png", {-300.0f, 0.0f}, {2.0f, 2.0f});
    GameObject* middle = MakeSprite("ArtAssets/Test/Quadrants.png", {0.0f, 0.0f}, {2.0f, 2.0f});
    GameObject* right = MakeSprite("ArtAssets/Test/Quadrants.png", {300.0f, 0.0f}, {2.0f, 2.0f});
    SpriteOf(left)->GetMesh().SetFrame(2.0f, 2.0f, 0.0f, 1.0f);  // the red quarter
    SpriteOf(middle)->GetMesh().SetFrame(2.0f, 2.0f, 1.0f, 0.0f); // the white quarter
    SpriteOf(middle)->SetTint({0.0f, 0.0f, 1.0f, 1.0f});
    SpriteOf(right)->SetUV({0.0f, 0.0f}, {0.5f, 0.5f});          // the blue quarter
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "all three" : "the middle one gone");
        RenderFrame();
        EXPECT_TRUE(ColourNear(WorldPixel(-300.0f, 0.0f), 255, 0, 0));
        if (round == 0)
            EXPECT_TRUE(ColourNear(WorldPixel(0.0f, 0.0f), 0, 0, 255));
        else
            EXPECT_TRUE(ColourNear(WorldPixel(0.0f, 0.0f), 0, 0, 0));
        EXPECT_TRUE(ColourNear(WorldPixel(300.0f, 0.0f), 0, 0, 255));
        if (round == 0)
        {
            made.erase(std::find(made.begin(), made.end(), middle));
            delete middle;
        }
    }
}

TEST_F(SpriteFrame, DrawOrderFollowsDepthAndLeavesDepthsAlone)
{
    MakeCamera();
    // Overlapping squares: red at (0, 0), green at (50, 0), blue at (100, 0).
    GameObject* red = MakeSprite("ArtAssets/Test/White.png", {0.0f, 0.0f}, {1.0f, 1.0f}, 5);
    GameObject* green = MakeSprite("ArtAssets/Test/White.png", {50.0f, 0.0f}, {1.0f, 1.0f}, 2);
    GameObject* blue = MakeSprite("ArtAssets/Test/White.png", {100.0f, 0.0f}, {1.0f, 1.0f}, 9);
    SpriteOf(red)->SetTint({1.0f, 0.0f, 0.0f, 1.0f});
    SpriteOf(green)->SetTint({0.0f, 1.0f, 0.0f, 1.0f});
    SpriteOf(blue)->SetTint({0.0f, 0.0f, 1.0f, 1.0f});

    RenderFrame();
    // Smaller depth is nearer: green (2) over red (5) and over blue (9).
    EXPECT_TRUE(ColourNear(WorldPixel(25.0f, 0.0f), 0, 255, 0));
    EXPECT_TRUE(ColourNear(WorldPixel(75.0f, 0.0f), 0, 255, 0));
    EXPECT_TRUE(ColourNear(WorldPixel(-40.0f, 0.0f), 255, 0, 0));
    EXPECT_TRUE(ColourNear(WorldPixel(140.0f, 0.0f), 0, 0, 255));
    // Drawn from the greatest layer to the smallest.
    std::vector<int> layers;
    for (SpriteComponent* s : GraphicsEngine::SpriteList)
        layers.push_back(s->GetLayer());
    EXPECT_EQ(layers, (std::vector<int>{9, 5, 2}));

    // Equal depths: the newer sprite is drawn over the older, frame after frame, and no depth
    // is changed to get there.
    TransformOf(red)->SetZ(3);
    TransformOf(green)->SetZ(3);
    TransformOf(blue)->SetZ(3);
    for (int frame = 0; frame < 3; ++frame)
    {
        for (GameObject* o : {red, green, blue})
            o->Update(0.0f);
        RenderFrame();
        EXPECT_TRUE(ColourNear(WorldPixel(25.0f, 0.0f), 0, 255, 0));
        EXPECT_TRUE(ColourNear(WorldPixel(75.0f, 0.0f), 0, 0, 255));
        for (GameObject* o : {red, green, blue})
            EXPECT_EQ(TransformOf(o)->GetZ(), 3);
    }
}

TEST_F(SpriteFrame, MissingAndBrokenImagesShowTheSubstitute)
{
    MakeCamera();
    for (const char* path : {"ArtAssets/Test/NoSuchImage.png", "ArtAssets/Test/Broken.png", ""})
    {
        SCOPED_TRACE(path);
        GameObject* object = MakeSprite(path);
        RenderFrame();
        EXPECT_TRUE(ColourNear(WorldPixel(0.0f, 0.0f), 0, 255, 255));
        delete object;
        made.pop_back();
    }
    // A failed path is remembered: asking again reads nothing and adds no entry.
    const size_t cached = TextureCache.size();
    Texture again("ArtAssets/Test/NoSuchImage.png", true);
    Texture broken("ArtAssets/Test/Broken.png", true);
    EXPECT_EQ(TextureCache.size(), cached);
    EXPECT_EQ(again.GetPath(), Texture::MissingImagePath);
    EXPECT_EQ(again.GetId(), broken.GetId());
    EXPECT_EQ(again.GetWidth(), 8);
    EXPECT_EQ(again.GetHeight(), 8);
}

TEST_F(SpriteFrame, WithoutCameraMainNothingIsDrawn)
{
    MakeSprite("ArtAssets/Test/White.png", {0.0f, 0.0f}, {4.0f, 4.0f});
    Camera camera;
    camera.Update();
    RenderFrame();
    std::vector<uint8_t> screen = GLTestContext::Pixels(0, 0, GLTestContext::Width, GLTestContext::Height);
    EXPECT_TRUE(std::all_of(screen.begin(), screen.end(), [](uint8_t c) { return c == 0 || c == 255; }));
    int lit = 0;
    for (size_t i = 0; i < screen.size(); i += 4)
        lit += screen[i] | screen[i + 1] | screen[i + 2];
    EXPECT_EQ(lit, 0);

    // The camera follows "CameraMain": at (300, -200) that point is the screen's centre.
    MakeCamera({300.0f, -200.0f});
    GameObject* marker = MakeSprite("ArtAssets/Test/White.png", {300.0f, -200.0f});
    SpriteOf(marker)->SetTint({1.0f, 0.0f, 0.0f, 1.0f});
    RenderFrame();
    EXPECT_TRUE(ColourNear(Pixel(960, 540), 255, 0, 0));
}

TEST_F(SpriteFrame, AfterAResizeTheSameWorldShowsScaled)
{
    MakeCamera();
    MakeSprite("ArtAssets/Test/White.png");
    const unsigned oldScene = GraphicsEngine::HdrFramebuffer;
    glViewport(0, 0, 1280, 720);
    ScreenWidth = 1280.0f;
    ScreenHeight = 720.0f;
    GraphicsEngine::RecreateFramebuffers();
    RenderFrame();
    // The 1280 x 720 viewport is the window's lower left; the square is 107 * 2/3 wide there.
    std::vector<uint8_t> screen = GLTestContext::Pixels(0, 1080 - 720, 1280, 720);
    int count = 0;
    Box box = LitBox(screen, 1280, 720, &count);
    EXPECT_NEAR(box.right - box.left + 1, 71, 1);
    EXPECT_NEAR(box.bottom - box.top + 1, 71, 1);
    EXPECT_NEAR((box.left + box.right) / 2.0, 639.5, 1.0);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, 359.5, 1.0);
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, GraphicsEngine::PingPongTextures[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 1280);
    EXPECT_NE(glIsFramebuffer(oldScene) && oldScene != GraphicsEngine::HdrFramebuffer, GL_TRUE);

    glViewport(0, 0, 1920, 1080);
    ScreenWidth = 1920.0f;
    ScreenHeight = 1080.0f;
    GraphicsEngine::RecreateFramebuffers();
}
