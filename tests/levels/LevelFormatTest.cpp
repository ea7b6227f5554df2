// Level files: read and written back byte for byte, the per-instance values an object element
// adds to its archetype, and malformed files that are reported and skipped without harm.
#include <gtest/gtest.h>

#include <stdexcept>

#include <rttr/registration>
#include <rttr/type>

#include "LevelTestSupport.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "levels/Level.h"
#include "levels/TileMap.h"
#include "core/TransformComponent.h"
#include "graphics/Tileset.h"
#include "levels/LevelFile.h"

namespace
{
// A tile component whose set-up fails.
class InitThrowsComponent : public Component
{
public:
    explicit InitThrowsComponent(GameObject* parent) : Component(parent, "InitThrowsComponent") {}
    // Throws while a tile is being built, after the component itself was constructed. The reader
    // has to catch this and drop the whole tile, where a throwing setter costs just the one value.
    void Init() override { throw std::runtime_error("cannot start"); }
    RTTR_ENABLE(Component)
};

// Makes the component known to RTTR under the name the level text uses, so a "componentName" entry
// can create it. It has to run before the level that names it is loaded.
void RegisterInitThrows()
{
    // The registration outlives the test, so a second run in the same process, as with
    // --gtest_repeat, finds the type and leaves it alone.
    if (rttr::type::get_by_name("InitThrowsComponent").is_valid())
        return;
    // Without this policy RTTR's constructor would hand back a std::shared_ptr; as_raw_ptr makes
    // it return a plain pointer that the receiver has to own.
    rttr::registration::class_<InitThrowsComponent>("InitThrowsComponent")
        .constructor<GameObject*>()(rttr::policy::ctor::as_raw_ptr);
}

class LevelFormatTest : public LevelTest
{
protected:
    // The level leaves the world and is freed with its tiles.
    static void Unload(Level* level)
    {
        // Null is accepted because the malformed-file test calls this for files that gave no level
        // as well.
        if (!level)
            return;
        level->Deactivate();
        delete level;
        // Deletes still queued are carried out here, so a caller can count objects in the world
        // straight after Unload.
        GameObjectFactory::FlushDeferredDeletes();
    }

    // Reads "On" through reflection by its property name, so the test needs no header of the light
    // component. The object must have a LightSourceComponent, since the pointer is dereferenced
    // unchecked.
    static bool LightOn(GameObject* object)
    {
        Component* light = object->GetComponent("LightSourceComponent");
        rttr::variant on = rttr::type::get(*light).get_property("On").get_value(rttr::instance(light));
        return on.get_value<bool>();
    }
};

TEST_F(LevelFormatTest, ReadAndWrittenBackByteForByte)
{
    struct Case
    {
        const char* level;
        const char* covers;
    };
    const Case cases[] = {
        {"RT_Empty", "no tiles, no objects: \"tiles\": [] and \"objects\": []"},
        {"RT_Tiles", "tile objects with their whole component lists, map and tile sizes"},
        {"RT_Objects", "short-form objects sharing a name: rotation 0.1f, scale, negative z, locked, tile"},
        {"RT_Exit", "an exit tile with \"Level Name\""},
        {"RT_Light", "per-instance light settings, \"On\": false"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.level) + ": " + c.covers);
        const std::string path = LevelFilePath(c.level);
        // Taken before the load because SaveLevel writes to the same path; afterwards the original
        // bytes would be gone.
        const std::string before = ReadFile(path);
        Level* level = LoadLevelFromFile(c.level);
        ASSERT_NE(level, nullptr);
        FileResult saved = SaveLevel(level);
        EXPECT_TRUE(saved.Done()) << saved.message;
        EXPECT_EQ(ReadFile(path), before);
        // No temporary file may remain once the save is done.
        EXPECT_FALSE(Exists("Levels/test.temp"));
        Unload(level);
    }
}

