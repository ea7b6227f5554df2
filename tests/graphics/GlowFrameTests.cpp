// The frame's savings keep the picture: each scene is drawn the usual way and again as the plain
// frame (every sprite, every light, every blur pass over the whole screen), in the same test,
// and the two read-backs are compared pixel for pixel.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <glad/gl.h>

#include "GraphicsTestSupport.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightManager.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/SpriteComponent.h"

namespace
{
using Screen = std::vector<uint8_t>;

Screen ReadScreen()
{
    return GLTestContext::Pixels(0, 0, GLTestContext::Width, GLTestContext::Height);
}

struct Difference
{
    int largest = 0;
    int x = -1, y = -1;
    std::string text;
};

Difference Compare(const Screen& actual, const Screen& reference)
{
    Difference d;
    for (size_t i = 0; i + 3 < actual.size() && i + 3 < reference.size(); i += 4)
    {
        for (int c = 0; c < 3; ++c)
        {
            const int delta = std::abs(int(actual[i + c]) - int(reference[i + c]));
            if (delta > d.largest)
            {
                d.largest = delta;
                d.x = static_cast<int>((i / 4) % GLTestContext::Width);
                d.y = static_cast<int>((i / 4) / GLTestContext::Width);
            }
        }
    }
    if (d.x >= 0)
    {
        const size_t at = (static_cast<size_t>(d.y) * GLTestContext::Width + d.x) * 4;
        d.text = "largest difference " + std::to_string(d.largest) + " at (" + std::to_string(d.x) + ", " +
                 std::to_string(d.y) + "): (" + std::to_string(actual[at]) + ", " + std::to_string(actual[at + 1]) +
                 ", " + std::to_string(actual[at + 2]) + ") against (" + std::to_string(reference[at]) + ", " +
                 std::to_string(reference[at + 1]) + ", " + std::to_string(reference[at + 2]) + ")";
    }
    return d;
}

long long Area(const std::vector<GlowRegions::Rect>& regions)
{
    long long area = 0;
    for (const GlowRegions::Rect& r : regions)
        area += r.Area();
    return area;
}

// Any pixel brighter than black in the row band y0..y1 (read-back rows, top first).
int BrightestIn(const Screen& screen, int x0, int y0, int x1, int y1)
{
    int brightest = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c)
                brightest = std::max(brightest, int(screen[(static_cast<size_t>(y) * GLTestContext::Width + x) * 4 + c]));
    return brightest;
}
}

class GlowFrame : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        if (!manager)
            manager = new LightManager();
        GraphicsEngine::PlainFrame = false;
    }
    void TearDown() override
    {
        GraphicsEngine::PlainFrame = false;
        GraphicsTest::TearDown();
        manager->Update(0.0f);
    }

    // A sprite whose light has "Bloom" on (and, with a luminosity, lights what is around it).
    GameObject* MakeGlowing(glm::vec2 at, glm::vec2 scale, float radius = 0.0f, float luminosity = 0.0f)
    {
        GameObject* object = MakeSprite("ArtAssets/Test/White.png", at, scale, 0, "Glowing");
        SpriteOf(object)->SetTint({0.3f, 0.9f, 0.4f, 1.0f});
        auto* light = new LightSourceComponent(object);
        object->AddComponent(light);
        light->radius = radius;
        light->luminosity = luminosity;
        light->color = {1.0f, 0.5f, 0.2f, 1.0f};
        light->Init();
        object->BuildUpdateList();
        object->Update(0.0f);
        return object;
    }

    // A floor of 5 x 3 tiles over the screen, at depth 10.
    void MakeTileFloor()
    {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 5; ++column)
                MakeSprite("ArtAssets/Test/Quadrants.png", {-700.0f + 350.0f * column, -350.0f + 350.0f * row},
                           {3.0f, 3.0f}, 10, "Tile");
    }

    Screen Render()
    {
        manager->Update(0.0f);
        RenderFrame();
        return ReadScreen();
    }

    // The usual frame, then the plain one of the same scene.
    void RenderBoth(Screen& usual, Screen& plain)
    {
        usual = Render();
        usual_ = GraphicsEngine::LastFrame;
        GraphicsEngine::PlainFrame = true;
        plain = Render();
        GraphicsEngine::PlainFrame = false;
    }

    // The object's depth follows its place, as in the game's rooms; its layer copied by an
    // update.
    static void FollowPlace(GameObject* object)
    {
        TransformOf(object)->SetDynamicZ(true);
        TransformOf(object)->SetDirty();
        TransformOf(object)->GetModelMatrix();
        object->Update(0.0f);
    }

    GraphicsEngine::FrameReport usual_;
    static LightManager* manager;
};
LightManager* GlowFrame::manager = nullptr;

