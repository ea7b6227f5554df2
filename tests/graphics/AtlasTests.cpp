// The atlas reader on small files, and atlas animation stepping against the regions' UVs.
#include <fstream>

#include "GraphicsTestSupport.h"
#include "core/GameObject.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "graphics/AnimationComponent.h"
#include "graphics/AnimationManagerComponent.h"
#include "graphics/SpriteComponent.h"
#include "graphics/TextureAtlas.h"

namespace
{
const std::string Header = "\nsheet.png\nsize: 512,256\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";

std::string Region(const std::string& name, int x, int y, int w, int h, int index, const std::string& rotate = "false")
{
    // The blank after the comma matters: ParseAtlasPair skips one character there before it reads
    // the second number.
    return name + "\n  rotate: " + rotate + "\n  xy: " + std::to_string(x) + ", " + std::to_string(y) +
           "\n  size: " + std::to_string(w) + ", " + std::to_string(h) + "\n  orig: " + std::to_string(w) + ", " +
           std::to_string(h) + "\n  offset: 0, 0\n  index: " + std::to_string(index) + "\n";
}

std::string WriteFile(const std::string& name, const std::string& text)
{
    // Binary mode keeps the line ends as given on Windows too, which the CR LF case needs. The
    // temporary stream closes at the end of this statement, so the file is complete before its
    // name is returned.
    std::ofstream(name, std::ios::binary) << text;
    return name;
}

std::string Crlf(std::string text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}
}