TEST_F(LevelFormatTest, ObjectElementValuesOverrideTheArchetype)
{
    Level* level = LoadLevelFromFile("RT_Objects");
    ASSERT_NE(level, nullptr);
    // Both objects are called "Crate", so they are told apart by their position in the file, not
    // by name.
    ASSERT_EQ(level->GetObjects().size(), 2u);
    GameObject* first = level->GetObjects()[0];
    GameObject* second = level->GetObjects()[1];
    // Names repeat: the value read is used unchanged.
    EXPECT_EQ(first->GetName(), "Crate");
    EXPECT_EQ(second->GetName(), "Crate");
    auto* t = first->Get<TransformComponent>();
    // An exact comparison on purpose: the decimal text must read as the very float 0.1f, or
    // writing it back could give other digits.
    EXPECT_EQ(t->GetRotation(), 0.1f);
    EXPECT_EQ(t->GetScale(), glm::vec2(2.0f, 0.5f));
    EXPECT_EQ(t->GetTranslation(), glm::vec2(-120.5f, 64.0f));
    EXPECT_EQ(t->GetZ(), 12);
    EXPECT_FALSE(t->GetDynamicZ());
    EXPECT_TRUE(second->IsLocked());
    EXPECT_EQ(second->GetTile(), 17);
    EXPECT_TRUE(InWorld(first));
    EXPECT_EQ(level->GetTileMap()->GetTileset()->GetName(), "ArtAssets/EV_TileSets/Test_Tiles.png");
    Unload(level);
}

TEST_F(LevelFormatTest, OrderAndPresenceRules)
{
    // "objName" before "object" is lost; a long-form element (only "Components") makes
    // nothing; an exit key on an object without an exit does nothing; "On" is the light's
    // state itself, whatever its archetype said.
    WriteFile("Levels/Rules.json", R"({
    "name": "Rules",
    "map": "ArtAssets/EV_TileSets/Test_Tiles.png",
    "objects": [
        {"objName": "Renamed", "object": "Crate", "TileLevelSwitchBehaviorComponent": {"Level Name": "X"}},
        {"Components": [{"componentName": "TransformComponent", "name": "Transform"}]},
        {"object": "Lamp", "objName": "LampOff", "LightSourceComponent": {"On": false}},
        {"object": "Lamp", "objName": "LampOn", "LightSourceComponent": {"On": true}},
        {"object": "DarkLamp", "objName": "DarkOff", "LightSourceComponent": {"On": false}},
        {"object": "DarkLamp", "objName": "DarkOn", "LightSourceComponent": {"On": true, "Radius": 7}}
    ]
})");
    Level* level = LoadLevelFromFile("Rules");
    ASSERT_NE(level, nullptr);
    auto& objects = level->GetObjects();
    // Six elements give five objects. The second element makes none, so later indices shift down
    // by one: "LampOff" is the third element but objects[1].
    ASSERT_EQ(objects.size(), 5u);
    EXPECT_EQ(objects[0]->GetName(), "Crate");
    EXPECT_EQ(objects[1]->GetName(), "LampOff");
    // Each of the two archetypes is tried with "On" false and true. A reader that ignored the key
    // would leave both lights of a pair in the same state and fail one of the checks.
    EXPECT_FALSE(LightOn(objects[1]));
    EXPECT_TRUE(LightOn(objects[2]));
    EXPECT_FALSE(LightOn(objects[3]));
    EXPECT_TRUE(LightOn(objects[4]));
    Unload(level);
}

// A level carries two names, the "name" inside the file and the name it was loaded by. Saving must
// go by the second and still write the first unchanged.
TEST_F(LevelFormatTest, AFileReadUnderAnotherNameIsSavedUnderItsFileName)
{
    std::string text = ReadFile(LevelFilePath("RT_Empty"));
    WriteFile("Levels/Alias.json", text);
    Level* level = LoadLevelFromFile("Alias");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetName(), "RT_Empty");
    EXPECT_EQ(level->GetFileName(), "Alias");
    // With the original gone, a save that went by the inner name would create this file again and
    // be noticed below.
    std::remove("Levels/RT_Empty.json");
    ASSERT_TRUE(SaveLevel(level).Done());
    EXPECT_FALSE(Exists("Levels/RT_Empty.json"));
    EXPECT_EQ(ReadFile("Levels/Alias.json"), text);
    Unload(level);
}