TEST_F(GlowFrame, NothingGlowingSkipsTheBlurAndShowsTheSamePicture)
{
    MakeCamera();
    GameObject* floor = MakeSprite("ArtAssets/Test/Quadrants.png", {0.0f, 0.0f}, {6.0f, 4.0f}, 10, "Floor");
    (void)floor;
    GameObject* top = MakeSprite("ArtAssets/Test/White.png", {200.0f, 100.0f}, {1.0f, 1.0f}, 1, "Top");
    SpriteOf(top)->SetTint({0.2f, 0.4f, 1.0f, 0.5f});
    // A lamp without bloom lights the floor but puts nothing on the glow target.
    GameObject* lamp = MakeSprite("ArtAssets/Test/White.png", {-200.0f, 0.0f}, {0.2f, 0.2f}, 0, "Lamp");
    auto* light = new LightSourceComponent(lamp);
    lamp->AddComponent(light);
    light->radius = 250.0f;
    light->luminosity = 1.0f;
    light->color = {1.0f, 0.2f, 0.2f, 1.0f};
    light->bloom = false;
    light->Init();
    lamp->BuildUpdateList();
    lamp->Update(0.0f);

    Screen usual, plain;
    RenderBoth(usual, plain);
    EXPECT_FALSE(usual_.glow);
    EXPECT_TRUE(usual_.blurRegions.empty());
    Difference d = Compare(usual, plain);
    EXPECT_LE(d.largest, 1) << d.text;
}

TEST_F(GlowFrame, AGlowInACornerReachesTheSamePixelsAsTheFullPasses)
{
    MakeCamera();
    // Half off the top-left corner of the screen: the blur meets the screen's edges there.
    MakeGlowing({-940.0f, 520.0f}, {1.0f, 1.0f});
    MakeSprite("ArtAssets/Test/White.png", {300.0f, -200.0f}, {2.0f, 2.0f}, 5, "Plain");

    Screen usual, plain;
    RenderBoth(usual, plain);
    ASSERT_TRUE(usual_.glow);
    // The blur ran over a small part of the screen only.
    EXPECT_LT(Area(usual_.blurRegions), 1920LL * 1080 / 20);
    Difference d = Compare(usual, plain);
    EXPECT_LE(d.largest, 2) << d.text;
    // And there is glow to compare: beyond the sprite's right edge (x = 20 + 53) the blur has
    // spread green onto the black background.
    EXPECT_GT(plain[(static_cast<size_t>(15) * GLTestContext::Width + 76) * 4 + 1], 20);
}

TEST_F(GlowFrame, AGlowThatMovesLeavesNothingBehind)
{
    MakeCamera();
    GameObject* glowing = MakeGlowing({-600.0f, 300.0f}, {1.0f, 1.0f});
    Render();
    TransformOf(glowing)->SetTranslation({600.0f, -300.0f});
    glowing->Update(0.0f);
    Render();
    // Then it stops glowing altogether.
    glowing->Get<LightSourceComponent>("LightSourceComponent")->bloom = false;
    Screen usual = Render();
    EXPECT_FALSE(GraphicsEngine::LastFrame.glow);
    EXPECT_LE(BrightestIn(usual, 300, 200, 500, 320), 2) << "glow left where the sprite first was";
    glowing->Get<LightSourceComponent>("LightSourceComponent")->bloom = true;
    TransformOf(glowing)->SetTranslation({-600.0f, 300.0f});
    glowing->Update(0.0f);

    Screen again, plain;
    RenderBoth(again, plain);
    Difference d = Compare(again, plain);
    EXPECT_LE(d.largest, 2) << d.text;
    EXPECT_LE(BrightestIn(again, 1500, 780, 1620, 900), 2) << "glow left where the sprite was before";
}

TEST_F(GlowFrame, GlowAllOverTheScreen)
{
    MakeCamera();
    // Glowing sprites over the whole screen, lit by their own lights, among plain ones.
    std::vector<GameObject*> glowing;
    for (int i = 0; i < 40; ++i)
    {
        const glm::vec2 at(static_cast<float>(i * 173 % 1800 - 900), static_cast<float>(i * 97 % 1000 - 500));
        if (i % 2 == 0)
            glowing.push_back(MakeGlowing(at, {0.6f, 0.6f}, 150.0f, 0.5f));
        else
            MakeSprite("ArtAssets/Test/Quadrants.png", at, {0.8f, 0.8f}, 3, "Prop");
    }
    Screen usual, plain;
    RenderBoth(usual, plain);
    ASSERT_TRUE(usual_.glow);
    Difference d = Compare(usual, plain);
    EXPECT_LE(d.largest, 2) << d.text;

    // Half of them stop glowing and the rest move: nothing of the last frame's glow stays.
    for (size_t i = 0; i < glowing.size(); ++i)
    {
        if (i % 2 == 0)
        {
            glowing[i]->Get<LightSourceComponent>("LightSourceComponent")->bloom = false;
        }
        else
        {
            TransformComponent* transform = TransformOf(glowing[i]);
            transform->SetTranslation(transform->GetTranslation() + glm::vec2(90.0f, -60.0f));
            glowing[i]->Update(0.0f);
        }
    }
    RenderBoth(usual, plain);
    d = Compare(usual, plain);
    EXPECT_LE(d.largest, 2) << d.text;
}