TEST(AtlasReader, ReadsWellFormedFiles)
{
    struct Case
    {
        const char* what;
        std::string text;
        int regions;
        int lastIndex;
    };
    // The higher index comes first on purpose: the expected 3 shows that lastIndex is the last one
    // read, not the highest, which is 7.
    const std::string two = Header + Region("walk", 10, 20, 128, 64, 7) + Region("walk", 138, 20, 128, 64, 3);
    std::string noFinalFeed = two;
    noFinalFeed.pop_back();
    // A third region that stops inside its rotate line, with no line feed, is dropped and the file
    // stays valid. In the malformed cases a region that ends with a line feed after xy is an error
    // instead.
    const Case cases[] = {
        {"header only", Header, 0, 0},
        {"two regions, the last index wins", two, 2, 3},
        {"CR LF line ends", Crlf(two), 2, 3},
        {"no final line feed", noFinalFeed, 2, 3},
        {"cut after a rotate line without line feed", two + "walk\n  rotate: false", 2, 3},
        {"trailing blank lines", two + "\n\n\n", 2, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TextureAtlas* atlas = ReadAtlas(WriteFile("good.atlas", c.text));
        ASSERT_NE(atlas, nullptr);
        EXPECT_TRUE(atlas->valid);
        EXPECT_EQ(atlas->imageName, "sheet.png");
        EXPECT_EQ(atlas->imageWidth, 512);
        EXPECT_EQ(atlas->imageHeight, 256);
        EXPECT_EQ(atlas->RegionCount(), c.regions);
        EXPECT_EQ(atlas->lastIndex, c.lastIndex);
        if (c.regions > 0)
        {
            // Region 0 takes two entries, its top corners and then its bottom corners, left before
            // right, with y growing downwards. From (10, 20) and a size of 128 x 64 come x = 10 +
            // 128 = 138 and y = 20 + 64 = 84.
            EXPECT_EQ(atlas->corners[0].first, glm::ivec2(10, 20));
            EXPECT_EQ(atlas->corners[0].second, glm::ivec2(138, 20));
            EXPECT_EQ(atlas->corners[1].first, glm::ivec2(10, 84));
            EXPECT_EQ(atlas->corners[1].second, glm::ivec2(138, 84));
        }
        // The caller deletes what ReadAtlas returns. An atlas from FindOrReadAtlas is handed out
        // again on later calls, so it must not be deleted like this.
        delete atlas;
    }
    // A missing file gives null, while a malformed one gives an atlas with valid set to false, so
    // callers have two failures to tell apart.
    EXPECT_EQ(ReadAtlas("no-such.atlas"), nullptr);
}

TEST(AtlasReader, LineRules)
{
    EXPECT_EQ(ParseAtlasPair("  xy: 12, 34"), glm::ivec2(12, 34));
    // Without the blank the 3 is skipped and 34 is read as 4. The header's size line takes both
    // spellings.
    EXPECT_EQ(ParseAtlasPair("  xy: 12,34"), glm::ivec2(12, 4));
    EXPECT_EQ(ParseAtlasHeaderSize("size: 1024,512"), glm::ivec2(1024, 512));
    EXPECT_EQ(ParseAtlasHeaderSize("size: 1024, 512"), glm::ivec2(1024, 512));
    EXPECT_TRUE(ParseAtlasBool("  rotate: true"));
    // Another word than true can count as true, and a second blank before false does not change
    // its meaning.
    EXPECT_TRUE(ParseAtlasBool("  rotate: yes"));
    EXPECT_FALSE(ParseAtlasBool("  rotate:  false"));
    EXPECT_EQ(ParseAtlasInt("  index: -3"), -3);
    // Text without digits and a number above 2147483647 raise different exception types, so code
    // that calls this has to handle both.
    EXPECT_THROW(ParseAtlasInt("  index: x"), std::invalid_argument);
    EXPECT_THROW(ParseAtlasInt(""), std::out_of_range);
    EXPECT_THROW(ParseAtlasInt("  index: 99999999999"), std::out_of_range);
}

TEST(AtlasReader, MalformedFilesShowTheWholeSheetAndSayWhere)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* where;
    };
    const std::string region = Region("walk", 0, 0, 128, 128, 1);
    const Case cases[] = {
        {"a line too long", Header + "walk\n  rotate: false\n  xy: 0, 0" + std::string(60, ' ') + "\n", "line 9"},
        {"a number that does not parse", Header + "walk\n  rotate: false\n  xy: zero, 0\n", "line 9"},
        {"a region cut short", Header + "walk\n  rotate: false\n  xy: 0, 0\n", "line 10"},
        {"no leading empty line", Header.substr(1) + region, "line 3"},
        {"a number out of range", Header + region.substr(0, region.size() - 2) + "4444444444\n", "line 13"},
        // Regions that do not lie inside the 512 x 256 image of the header; the first would
        // overflow 32-bit sums.
        {"a region at the largest x", Header + Region("walk", 2147483647, 0, 1, 1, 1), "line 10"},
        {"a region past the right edge", Header + Region("walk", 400, 0, 128, 64, 1), "line 10"},
        {"a region past the bottom edge", Header + region + Region("walk", 0, 200, 128, 64, 2), "line 17"},
        {"a region left of the image", Header + Region("walk", -1, 0, 128, 64, 1), "line 10"},
        {"a region of negative size", Header + Region("walk", 10, 10, -5, 64, 1), "line 10"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TextureAtlas* atlas = ReadAtlas(WriteFile("bad.atlas", c.text));
        ASSERT_NE(atlas, nullptr);
        // The failure is marked by valid alone; the atlas still has one region, so an animation
        // can step through it like any other.
        EXPECT_FALSE(atlas->valid);
        EXPECT_EQ(atlas->RegionCount(), 1);
        EXPECT_EQ(atlas->lastIndex, 1);
        // The log is read back through a second stream, so buffered text has to reach the file
        // first.
        ErrorTrace.Flush();
        std::ifstream log("TraceLogs/Errors.log");
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(std::string("Atlas bad.atlas, ") + c.where), std::string::npos) << text;
        delete atlas;
    }
}

TEST(AtlasReader, EachFileIsReadOnce)
{
    std::string path = WriteFile("once.atlas", Header + Region("a", 0, 0, 128, 128, 1));
    TextureAtlas* first = FindOrReadAtlas(path);
    // With the file gone a fresh read would give null, so the same pointer can only come from
    // memory.
    std::remove(path.c_str());
    EXPECT_EQ(FindOrReadAtlas(path), first);
    EXPECT_EQ(FindOrReadAtlas("missing-too.atlas"), nullptr);
}

namespace
{
// The destructor deletes the object, so a copy would delete it twice; build it in place and do not
// copy it.
struct AnimatedObject
{
    GameObject* object;
    SpriteComponent* sprite;
    AnimationManagerComponent* manager;
    std::vector<AnimationComponent*> animations;

