// Grid sheet animation and the depth fix.
#include "GraphicsTestSupport.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "graphics/FixOmraThing.h"
#include "graphics/SimpleAnimationComponent.h"
#include "graphics/SpriteComponent.h"

namespace
{
// Owns its object outright: it is not recorded in made, so the destructor is the one place that
// deletes it. The sprite and grid pointers are only shortcuts into that object and end with it.
struct GridObject
{
    GameObject* object;
    SpriteComponent* sprite;
    SimpleAnimationComponent* grid;

    GridObject(int rows, int columns, int frames, bool looping, float fps = 12.0f)
    {
        object = new GameObject("Grid", "", false);
        object->AddComponent(new TransformComponent(object));
        sprite = new SpriteComponent(object);
        object->AddComponent(sprite);
        sprite->SetSpritePath("ArtAssets/Test/Quadrants.png");
        grid = new SimpleAnimationComponent(object);
        object->AddComponent(grid);
        // The grid is configured before InitComponents, because Init already shows the first frame
        // from these values.
        grid->SetRows(rows);
        grid->SetColumns(columns);
        grid->SetFrameCount(frames);
        grid->SetLooping(looping);
        grid->SetFramesPerSecond(fps);
        object->BuildUpdateList();
        object->InitComponents();
    }
    ~GridObject() { delete object; }

    // u and v of the quad's bottom-left corner.
    glm::vec2 MinUV() const { return {sprite->GetMesh().vertices[2].u, sprite->GetMesh().vertices[2].v}; }
    // The opposite corner, top right: vertex 0 carries the greatest u and v.
    glm::vec2 MaxUV() const { return {sprite->GetMesh().vertices[0].u, sprite->GetMesh().vertices[0].v}; }
};
}

using GridAnimation = GraphicsTest;

TEST_F(GridAnimation, PlaysCellsInReadingOrderTopRowFirst)
{
    // 2 rows x 4 columns, 6 frames, looping, 12 per second. Frame 1 is shown by Init.
    GridObject thing(2, 4, 6, true);
    // A cell is 1/4 wide and 1/2 high, and v grows upward, so the top row starts at v 0.5.
    EXPECT_EQ(thing.MinUV(), glm::vec2(0.0f, 0.5f));
    // The counter names the frame to show next, so it reads 2 while frame 1 is on screen.
    EXPECT_EQ(thing.grid->GetCurrentFrame(), 2);
    std::vector<glm::vec2> shown;
    for (int step = 0; step < 6; ++step)
    {
        // One step is exactly one frame's time at 12 per second, so each update moves on by one
        // cell.
        thing.grid->Update(1.0f / 12.0f);
        shown.push_back(thing.MinUV());
    }
    // Frames 2 to 6, then 1. With a frame count of 6, the last two cells of the 8 are skipped.
    const std::vector<glm::vec2> expected = {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.75f, 0.5f},
                                             {0.0f, 0.0f},  {0.25f, 0.0f}, {0.0f, 0.5f}};
    EXPECT_EQ(shown, expected) << "frame 5 is the first cell of the lower row, then frame 1 again";
    EXPECT_EQ(thing.MaxUV(), glm::vec2(0.25f, 1.0f));
}

TEST_F(GridAnimation, FinishingSingleFramesAndEmptyGrids)
{
    {
        GridObject once(2, 4, 6, false);
        // Init showed frame 1, so five steps show frames 2 to 6 and reach the end.
        for (int step = 0; step < 5; ++step)
            once.grid->Update(1.0f / 12.0f);
        EXPECT_TRUE(once.grid->IsFinished());
        for (int step = 0; step < 2; ++step)
        {
            // Further updates after the end shrink the texture rectangle to a tiny corner and keep
            // it there, instead of holding the last frame.
            once.grid->Update(1.0f / 12.0f);
            EXPECT_EQ(once.MaxUV(), glm::vec2(0.001f, 0.001f));
        }
    }
    {
        GridObject icons(1, 3, 3, false);
        icons.grid->SetSingleFrame(true);
        icons.grid->SetCurrentFrame(2);
        // In single-frame mode the chosen frame itself is shown, even with no time passed, and the
        // counter stays: frame 2 of 3 starts at u = (2 - 1) / 3.
        icons.grid->Update(0.0f);
        EXPECT_EQ(icons.MinUV(), glm::vec2(1.0f / 3.0f, 0.0f));
        EXPECT_EQ(icons.grid->GetCurrentFrame(), 2);
    }
    // No rows, no columns, no frames or no rate: the whole image, nothing divided by zero.
    struct Case
    {
        int rows, columns, frames;
        float fps;
    };
    for (const Case& c : {Case{0, 4, 6, 12.0f}, Case{2, 0, 6, 12.0f}, Case{0, 0, 0, 12.0f}, Case{1, 1, 1, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns << ", " << c.frames << " frames, " << c.fps);
        GridObject empty(c.rows, c.columns, c.frames, true, c.fps);
        for (int step = 0; step < 3; ++step)
            empty.grid->Update(0.5f);
        EXPECT_EQ(empty.MinUV(), glm::vec2(0.0f, 0.0f));
        EXPECT_EQ(empty.MaxUV(), glm::vec2(1.0f, 1.0f));
    }
}

TEST_F(GridAnimation, DepthFixPinsTheDepthEveryFrame)
{
    GameObject* object = MakeSprite("ArtAssets/Test/White.png", {0.0f, 300.0f});
    auto* transform = TransformOf(object);
    auto* fix = new FixOmraThing(object);
    object->AddComponent(fix);
    fix->theFix = 500;
    // MakeSprite has already run InitComponents, so the late component needs its own Init, and the
    // update list is built again to include it.
    fix->Init();
    object->BuildUpdateList();
    for (int frame = 0; frame < 3; ++frame)
    {
        // Setting 7 anew each time proves that the fix acts in every update and not just in the
        // first.
        transform->SetZ(7);
        object->Update(0.016f);
        EXPECT_EQ(transform->GetZ(), 500);
        EXPECT_TRUE(transform->IsDirty());
    }
    // No SetZ(7) comes before this update, so the sprite finds 500 in the transform whichever
    // component runs first.
    object->Update(0.016f);
    EXPECT_EQ(SpriteOf(object)->GetLayer(), 500);
}