TEST_F(GlowFrame, TransparentAndOffScreenSpritesAreNotDrawn)
{
    MakeCamera();
    // A faded-in fade (black, alpha 0) over the whole screen, and a sprite far off the screen.
    GameObject* fade = MakeSprite("ArtAssets/Test/White.png", {0.0f, 0.0f}, {18.0f, 10.125f}, -100000, "Fade");
    SpriteOf(fade)->SetTint({0.0f, 0.0f, 0.0f, 0.0f});
    MakeSprite("ArtAssets/Test/White.png", {3000.0f, 0.0f}, {1.0f, 1.0f}, 0, "Away");
    MakeSprite("ArtAssets/Test/Quadrants.png", {0.0f, 0.0f}, {2.0f, 2.0f}, 0, "Seen");
    Screen usual, plain;
    RenderBoth(usual, plain);
    EXPECT_EQ(usual_.spritesDrawn, 1);
    Difference d = Compare(usual, plain);
    EXPECT_LE(d.largest, 1) << d.text;
    // Once the fade darkens again, it is drawn.
    SpriteOf(fade)->SetTint({0.0f, 0.0f, 0.0f, 0.5f});
    Render();
    EXPECT_EQ(GraphicsEngine::LastFrame.spritesDrawn, 2);
    EXPECT_TRUE(ColourNear(Pixel(1500, 300), 0, 0, 0, 2));
}

TEST_F(GlowFrame, APlainSpriteOverAGlowingOneStillCoversItsGlow)
{
    MakeCamera();
    MakeGlowing({-200.0f, 0.0f}, {2.0f, 2.0f});
    // Nearer than the glowing sprite and over its right half; another plain one far away.
    GameObject* cover = MakeSprite("ArtAssets/Test/Quadrants.png", {-120.0f, 0.0f}, {1.0f, 2.5f}, -5, "Cover");
    (void)cover;
    MakeSprite("ArtAssets/Test/Quadrants.png", {600.0f, 300.0f}, {2.0f, 2.0f}, -5, "Away");
    Screen usual, plain;
    RenderBoth(usual, plain);
    ASSERT_TRUE(usual_.glow);
    Difference d = Compare(usual, plain);
    EXPECT_LE(d.largest, 2) << d.text;
}

// Sprites of one image are drawn together where that keeps what each pixel shows: a sprite may
// move before others only past those it shares no pixel with. Half-transparent tints make the
// order visible wherever sprites overlap.
TEST_F(GlowFrame, SpritesDrawnTogetherKeepTheOrderWhereTheyOverlap)
{
    MakeCamera();
    struct Placed
    {
        const char* image;
        glm::vec2 at;
        int z;
        glm::vec4 tint;
    };
    const Placed chain[] = {
        // White, quadrants, white over each other: the front white one may not join the back one.
        {"ArtAssets/Test/White.png", {-400.0f, 0.0f}, 30, {1.0f, 0.2f, 0.2f, 0.6f}},
        {"ArtAssets/Test/Quadrants.png", {-350.0f, 20.0f}, 29, {1.0f, 1.0f, 1.0f, 0.6f}},
        {"ArtAssets/Test/White.png", {-300.0f, 40.0f}, 28, {0.2f, 0.2f, 1.0f, 0.6f}},
        // Apart from everything: free to join a batch of their image.
        {"ArtAssets/Test/White.png", {400.0f, 300.0f}, 27, {0.2f, 1.0f, 0.2f, 0.6f}},
        {"ArtAssets/Test/Quadrants.png", {400.0f, -300.0f}, 26, {1.0f, 1.0f, 1.0f, 0.8f}},
        {"ArtAssets/Test/White.png", {-400.0f, -300.0f}, 25, {1.0f, 1.0f, 0.2f, 0.6f}},
        // A white one over the quadrants one just placed, nearer.
        {"ArtAssets/Test/White.png", {430.0f, -280.0f}, 24, {1.0f, 0.2f, 1.0f, 0.5f}},
    };
    for (const Placed& p : chain)
    {
        GameObject* object = MakeSprite(p.image, p.at, {1.0f, 1.0f}, p.z, "Placed");
        SpriteOf(object)->SetTint(p.tint);
    }
    // A row of tiles of one image at one depth, behind all: one draw call.
    for (int i = 0; i < 12; ++i)
        MakeSprite("ArtAssets/Test/Quadrants.png", {-880.0f + 160.0f * i, 470.0f}, {1.4f, 1.0f}, 40, "Tile");

    Screen usual, plain;
    RenderBoth(usual, plain);
    EXPECT_EQ(usual_.spritesDrawn, 19);
    EXPECT_LT(usual_.spriteDrawCalls, 8) << "sprites of one image were not drawn together";
    Difference d = Compare(usual, plain);
    EXPECT_LE(d.largest, 1) << d.text;
}