    // One animation per name, all on the sheet given.
    AnimatedObject(const std::string& sheet, std::vector<std::string> names)
    {
        object = new GameObject("Animated", "", false);
        object->AddComponent(new TransformComponent(object));
        sprite = new SpriteComponent(object);
        object->AddComponent(sprite);
        sprite->SetSpritePath(sheet);
        manager = new AnimationManagerComponent(object);
        object->AddComponent(manager);
        for (const std::string& name : names)
        {
            auto* animation = new AnimationComponent(object);
            animation->SetName(name);
            // The atlas path follows from this one, ArtAssetsThree.png giving
            // ArtAssetsThree.atlas, so it is set before InitComponents runs.
            animation->sheetPath = sheet;
            object->AddComponent(animation);
            // Keeps the order of adding, which lets a test tell two animations of one name apart
            // by index.
            animations.push_back(animation);
        }
        object->BuildUpdateList();
        object->InitComponents();
    }
    ~AnimatedObject() { delete object; }

    // The UV of the quad's top-left and bottom-right corners.
    glm::vec4 Corners() const
    {
        // The result holds left u, top v, right u, bottom v. V is 1 at the top of the sheet, so
        // the whole sheet reads (0, 1, 1, 0).
        const Mesh& mesh = sprite->GetMesh();
        return {mesh.vertices[3].u, mesh.vertices[3].v, mesh.vertices[1].u, mesh.vertices[1].v};
    }
};

// Regions 0, 1, 2 across the top row of a 512 x 256 sheet, 128 x 128 each.
void WriteThreeFrameSheet()
{
    // The indices run 0, 1, 3, so the last index equals the number of regions. The left edges 0,
    // 128 and 256 give u = 0, 0.25 and 0.5, which floats hold exactly.
    WriteFile("ArtAssetsThree.atlas", Header + Region("r", 0, 0, 128, 128, 0) + Region("r", 128, 0, 128, 128, 1) +
                                          Region("r", 256, 0, 128, 128, 3));
}
}

using AtlasAnimation = GraphicsTest;

TEST_F(AtlasAnimation, StepsThroughTheRegionsWithFlippedV)
{
    WriteThreeFrameSheet();
    AnimatedObject thing("ArtAssetsThree.png", {"Walk"});
    AnimationComponent* walk = thing.animations[0];
    EXPECT_EQ(walk->GetAtlasPath(), "ArtAssetsThree.atlas");
    ASSERT_NE(walk->GetAtlas(), nullptr);
    walk->SetFramesPerSecond(10.0f);
    thing.manager->SetAnimation("Walk", false);

    // Looping: regions 0, 1, 2, 0, 1, 2, one every 0.1 s; u = x / 512, v = (256 - y) / 256.
    std::vector<float> lefts;
    // At 10 regions per second a region lasts two updates of 0.05 s, though the first is seen for
    // three. The twelfth update shows region 2 again, hence a right u of 384 / 512 = 0.75 and a
    // bottom v of (256 - 128) / 256 = 0.5 below.
    for (int frame = 0; frame < 12; ++frame)
    {
        thing.manager->Update(0.05f);
        lefts.push_back(thing.Corners().x);
    }
    EXPECT_EQ(lefts, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.25f, 0.25f, 0.5f, 0.5f, 0.0f, 0.0f, 0.25f, 0.25f, 0.5f}));
    glm::vec4 c = thing.Corners();
    EXPECT_FLOAT_EQ(c.y, 1.0f) << "top v";
    EXPECT_FLOAT_EQ(c.z, 0.75f) << "right u";
    EXPECT_FLOAT_EQ(c.w, 0.5f) << "bottom v";

    // Mirrored: the top-left corner shows the region's top-right texel.
    walk->SetFlip(true);
    walk->SetCurrentFrame(0);
    thing.manager->Update(0.1f);
    EXPECT_FLOAT_EQ(thing.Corners().x, 0.25f);
    EXPECT_FLOAT_EQ(thing.Corners().z, 0.0f);

    // Not looping: regions 0, 1, 2, then finished with region 2 kept.
    walk->SetFlip(false);
    walk->SetLooping(false);
    thing.manager->SetAnimation("Walk", true);
    for (int step = 0; step < 3; ++step)
        thing.manager->Update(0.1f);
    // Region 2 is already on show, but its own 0.1 s must pass before the animation counts as
    // finished. A later update neither wraps to region 0 nor clears that state.
    EXPECT_FALSE(thing.manager->IsCurrentAnimationFinished());
    EXPECT_FLOAT_EQ(thing.Corners().x, 0.5f);
    thing.manager->Update(0.1f);
    EXPECT_TRUE(thing.manager->IsCurrentAnimationFinished());
    thing.manager->Update(0.1f);
    EXPECT_TRUE(thing.manager->IsCurrentAnimationFinished());
    EXPECT_FLOAT_EQ(thing.Corners().x, 0.5f);
}