// Two grades of damage are covered. Text that is not a JSON object, or has no "map", gives no
// level; a bad value elsewhere is reported and dropped while the level still loads. In the row [3,
// {"object": "Crate"}] the 3 is skipped and one object remains.
TEST_F(LevelFormatTest, MalformedFilesAreReportedAndSkipped)
{
    struct Case
    {
        const char* text;
        bool loads;          // a level comes back
        size_t objects;      // objects it holds
        const char* report;  // in the error trace
    };
    const std::string map = R"("map": "ArtAssets/EV_TileSets/Test_Tiles.png")";
    const Case cases[] = {
        {"[]", false, 0, "is not a JSON object"},
        {"{\"name\": \"X\", \"map\": \"a.png\",}", false, 0, "is not valid JSON"},
        {"{\"name\": \"X\"}", false, 0, "has no \"map\""},
        {"{\"objects\": [{\"object\": \"Crate\"}], MAP}", true, 0, "\"objects\" comes before \"map\""},
        {"{MAP, \"tiles\": 5}", true, 0, "\"tiles\" is not an array"},
        {"{MAP, \"mapWidth\": \"wide\"}", true, 0, "\"mapWidth\" is not an integer"},
        {"{MAP, \"objects\": [3, {\"object\": \"Crate\"}]}", true, 1, "an element of \"objects\" is not an object"},
        {"{MAP, \"objects\": [{\"object\": 3}]}", true, 0, "\"object\" is not a string"},
        {"{MAP, \"objects\": [{\"object\": \"Crate\", \"TransformComponent\": {\"translation\": [1.0]}}]}", true, 1,
         "\"translation\" is not an array of two numbers"},
        {"{MAP, \"objects\": [{\"object\": \"Crate\", \"TransformComponent\": {\"z\": 1.5}}]}", true, 1,
         "\"z\" is not an integer"},
        {"{MAP, \"objects\": [{\"object\": \"Crate\", \"locked\": 1}]}", true, 1, "\"locked\" is not true or false"},
        {"{MAP, \"objects\": [{\"object\": \"Lamp\", \"LightSourceComponent\": {\"Color\": [1, 2]}}]}", true, 1,
         "\"Color\" is not an array of four numbers"},
        {"{MAP, \"map\": \"b.png\"}", true, 0, "a second \"map\""},
        // Sizes no editor grid could be made of.
        {"{MAP, \"mapWidth\": 100000}", true, 0, "\"mapWidth\" 100000 is outside 0 to 256"},
        {"{MAP, \"mapHeight\": -5}", true, 0, "\"mapHeight\" -5 is outside 0 to 256"},
        {"{MAP, \"tileWidth\": 2147483647}", true, 0, "\"tileWidth\" 2147483647 is outside 1 to 4096"},
        {"{MAP, \"tileHeight\": 0}", true, 0, "\"tileHeight\" 0 is outside 1 to 4096"},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        // MAP in a row stands for the valid "map" entry. The search is case-sensitive and replaces
        // one occurrence, so keys such as "mapWidth" and the second "map" of the duplicate row
        // stay as written. Rows without MAP are used as they are.
        size_t at = text.find("MAP");
        if (at != std::string::npos)
            text.replace(at, 3, map);
        // Traced after the replacement, so a failure shows the text that was really read.
        SCOPED_TRACE(text);
        WriteFile("Levels/Malformed.json", text);
        Level* level = LoadLevelFromFile("Malformed");
        EXPECT_EQ(level != nullptr, c.loads);
        if (level)
            EXPECT_EQ(level->GetObjects().size(), c.objects);
        // Matched as a part of the trace, which may hold more text around it.
        EXPECT_NE(NewErrors().find(c.report), std::string::npos) << c.report;
        if (level)
        {
            // A refused size leaves the value before it.
            EXPECT_TRUE(IsAcceptedMapSide(level->GetTileMap()->GetWidth()));
            EXPECT_TRUE(IsAcceptedMapSide(level->GetTileMap()->GetHeight()));
            // Map sides and tile sides have different lower bounds: 0 is a legal map width, but a
            // tile height of 0 is refused and must not show up here.
            EXPECT_TRUE(IsAcceptedTileSide(level->GetTileMap()->GetTileset()->GetTileWidth()));
            EXPECT_TRUE(IsAcceptedTileSide(level->GetTileMap()->GetTileset()->GetTileHeight()));
        }
        Unload(level);
    }
}