// Glow away from the screen's edges is blurred at half the resolution: the same spread as the
// full passes, within the tolerance, also for sprites lit above white by their own lights and
// for glows that overlap.
TEST_F(GlowFrame, GlowAwayFromTheEdgesMatchesTheFullPasses)
{
    MakeCamera();
    const glm::vec2 places[] = {{-500.0f, 200.0f}, {-430.0f, 160.0f}, {300.0f, -150.0f}, {0.0f, 0.0f},
                                {520.0f, 250.0f}, {-200.0f, -300.0f}, {35.0f, 20.0f}};
    for (size_t i = 0; i < std::size(places); ++i)
        MakeGlowing(places[i], {0.4f + 0.15f * static_cast<float>(i % 3), 0.5f}, i % 2 ? 120.0f : 0.0f, 0.8f);
    MakeSprite("ArtAssets/Test/Quadrants.png", {-100.0f, 100.0f}, {1.5f, 1.5f}, 5, "Plain");
    Screen usual, plain;
    RenderBoth(usual, plain);
    ASSERT_TRUE(usual_.glow);
    for (const GlowRegions::Rect& r : usual_.blurRegions)
        ASSERT_TRUE(r.x0 > 0 && r.y0 > 0 && r.x1 < 1920 && r.y1 < 1080) << "a region reaches the edge";
    Difference d = Compare(usual, plain);
    EXPECT_LE(d.largest, 2) << d.text;
    // There is glow to compare: green spread beyond the sprite at the origin (41 pixels wide).
    EXPECT_GT(plain[(static_cast<size_t>(540) * GLTestContext::Width + 960 - 26) * 4 + 1], 20);
}

// The regions stop where the glow can no longer be seen, well inside the passes' support: a
// sprite lit far above white by its own light still shows no step where its region ends.
TEST_F(GlowFrame, AVeryBrightGlowFadesOutInsideItsRegion)
{
    MakeCamera();
    MakeGlowing({100.0f, -50.0f}, {0.5f, 0.5f}, 300.0f, 4.0f);
    Screen usual, plain;
    RenderBoth(usual, plain);
    ASSERT_TRUE(usual_.glow);
    ASSERT_EQ(usual_.blurRegions.size(), 1u);
    const GlowRegions::Rect r = usual_.blurRegions[0];
    // Grown by the visible spread, not by the forty pixels the ten passes each way could reach.
    EXPECT_LT(r.x1 - r.x0, 27 + 2 + 2 * 40);
    Difference d = Compare(usual, plain);
    EXPECT_LE(d.largest, 2) << d.text;
    // The glow is bright right up to the sprite's edge (read-back rows count from the top).
    EXPECT_GT(plain[(static_cast<size_t>(540 + 50) * GLTestContext::Width + 960 + 100 + 14 + 3) * 4 + 1], 200);
}

// Drawn apart, scene and glow must see the same depth test. A sprite moved in front of one
// drawn after it (its layer catches up with its depth only in its next update) hides that one
// on the scene and keeps its glow: the frame goes the way of both targets at once.
TEST_F(GlowFrame, ASpriteNearerThanOneDrawnAfterItKeepsItsGlow)
{
    MakeCamera();
    GameObject* glowing = MakeGlowing({0.0f, 0.0f}, {0.6f, 0.6f});
    GameObject* cover = MakeSprite("ArtAssets/Test/White.png", {20.0f, 0.0f}, {0.6f, 0.6f}, -5, "Cover");
    SpriteOf(cover)->SetTint({0.1f, 0.1f, 0.6f, 1.0f});
    Screen usual, plain;
    RenderBoth(usual, plain);
    EXPECT_TRUE(usual_.direct);
    EXPECT_LE(Compare(usual, plain).largest, 2) << Compare(usual, plain).text;

    TransformOf(glowing)->SetZ(-20);
    RenderBoth(usual, plain);
    EXPECT_FALSE(usual_.direct);
    Difference d = Compare(usual, plain);
    EXPECT_LE(d.largest, 2) << d.text;
    // Where both overlap the glowing sprite is in front, with its glow.
    EXPECT_GT(plain[(static_cast<size_t>(540) * GLTestContext::Width + 960 + 10) * 4 + 1], 200);
}

// Straight onto the window no fragment can fail the depth test: the frame neither clears nor
// tests the window's depth (a value put there before stays), and draws the same picture.
TEST_F(GlowFrame, TheDirectFrameLeavesTheWindowsDepthAlone)
{
    MakeCamera();
    // A floor of opaque tiles with gaps between them, a half-transparent pane and a glowing
    // lamp that lights the floor.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
            MakeSprite("ArtAssets/Test/Quadrants.png", {-500.0f + 200.0f * column, -300.0f + 200.0f * row}, {1.8f, 1.8f},
                       10, "Tile");
    GameObject* pane = MakeSprite("ArtAssets/Test/White.png", {100.0f, 50.0f}, {2.0f, 1.0f}, 5, "Pane");
    SpriteOf(pane)->SetTint({0.2f, 0.4f, 1.0f, 0.5f});
    MakeGlowing({-300.0f, 100.0f}, {0.8f, 0.8f}, 250.0f, 0.6f);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    Screen usual = Render();
    ASSERT_TRUE(GraphicsEngine::LastFrame.direct);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (const auto& [x, y] : {std::pair<int, int>{960, 540}, {100, 100}, {660, 640}, {1800, 1000}})
    {
        float depth = -1.0f;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_NEAR(depth, 0.25f, 1.0e-3f) << "the window's depth at (" << x << ", " << y << ") was changed";
    }
    GraphicsEngine::PlainFrame = true;
    Screen plain = Render();
    GraphicsEngine::PlainFrame = false;
    Difference d = Compare(usual, plain);
    EXPECT_LE(d.largest, 2) << d.text;
}