TEST_F(AtlasAnimation, ABrokenAtlasShowsTheWholeSheet)
{
    WriteFile("ArtAssetsBroken.atlas", Header + "r\n  rotate: false\n  xy: nope\n");
    AnimatedObject thing("ArtAssetsBroken.png", {"Idle"});
    thing.manager->SetAnimation("Idle", false);
    // Steps of a whole second would leave the first region if there were others; here the single
    // region has to stay.
    for (int step = 0; step < 3; ++step)
        thing.manager->Update(1.0f);
    EXPECT_EQ(thing.Corners(), glm::vec4(0.0f, 1.0f, 1.0f, 0.0f));
}

TEST_F(AtlasAnimation, ManagerSwitchesByNameAndAppliesScale)
{
    WriteThreeFrameSheet();
    AnimatedObject thing("ArtAssetsThree.png", {"Down_Idle", "Death", "Death"});
    AnimationComponent* idle = thing.animations[0];
    AnimationComponent* death = thing.animations[1];
    // Until a first SetAnimation there is no current animation; the name is empty, finished is
    // false, and Update must cope with that.
    EXPECT_EQ(thing.manager->GetCurrentAnimation(), "");
    EXPECT_FALSE(thing.manager->IsCurrentAnimationFinished());
    thing.manager->Update(0.1f);

    thing.manager->SetAnimation("Down_Idle", false);
    EXPECT_EQ(thing.manager->GetCurrentAnimation(), "Down_Idle");
    // An unknown name is ignored: the current animation stays and keeps playing.
    thing.manager->SetAnimation("Nobody", false);
    EXPECT_EQ(thing.manager->GetCurrent(), idle);
    EXPECT_TRUE(idle->IsPlaying());

    thing.manager->SetAnimation("Death", false);
    EXPECT_EQ(thing.manager->GetCurrent(), death) << "the first registered of that name";
    EXPECT_FALSE(idle->IsPlaying());

    auto* transform = thing.object->Get<TransformComponent>();
    struct Case
    {
        glm::vec2 animationScale, objectScale;
    };
    // A scale of (0, 0) leaves the object at (1, 1). One part that is not zero is enough to apply
    // the pair as it is, so (2, 0) gives a height of 0.
    for (const Case& c : {Case{{0.0f, 0.0f}, {1.0f, 1.0f}}, Case{{2.0f, 0.0f}, {2.0f, 0.0f}}, Case{{3.0f, 2.0f}, {3.0f, 2.0f}}})
    {
        death->SetScale(c.animationScale);
        // A time step of zero applies the scale without moving the animation on.
        thing.manager->Update(0.0f);
        EXPECT_EQ(transform->GetScale(), c.objectScale);
    }

    // "Flip Animation" mirrors the current animation at every set.
    thing.manager->SetFlipAnimation(true);
    EXPECT_TRUE(death->GetFlip());
    thing.manager->SetFlipAnimation(true);
    EXPECT_FALSE(death->GetFlip());

    // Reflection keys of the archetype files.
    rttr::type type = rttr::type::get_by_name("AnimationComponent");
    ASSERT_TRUE(type.is_valid());
    // Names are matched exactly, so capitals, blanks and the question mark belong to the key.
    for (const char* key : {"Animation Filepath", "CurrentFrame", "Frames Per Second", "scale", "Speed Modifier", "Flip?", "is Looping"})
        EXPECT_TRUE(type.get_property(key).is_valid()) << key;
}