// The bad component sits in the first of two tiles, with an object after them, so each case shows
// both what happens to the damaged tile and that reading goes on past it.
TEST_F(LevelFormatTest, TilesThatCannotBeBuiltAreReportedAndLeaveNothingBehind)
{
    struct Case
    {
        const char* what;
        const char* component; // the second component of the tile
        bool tileKept;         // the tile is in the level (and the world) afterwards
        const char* report;
    };
    const Case cases[] = {
        // As in archetype files, only the value whose setter refuses it is lost.
        {"a setter that throws", R"({"componentName": "PoolComponent", "name": "Health", "max": 5.0, "min": 10.0})", true,
         "Error in PoolComponent SetMin()"},
        {"an Init that throws", R"({"componentName": "InitThrowsComponent"})", false, "the tile is skipped"},
        {"a path out of the data folder", R"({"componentName": "SpriteComponent", "Current Sprite Path": "..\\outside.png"})",
         true, "leads out of the data folder"},
    };
    RegisterInitThrows();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // "Floor" gets a valid transform first and the case's component second, so the failure
        // strikes a tile that is already partly built.
        WriteFile("Levels/BadTile.json", std::string(R"({"name": "BadTile", "map": "a.png", "tiles": [
            {"name": "Floor", "Components": [{"componentName": "TransformComponent"}, )") + c.component + R"(]},
            {"name": "Floor2", "Components": [{"componentName": "TransformComponent"}]}],
            "objects": [{"object": "Crate", "objName": "After"}]})");
        Level* level = LoadLevelFromFile("BadTile");
        ASSERT_NE(level, nullptr);
        // The rest of the level is read.
        EXPECT_EQ(level->GetTileMap()->GetTiles().size(), c.tileKept ? 2u : 1u);
        // When Init throws, the half-built tile must be gone from the world too, not merely absent
        // from the tile map.
        EXPECT_EQ(WorldCount("Floor"), c.tileKept ? 1 : 0);
        EXPECT_EQ(WorldCount("Floor2"), 1);
        EXPECT_EQ(WorldCount("After"), 1);
        // Fetched once and kept, because two checks search the same text: one for the file's path,
        // one for the reason.
        const std::string errors = NewErrors();
        EXPECT_NE(errors.find("Levels/BadTile.json"), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.report), std::string::npos) << errors;
        // Compared as std::string, since == on two const char pointers would compare addresses.
        if (c.tileKept && std::string(c.what) == "a setter that throws")
        {
            GameObject* tile = level->GetTileMap()->GetTiles()[0];
            auto* pool = tile->GetComponent("PoolComponent");
            ASSERT_NE(pool, nullptr);
            // "max" 5 stands before "min" 10 in the component. SetMin refuses the 10, and the 5
            // set earlier must survive that.
            rttr::variant max = rttr::type::get(*pool).get_property("max").get_value(rttr::instance(pool));
            EXPECT_EQ(max.get_value<float>(), 5.0f);
        }
        Unload(level);
        // After unloading, the count is 0 whether the tile was kept or skipped, so a failed build
        // leaves no stray object.
        EXPECT_EQ(WorldCount("Floor"), 0);
        EXPECT_EQ(WorldCount("Floor2"), 0);
    }
}

// Unlike a bad value or a bad tile, an archetype that cannot be opened ends the whole read with an
// exception, so there is no level to unload.
TEST_F(LevelFormatTest, AnArchetypeThatCannotBeOpenedStopsTheReadAndLeavesNothing)
{
    // The second name points by way of ".." at Crate, which loads under its plain name; the path
    // form must fail just as an unknown name does.
    for (const char* archetype : {"NoSuchThing", "../GameObjectArchetypes/Crate"})
    {
        SCOPED_TRACE(archetype);
        WriteFile("Levels/Broken.json", std::string(R"({"name": "Broken", "map": "a.png", "objects": [
            {"object": "Crate", "objName": "Made"}, {"object": ")") + archetype + R"("}]})");
        try
        {
            LoadLevelFromFile("Broken");
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& error)
        {
            // The exception's text is fixed and does not name the archetype, so both cases expect
            // the same words.
            EXPECT_STREQ(error.what(), "everything broke");
        }
        // "Made" stands before the bad element and is built first; the read must take it out of
        // the world again when it fails.
        EXPECT_EQ(WorldCount("Made"), 0);
    }
}

TEST_F(LevelFormatTest, RefusedLevelNamesAreNeverRead)
{
    // A well-formed level placed outside Levels. Were "../Secret" followed, it would load, so a
    // null result shows that the name was refused and not that the content was bad.
    WriteFile("Secret.json", R"({"name": "Secret", "map": "a.png"})");
    for (const char* name : {"../Secret", "", "Levels/RT_Empty", "a.b"})
        EXPECT_EQ(LoadLevelFromFile(name), nullptr) << name;
    // Checked once after the loop, so a single refusal in the trace satisfies it; the null results
    // are what cover each name.
    EXPECT_NE(NewErrors().find("is refused"), std::string::npos);
}
}