// A picture opaque over the whole window takes the place of the window's clear and of whatever
// is drawn before it; one that leaves a pixel uncovered, lets anything through or is not known to
// be opaque does not. Where the frame does not draw, the window still holds the last frame (white
// all over).
TEST_F(GlowFrame, AnOpaquePictureOverTheWholeWindowTakesThePlaceOfTheClear)
{
    MakeCamera();
    const float w = 1920.0f / 107.0f, h = 1080.0f / 107.0f;
    struct Case
    {
        const char* what;
        const char* image;
        glm::vec2 scale;
        float alpha;
        bool covers;
    };
    const Case cases[] = {
        {"exactly the window", "ArtAssets/Test/Quadrants.png", {w, h}, 1.0f, true},
        {"larger than the window", "ArtAssets/Test/Quadrants.png", {w * 1.2f, h * 1.1f}, 1.0f, true},
        {"a pixel short at each side", "ArtAssets/Test/Quadrants.png", {1918.0f / 107.0f, h}, 1.0f, false},
        {"a tint alpha below 1", "ArtAssets/Test/Quadrants.png", {w, h}, 0.998f, false},
        {"an image with translucent texels", "ArtAssets/Test/Seam.png", {w, h}, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* stale = MakeSprite("ArtAssets/Test/White.png", {0.0f, 0.0f}, {w * 1.1f, h * 1.1f}, 0, "Stale");
        Render();
        GraphicsEngine::RemoveSprite(stale);

        // Behind the picture a glowing sprite; in front of it a half-transparent pane and another
        // glowing sprite.
        GameObject* hidden = MakeGlowing({-400.0f, 200.0f}, {1.0f, 1.0f});
        TransformOf(hidden)->SetZ(30);
        hidden->Update(0.0f);
        GameObject* picture = MakeSprite(c.image, {0.0f, 0.0f}, c.scale, 20, "Picture");
        SpriteOf(picture)->SetTint({1.0f, 1.0f, 1.0f, c.alpha});
        GameObject* pane = MakeSprite("ArtAssets/Test/White.png", {200.0f, -100.0f}, {2.0f, 1.0f}, 5, "Pane");
        SpriteOf(pane)->SetTint({0.2f, 0.4f, 1.0f, 0.5f});
        GameObject* front = MakeGlowing({300.0f, 150.0f}, {0.6f, 0.6f});

        Screen usual, plain;
        RenderBoth(usual, plain);
        EXPECT_TRUE(usual_.direct);
        EXPECT_EQ(usual_.cleared, !c.covers);
        EXPECT_EQ(usual_.spritesDrawn, c.covers ? 3 : 4);
        Difference d = Compare(usual, plain);
        EXPECT_LE(d.largest, 2) << d.text;
        for (GameObject* object : {hidden, picture, pane, front})
            GraphicsEngine::RemoveSprite(object);
    }
}

// Linear filtering reads a texel beyond the edge of the rectangle a sprite shows: a rectangle
// beside translucent texels is blended, one clear of them is not, and the picture is the same.
TEST_F(GlowFrame, OnlySpritesOpaqueWhereverTheFilterReadsAreDrawnWithoutBlending)
{
    MakeCamera();
    GameObject* ground = MakeSprite("ArtAssets/Test/White.png", {0.0f, 0.0f}, {16.0f, 9.0f}, 20, "Ground");
    SpriteOf(ground)->SetTint({0.5f, 0.5f, 0.5f, 1.0f});
    // Seam.png: 32 x 32, columns 16 and 17 translucent.
    struct Shown
    {
        glm::vec2 u, v, at;
        float alpha;
    };
    const Shown shown[] = {
        {{0.0f, 0.0f}, {1.0f, 1.0f}, {-600.0f, 250.0f}, 1.0f},   // the seam itself
        {{0.0f, 0.0f}, {0.25f, 1.0f}, {-150.0f, 250.0f}, 1.0f},  // the left quarter: opaque
        {{0.0f, 0.0f}, {0.5f, 1.0f}, {300.0f, 250.0f}, 1.0f},    // the left half, the seam beside it
        {{0.5f, 0.0f}, {1.0f, 1.0f}, {-600.0f, -250.0f}, 1.0f},  // the right half, from the seam on
        {{0.0f, 0.0f}, {0.25f, 1.0f}, {300.0f, -250.0f}, 0.9f},  // the left quarter, tinted translucent
    };
    for (const Shown& s : shown)
    {
        GameObject* piece = MakeSprite("ArtAssets/Test/Seam.png", s.at, {3.0f, 3.0f}, 10, "Piece");
        SpriteOf(piece)->SetUV(s.u, s.v);
        SpriteOf(piece)->SetTint({1.0f, 1.0f, 1.0f, s.alpha});
    }
    Screen usual, plain;
    RenderBoth(usual, plain);
    // The ground and the left quarter.
    EXPECT_EQ(usual_.opaqueDrawn, 2);
    Difference d = Compare(usual, plain);
    EXPECT_LE(d.largest, 1) << d.text;
}

// Out of depth order only where they share no pixel, sprites cannot hide each other: the frame
// still goes straight onto the window, with the same picture. Where they meet it does not.
TEST_F(GlowFrame, SpritesOutOfDepthOrderApartFromEachOtherStillGoStraightOntoTheWindow)
{
    MakeCamera();
    // Drawn first by its layer, but moved in front of the one drawn after it (its layer
    // catches up only in its next update); the two are far apart.
    GameObject* moved = MakeGlowing({-500.0f, 0.0f}, {0.6f, 0.6f});
    GameObject* later = MakeSprite("ArtAssets/Test/White.png", {500.0f, 0.0f}, {0.6f, 0.6f}, -5, "Later");
    SpriteOf(later)->SetTint({0.1f, 0.1f, 0.6f, 0.7f});
    TransformOf(moved)->SetZ(-20);
    Screen usual, plain;
    RenderBoth(usual, plain);
    EXPECT_TRUE(usual_.direct);
    Difference d = Compare(usual, plain);
    EXPECT_LE(d.largest, 2) << d.text;

    // Brought over the moved one: now the depth test decides.
    TransformOf(later)->SetTranslation({-480.0f, 0.0f});
    later->Update(0.0f);
    RenderBoth(usual, plain);
    EXPECT_FALSE(usual_.direct);
    d = Compare(usual, plain);
    EXPECT_LE(d.largest, 2) << d.text;
}

// Sprites no light reaches are drawn with the unlit programs (no light loop; the opaque ones
// discard nothing): the picture is the one their own program draws, to the last bit, on the
// window and in the glow, lit and unlit sprites side by side, opaque and translucent.
TEST_F(GlowFrame, SpritesNoLightReachesDrawTheSamePixelsWithTheUnlitPrograms)
{
    MakeCamera();
    MakeTileFloor();
    // A tinted opaque wall, a half-transparent pane and a faint veil nearly all discarded.
    GameObject* wall = MakeSprite("ArtAssets/Test/White.png", {600.0f, 300.0f}, {2.0f, 1.0f}, 6, "Wall");
    SpriteOf(wall)->SetTint({0.7f, 0.5f, 0.3f, 1.0f});
    GameObject* pane = MakeSprite("ArtAssets/Test/White.png", {100.0f, 50.0f}, {3.0f, 1.5f}, 5, "Pane");
    SpriteOf(pane)->SetTint({0.2f, 0.4f, 1.0f, 0.5f});
    GameObject* veil = MakeSprite("ArtAssets/Test/Quadrants.png", {-200.0f, -200.0f}, {4.0f, 2.0f}, 4, "Veil");
    SpriteOf(veil)->SetTint({1.0f, 1.0f, 1.0f, 0.003f});
    // A glowing lamp that lights the floor around it, and a glowing sprite beyond every light.
    MakeGlowing({-500.0f, 150.0f}, {0.8f, 0.8f}, 300.0f, 0.8f);
    MakeGlowing({700.0f, -350.0f}, {0.5f, 0.5f});

    GraphicsEngine::UnlitShading = false;
    const Screen own = Render();
    const GraphicsEngine::FrameReport ownFrame = GraphicsEngine::LastFrame;
    GraphicsEngine::UnlitShading = true;
    const Screen unlit = Render();
    const GraphicsEngine::FrameReport unlitFrame = GraphicsEngine::LastFrame;
    EXPECT_EQ(ownFrame.unlitDrawn, 0);
    EXPECT_TRUE(unlitFrame.direct);
    EXPECT_TRUE(unlitFrame.glow);
    // Most of the floor, the wall, the pane, the veil and the far glowing sprite.
    EXPECT_GE(unlitFrame.unlitDrawn, 10);
    EXPECT_LT(unlitFrame.unlitDrawn, unlitFrame.spritesDrawn);
    Difference d = Compare(unlit, own);
    EXPECT_EQ(d.largest, 0) << d.text;
    // The same on the way through both targets at once: the wall moved in front of a glowing
    // sprite drawn after it (its layer catches up only in its next update).
    MakeGlowing({600.0f, 300.0f}, {0.5f, 0.5f});
    TransformOf(wall)->SetZ(-50);
    GraphicsEngine::UnlitShading = false;
    const Screen ownBoth = Render();
    GraphicsEngine::UnlitShading = true;
    const Screen unlitBoth = Render();
    EXPECT_FALSE(GraphicsEngine::LastFrame.direct);
    EXPECT_GE(GraphicsEngine::LastFrame.unlitDrawn, 10);
    d = Compare(unlitBoth, ownBoth);
    EXPECT_EQ(d.largest, 0) << d.text;
}

// A sprite whose depth follows its place is sorted by where it is drawn: one that moved behind
// another since its update (a particle pushed by its emitter, one emitted anew) is drawn before
// it, and the frame still goes straight onto the window with the same picture.
TEST_F(GlowFrame, ASpriteMovedSinceItsUpdateIsSortedByWhereItIsDrawn)
{
    MakeCamera();
    GameObject* dust = MakeGlowing({0.0f, 0.0f}, {0.6f, 0.6f});
    GameObject* stone = MakeSprite("ArtAssets/Test/White.png", {20.0f, 40.0f}, {0.6f, 0.6f}, 0, "Stone");
    SpriteOf(stone)->SetTint({0.1f, 0.1f, 0.6f, 0.7f});
    FollowPlace(dust);
    FollowPlace(stone);
    // The dust in front of the stone (lower on the screen), drawn after it.
    ASSERT_LT(SpriteOf(dust)->GetLayer(), SpriteOf(stone)->GetLayer());
    Screen usual, plain;
    RenderBoth(usual, plain);
    EXPECT_TRUE(usual_.direct);
    // Risen behind the stone, not updated since.
    TransformOf(dust)->SetTranslation({0.0f, 70.0f});
    RenderBoth(usual, plain);
    EXPECT_TRUE(usual_.direct);
    Difference d = Compare(usual, plain);
    EXPECT_LE(d.largest, 2) << d.text;
}

// A layer is the whole part of a depth that follows the place: two sprites of one layer, the
// older nearer than the newer, are drawn in the order of their depths, and the frame still goes
// straight onto the window with the same picture.
TEST_F(GlowFrame, SpritesOfOneLayerAreDrawnInTheOrderOfTheirDepths)
{
    MakeCamera();
    // Lower edges at 18.2 and 18.6: both in layer 18, the older in front.
    GameObject* older = MakeGlowing({0.0f, 50.3f}, {0.6f, 0.6f});
    GameObject* newer = MakeSprite("ArtAssets/Test/White.png", {20.0f, 50.7f}, {0.6f, 0.6f}, 0, "Newer");
    SpriteOf(newer)->SetTint({0.1f, 0.1f, 0.6f, 0.7f});
    FollowPlace(older);
    FollowPlace(newer);
    ASSERT_EQ(SpriteOf(older)->GetLayer(), SpriteOf(newer)->GetLayer());
    ASSERT_LT(TransformOf(older)->GetRawZ(), TransformOf(newer)->GetRawZ());
    Screen usual, plain;
    RenderBoth(usual, plain);
    EXPECT_TRUE(usual_.direct);
    Difference d = Compare(usual, plain);
    EXPECT_LE(d.largest, 2) << d.text;
}

// An image shown texel for pixel (upright, its corners on the pixel and texel grids, one texel per
// pixel) is sampled without filtering: the linear filter would read each pixel's own texel alone.
// Anything else keeps the filter: half a pixel or half a texel off the grid it blends neighbouring
// texels (the quadrants' seams, and the opposite edge across the wrap), and so does any other scale.
TEST_F(GlowFrame, ImagesShownTexelForPixelAreSampledUnfilteredWithTheSamePicture)
{
    // 107 units of scale are a pixel of the quad per texel: 64 / 107 shows the 64 x 64 image at its
    // own size, 32 / 107 a quarter of it.
    const float own = 64.0f / 107.0f;
    const float quarter = 32.0f / 107.0f;
    const float halfTexel = 0.5f / 64.0f;
    struct Case
    {
        const char* what;
        glm::vec2 at;
        glm::vec2 scale;
        glm::vec2 uvMin;
        glm::vec2 uvMax;
        glm::vec4 tint;
        int exact;
    };
    const glm::vec4 white(1.0f);
    const Case cases[] = {
        {"at its own size on the grid", {100.0f, 50.0f}, {own, own}, {0.0f, 0.0f}, {1.0f, 1.0f}, white, 1},
        {"a quarter of it on the grid", {-301.0f, -77.0f}, {quarter, quarter}, {0.5f, 0.0f}, {1.0f, 0.5f}, white, 1},
        {"tinted and translucent on the grid", {400.0f, 200.0f}, {own, own}, {0.0f, 0.0f}, {1.0f, 1.0f},
         {0.4f, 0.8f, 1.0f, 0.5f}, 1},
        {"half a pixel across", {100.5f, 50.0f}, {own, own}, {0.0f, 0.0f}, {1.0f, 1.0f}, white, 0},
        {"half a pixel up", {100.0f, 50.5f}, {own, own}, {0.0f, 0.0f}, {1.0f, 1.0f}, white, 0},
        {"half as large again", {100.0f, 50.0f}, {own * 1.5f, own * 1.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, white, 0},
        {"a texel for two pixels across", {100.0f, 50.0f}, {own * 2.0f, own}, {0.0f, 0.0f}, {1.0f, 1.0f}, white, 0},
        {"half a texel into the image", {100.0f, 50.0f}, {own, own}, {halfTexel, 0.0f}, {1.0f + halfTexel, 1.0f}, white,
         0},
    };
    MakeCamera();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* image = MakeSprite("ArtAssets/Test/Quadrants.png", c.at, c.scale, 5, "Image");
        SpriteOf(image)->SetUV(c.uvMin, c.uvMax);
        SpriteOf(image)->SetTint(c.tint);
        Screen usual, plain;
        RenderBoth(usual, plain);
        EXPECT_EQ(usual_.texelExactDrawn, c.exact);
        Difference d = Compare(usual, plain);
        EXPECT_LE(d.largest, 1) << d.text;
        image->SetActive(false);
    }
}

// Floor tiles that a light reaches and tiles beyond it are drawn by two programs, in the order of
// their depths, one of each kind after the other. Tiles of a kind are drawn together past tiles of
// the other kind that they only touch; where they overlap, the order of the two is kept.
TEST_F(GlowFrame, TilesOfTwoProgramsAreDrawnTogetherOnlyPastTilesTheyDoNotOverlap)
{
    struct Case
    {
        const char* what;
        glm::vec2 shift; // of the tiles beyond the light, towards it and down
        int mostDrawCalls;
    };
    const Case cases[] = {
        {"touching", {0.0f, 0.0f}, 2},
        // Each lit tile but the first over a corner of the unlit one drawn before it.
        {"overlapping by thirty pixels", {30.0f, 30.0f}, 8},
    };
    MakeCamera();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The lamp off the screen to the left reaches the tiles left of the middle only.
        GameObject* lamp = MakeGlowing({-1300.0f, 0.0f}, {0.5f, 0.5f}, 1180.0f, 0.8f);
        std::vector<GameObject*> tiles{lamp};
        // A 214-pixel tile at scale 2; each lit tile followed by the unlit one right of it, nearer.
        const glm::vec2 places[] = {{-107.0f, 107.0f}, {-107.0f, -107.0f}, {-321.0f, 107.0f}, {-321.0f, -107.0f}};
        int z = 40;
        for (const glm::vec2& at : places)
        {
            GameObject* lit = MakeSprite("ArtAssets/Test/Quadrants.png", at, {2.0f, 2.0f}, z--, "Tile");
            SpriteOf(lit)->SetTint({1.0f, 0.6f, 0.5f, 1.0f});
            GameObject* unlit =
                MakeSprite("ArtAssets/Test/Quadrants.png", glm::vec2(-at.x, at.y) - c.shift, {2.0f, 2.0f}, z--, "Tile");
            SpriteOf(unlit)->SetTint({0.5f, 0.6f, 1.0f, 1.0f});
            tiles.push_back(lit);
            tiles.push_back(unlit);
        }
        Screen usual, plain;
        RenderBoth(usual, plain);
        EXPECT_EQ(usual_.spritesDrawn, 8);
        // Straight onto the window, the depth test passing everything: the order decides the pixels.
        EXPECT_TRUE(usual_.direct);
        EXPECT_EQ(usual_.unlitDrawn, 4);
        EXPECT_LE(usual_.spriteDrawCalls, c.mostDrawCalls);
        Difference d = Compare(usual, plain);
        EXPECT_LE(d.largest, 1) << d.text;
        for (GameObject* tile : tiles)
            tile->SetActive(false);
    }
}

// A light whose colour is black, or transparent, adds nothing to the sprites it reaches: they are
// drawn as if it were off, unlit where no other light reaches them. Once its colour shows, they
// are lit by it again.
TEST_F(GlowFrame, ALightThatAddsNoColourLeavesTheSpritesItReachesUnlit)
{
    MakeCamera();
    MakeTileFloor();
    // A coloured lamp on the right; a black one and a transparent one over the left. None glows:
    // the picture is the plain frame's to the step.
    GameObject* lamp = MakeGlowing({700.0f, 0.0f}, {0.4f, 0.4f}, 300.0f, 0.8f);
    GameObject* black = MakeGlowing({-600.0f, 200.0f}, {0.4f, 0.4f}, 400.0f, 0.9f);
    GameObject* clear = MakeGlowing({-400.0f, -250.0f}, {0.4f, 0.4f}, 400.0f, 0.9f);
    auto* blackLight = black->Get<LightSourceComponent>();
    auto* clearLight = clear->Get<LightSourceComponent>();
    blackLight->color = {0.0f, 0.0f, 0.0f, 1.0f};
    clearLight->color = {1.0f, 0.8f, 0.2f, 0.0f};
    for (GameObject* object : {lamp, black, clear})
        object->Get<LightSourceComponent>()->bloom = false;

    // As many sprites unlit as with both lamps off.
    blackLight->on = clearLight->on = false;
    Render();
    const int unlitWithoutThem = GraphicsEngine::LastFrame.unlitDrawn;
    blackLight->on = clearLight->on = true;
    Screen usual, plain;
    RenderBoth(usual, plain);
    EXPECT_TRUE(usual_.direct);
    EXPECT_FALSE(usual_.glow);
    EXPECT_EQ(usual_.unlitDrawn, unlitWithoutThem);
    Difference d = Compare(usual, plain);
    EXPECT_EQ(d.largest, 0) << d.text;

    // The black lamp takes a colour: the tiles it reaches are lit by it, as in the plain frame.
    blackLight->color = {0.2f, 0.4f, 1.0f, 1.0f};
    const Screen dark = usual;
    RenderBoth(usual, plain);
    EXPECT_LT(usual_.unlitDrawn, unlitWithoutThem);
    d = Compare(usual, plain);
    EXPECT_EQ(d.largest, 0) << d.text;
    EXPECT_GT(Compare(usual, dark).largest, 20);
}
