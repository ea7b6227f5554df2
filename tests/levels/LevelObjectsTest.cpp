// The level's own lists: deletion order with emitters, adopting spawned objects once, removal by
// the object itself (names repeat), the editor's tile grid and the tileset.
#include <gtest/gtest.h>

#include <set>

#include "LevelTestSupport.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Locks.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/TileMap.h"
#include "core/TransformComponent.h"
#include "graphics/Tileset.h"
#include "levels/LevelFile.h"

namespace
{
// Labels in the order their probes were destroyed. The list outlives a test, and objects with
// probes can still be freed in teardown, so a test that compares it must clear it first.
std::vector<std::string> Deleted;

// Notes its object's name when it is deleted.
class DeleteProbe : public Component
{
public:
    // The label is the probe's own copy of the name, so the destructor can record it without
    // asking the parent object, which may itself be half destroyed by then.
    DeleteProbe(GameObject* parent, std::string label) : Component(parent, "DeleteProbe"), label(std::move(label)) {}
    ~DeleteProbe() override { Deleted.push_back(label); }
    std::string label;
    RTTR_ENABLE(Component)
};

class LevelObjectsTest : public LevelTest
{
protected:
    // With inWorld false the object is put on no list at all, so whoever calls this must hand it
    // to a level or an emitter, or delete it. Names are not made unique here: tests rely on
    // getting several objects called "Spark" or "Bullet".
    GameObject* Make(const std::string& name, bool inWorld = true)
    {
        GameObject* object = GameObjectFactory::NewObject(name, false);
        object->AddComponent(new DeleteProbe(object, name));
        if (inWorld)
            GameObjectFactory::AddObject(object);
        return object;
    }
    // The component belongs to the object once it is added; the returned pointer is for filling in
    // particles and is good for as long as the object lives.
    TestEmitter* AddEmitter(GameObject* object)
    {
        auto* emitter = new TestEmitter(object);
        object->AddComponent(emitter);
        return emitter;
    }
};

TEST_F(LevelObjectsTest, DeletingALevelFreesEachObjectOnceAndItsEmittersLast)
{
    Deleted.clear();
    Level* level = new Level("Room", "ArtAssets/EV_TileSets/Test_Tiles.png");
    GameObject* emitterObject = Make("Emitter");
    TestEmitter* emitter = AddEmitter(emitterObject);
    GameObject* spark1 = Make("Spark", false);
    GameObject* spark2 = Make("Spark", false);
    // Both sparks can now be reached in two ways, through the emitter's particles and through the
    // level's list below, so freeing along both ways would delete them twice.
    emitter->particles = {spark1, spark2};
    level->AddObject(emitterObject);
    level->AddObject(Make("Door"));
    level->AddObject(spark1);
    level->AddObject(spark2);
    level->AddObject(level->GetObjects()[1]); // listed twice by mistake: still freed once
    delete level;
    // The emitter can still be read after its level is gone because its object waits for the flush
    // below. Past that flush this pointer dangles.
    EXPECT_TRUE(emitter->ownedByLevel);
    EXPECT_EQ(WorldCount("Emitter"), 0);
    EXPECT_EQ(WorldCount("Door"), 0);
    GameObjectFactory::FlushDeferredDeletes();
    // The level listed five entries: Emitter, Door, Spark, Spark and Door again. Four names come
    // out, so the repeated Door was freed once, and Emitter moves from first to last, behind the
    // sparks its particle list points to.
    EXPECT_EQ(Deleted, (std::vector<std::string>{"Door", "Spark", "Spark", "Emitter"}));
}

TEST_F(LevelObjectsTest, ParticlesOfALeftLevelAreFreedOnceWithTheirObjectListedOrNot)
{
    // Leaving a level takes its emitters' particles out of the world; from then on only the level
    // can free them: with a dead enemy when the level is left, with the rest when it is deleted.
    Deleted.clear();
    Level* level = new Level("Room", "ArtAssets/EV_TileSets/Test_Tiles.png");
    // Builds an enemy with two shots of one name. One shot is on the level's list, the other is
    // known just to the world and to the emitter's particles, so the two calls leave four objects
    // on the list and two off it.
    auto enemy = [&](const std::string& name, bool dead) {
        GameObject* object = level->AddObject(Make(name));
        auto* behaviour = new TestEnemy(object);
        behaviour->dead = dead;
        object->AddComponent(behaviour);
        TestEmitter* emitter = AddEmitter(object);
        GameObject* listed = level->AddObject(Make(name + "Shot"));
        emitter->particles = {listed, Make(name + "Shot")};
        return object;
    };
    GameObject* living = enemy("Living", false);
    GameObject* killed = enemy("Killed", true);
    level->Deactivate();
    EXPECT_TRUE(level->Contains(living));
    EXPECT_FALSE(level->Contains(killed));
    EXPECT_EQ(level->GetObjects().size(), 2u) << "the killed enemy's listed shot left with it";
    EXPECT_EQ(WorldCount("KilledShot"), 0);
    GameObjectFactory::FlushDeferredDeletes();
    // Two shots are expected although one was listed: the other can be found only through the
    // emitter, so the emitter's particles must be dealt with before the enemy that carries it is
    // deleted.
    EXPECT_EQ(Deleted, (std::vector<std::string>{"KilledShot", "KilledShot", "Killed"}));

    Deleted.clear();
    delete level;
    GameObjectFactory::FlushDeferredDeletes();
    EXPECT_EQ(Deleted, (std::vector<std::string>{"LivingShot", "LivingShot", "Living"}));
}

TEST_F(LevelObjectsTest, DeletingALevelFreesItsTilesWhetherActiveOrNot)
{
    for (bool active : {true, false})
    {
        SCOPED_TRACE(active ? "deleted while active" : "deleted after it was left");
        Deleted.clear();
        Level* level = LoadLevelFromFile("RT_Tiles");
        ASSERT_NE(level, nullptr);
        // This is a copy of the tile list, since the map's own list goes away with the level.
        std::vector<GameObject*> tiles = level->GetTileMap()->GetTiles();
        ASSERT_EQ(tiles.size(), 3u);
        // The probes share one label because the order does not matter here. Three entries mean
        // that each tile was freed once; a leak would give fewer.
        for (GameObject* tile : tiles)
            tile->AddComponent(new DeleteProbe(tile, "tile"));
        if (!active)
            level->Deactivate();
        delete level;
        EXPECT_EQ(WorldCount("FloorTile"), 0);
        GameObjectFactory::FlushDeferredDeletes();
        EXPECT_EQ(Deleted, std::vector<std::string>(3, "tile"));
    }
}

TEST_F(LevelObjectsTest, SpawnedObjectsAreAdoptedOnceAndOnlyTheLevelsOwn)
{
    Level* level = new Level("Room", "ArtAssets/EV_TileSets/Test_Tiles.png");
    CurrentLevel = level;
    GameObject* emitterObject = level->AddObject(Make("Emitter"));
    TestEmitter* emitter = AddEmitter(emitterObject);
    GameObject* listedSpark = level->AddObject(Make("Spark", false));
    GameObject* newSpark = Make("Spark", false);
    // One particle is already on the level's list and one is not, so adoption has to skip the
    // first and take the second.
    emitter->particles = {listedSpark, newSpark};
    // Another level's emitter, still in the world: its particles are not this level's.
    GameObject* foreign = Make("ForeignEmitter");
    GameObject* foreignSpark = Make("ForeignSpark", false);
    AddEmitter(foreign)->particles = {foreignSpark};
    GameObject* dummy = level->AddObject(Make("Enemy_Dummy_1"));
    // These two are in the world and on no particle list, yet they are expected to be adopted.
    // ForeignEmitter is in the world just the same and must stay out, so being in the world is not
    // enough to be taken in.
    GameObject* fire = Make("Brasier_FX_Fire_Enemy_Dummy");
    GameObject* light = Make("Braiser_Lights_FlameLight3");

    AddSpawnedObjectsToCurrentLevel();
    // A reference, not a copy, so the size check after the second call sees what that call did to
    // the list.
    const auto& objects = level->GetObjects();
    // The three objects already listed keep their places and the adopted ones follow, the
    // emitter's particle first and then the two world objects.
    EXPECT_EQ(objects, (std::vector<GameObject*>{emitterObject, listedSpark, dummy, newSpark, fire, light}));
    AddSpawnedObjectsToCurrentLevel();
    EXPECT_EQ(objects.size(), 6u);
    level->Deactivate();
    EXPECT_TRUE(InWorld(foreign));
    // Nobody holds the foreign emitter's particle: the test made it.
    delete foreignSpark;
}

TEST_F(LevelObjectsTest, ObjectsLeaveAsThemselvesThoughNamesRepeat)
{
    Level* level = new Level("Room", "ArtAssets/EV_TileSets/Test_Tiles.png");
    CurrentLevel = level;
    GameObject* a = level->AddObject(Make("Bullet"));
    GameObject* b = level->AddObject(Make("Bullet"));
    GameObject* c = level->AddObject(Make("Bullet"));

    testing::internal::CaptureStdout();
    // The text printed to standard output is part of what is checked: 3 matches the list's length
    // before b leaves, while two objects remain afterwards.
    RemoveFromCurrentLevel(b);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "3\n");
    EXPECT_EQ(level->GetObjects(), (std::vector<GameObject*>{a, c}));
    // Leaving the level does not take the object out of the world, which is why b can be added to
    // the level again below.
    EXPECT_TRUE(InWorld(b));

    // Two flagged neighbours are both purged; the world copy of the name that is not flagged stays.
    level->AddObject(b);
    // The list now reads a, c, b, so the flagged objects lie side by side. A loop that steps
    // forward after erasing c would jump over b.
    b->MarkForDestroy();
    c->MarkForDestroy();
    PurgeDestroyedObjects();
    EXPECT_EQ(level->GetObjects(), (std::vector<GameObject*>{a}));
    EXPECT_TRUE(InWorld(a));
    // InWorld compares addresses and does not look into the object, so b and c can be asked about
    // whatever the purge did with them.
    EXPECT_FALSE(InWorld(b));
    EXPECT_FALSE(InWorld(c));

    // By name: the level's first object of that name, not the world's.
    GameObject* early = Make("Bullet");
    GameObjectFactory::RemoveObject(early);
    GameObjectFactory::AddObject(early);
    {
        // early now comes after a in the world; make a world-only "Bullet" come first.
        GameObjectFactory::RemoveObject(a);
        // Putting a back places it behind early, so a search of the world by name would meet early
        // first. That makes the two possible lookups give different answers below.
        GameObjectFactory::AddObject(a);
    }
    // Unlike RemoveFromCurrentLevel above, which left b in the world, removal by name is expected
    // to take a out of the world as well.
    level->RemoveObject("Bullet");
    EXPECT_TRUE(level->GetObjects().empty());
    EXPECT_FALSE(InWorld(a));
    EXPECT_TRUE(InWorld(early));

    level->Activate(); // an empty level: nothing happens
    EXPECT_TRUE(level->GetObjects().empty());
}

TEST_F(LevelObjectsTest, AnObjectRefreshedFromItsEditedArchetypeKeepsItsPlace)
{
    CurrentLevel = LoadLevelFromFile("RT_Objects");
    ASSERT_NE(CurrentLevel, nullptr);
    GameObject* old = CurrentLevel->GetObjects()[1];
    // The refresh puts a newly made object in the same slot instead of changing the old one in
    // place. Pointers taken before it must not be followed afterwards; old serves below purely as
    // an address to compare.
    GameObjectFactory::RefreshArchetypeObjects("Crate");
    GameObject* fresh = CurrentLevel->GetObjects()[1];
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(InWorld(fresh));
    EXPECT_FALSE(CurrentLevel->Contains(old));
    EXPECT_EQ(fresh->Get<TransformComponent>()->GetZ(), -3);
}

TEST_F(LevelObjectsTest, TilesOfALevelReadOnTheMainThreadAreNoArchetypes)
{
    size_t prototypesAfterFirst = 0;
    for (int load = 0; load < 2; ++load)
    {
        SCOPED_TRACE("load " + std::to_string(load));
        Level* level = LoadLevelFromFile("RT_Tiles");
        ASSERT_NE(level, nullptr);
        {
            // The list of loaded levels is changed under its lock, and the inner braces release it
            // before the tiles are examined.
            SpinLockGuard guard(LoadedLevelsLock);
            LoadedLevels.push_back(level); // freed by the fixture
        }
        const auto& tiles = level->GetTileMap()->GetTiles();
        ASSERT_EQ(tiles.size(), 3u);
        for (GameObject* tile : tiles)
            EXPECT_TRUE(InWorld(tile));
        // Names are checked on the first load alone: the first level stays loaded, so its three
        // tiles still hold these names in the world when the second load runs.
        if (load == 0)
        {
            // Named as clones joining the world one after another.
            EXPECT_EQ(tiles[0]->GetName(), "FloorTile");
            EXPECT_EQ(tiles[1]->GetName(), "FloorTile0");
            EXPECT_EQ(tiles[2]->GetName(), "FloorTile1");
            // The count after one load is the baseline. If tiles were registered as prototypes,
            // the second load could leave a different number.
            prototypesAfterFirst = GameObjectFactory::Prototypes.size();
        }
        EXPECT_EQ(GameObjectFactory::FindPrototype("FloorTile"), nullptr);
    }
    EXPECT_EQ(GameObjectFactory::Prototypes.size(), prototypesAfterFirst);
    // A tile's name is no archetype: nothing is made from it.
    EXPECT_EQ(GameObjectFactory::CreateObject("FloorTile", true, false), nullptr);
    // Called for its side effect: it moves the read mark past whatever the refused creation
    // logged.
    NewErrors();
}

TEST_F(LevelObjectsTest, APrototypeIsKeyedByTheFileItWasReadFrom)
{
    // A file whose "name" is not its file name is read once and known by its file name.
    WriteFile("GameObjectArchetypes/Lantern.json", R"({"name": "OldLantern", "locked": false, "tile": -1, "Components": [
        {"componentName": "TransformComponent", "name": "Transform", "translation": [1.0, 2.0]}]})");
    std::vector<GameObject*> made;
    for (int i = 0; i < 5; ++i)
    {
        GameObject* lantern = GameObjectFactory::CreateObject("Lantern");
        ASSERT_NE(lantern, nullptr);
        made.push_back(lantern);
    }
    // Five objects have been made and there is a single prototype, so the later ones did not add
    // further entries under the name written inside the file.
    EXPECT_EQ(GameObjectFactory::Prototypes.size(), 1u);
    ASSERT_NE(GameObjectFactory::FindPrototype("Lantern"), nullptr);
    // Its objects are found, refreshed and saved under the file's name, which reads back.
    EXPECT_EQ(made[0]->GetArchetypeName(), "Lantern");
    EXPECT_EQ(GameObjectFactory::FindObjectByArchetype("Lantern"), made[0]);
    EXPECT_EQ(made[0]->GetName(), "OldLantern");
    EXPECT_EQ(made[1]->GetName(), "OldLantern0");
    // NewErrors hands out a stretch of the log once, so the text is kept for both searches.
    const std::string errors = NewErrors();
    const std::string report = "GameObjectArchetypes/Lantern.json is named \"OldLantern\"";
    const size_t first = errors.find(report);
    EXPECT_NE(first, std::string::npos) << errors;
    // The second search starts one character after the first hit. If there was no hit, first is
    // npos and adding 1 wraps to 0, so the search merely runs over the whole text again.
    EXPECT_EQ(errors.find(report, first + 1), std::string::npos) << "reported once: " << errors;

    // A reload and a refresh keep the key: the next object is still a clone.
    GameObjectFactory::RefreshArchetypeObjects("Lantern");
    int lanterns = 0;
    // Counted by archetype name over the world and not through made, because a refresh may have
    // replaced the objects those pointers refer to.
    for (GameObject* object : GameObjectFactory::WorldObjects)
        lanterns += object->GetArchetypeName() == "Lantern";
    EXPECT_EQ(lanterns, 5);
    EXPECT_NE(GameObjectFactory::CreateObject("Lantern"), nullptr);
    EXPECT_EQ(GameObjectFactory::Prototypes.size(), 1u);
}

TEST_F(LevelObjectsTest, EditorTileGrid)
{
    struct Case
    {
        int width, height;
        // Sets fold repeated coordinates together: the nine tiles of a 3 x 3 grid leave three x
        // values and three y values.
        std::set<float> xs, ys;
    };
    // In the 4 x 2 case the width gives the four y values, -106 to 212, and the height gives the
    // two x values, -212 and -106. The steps are the tile size of 106, small whole numbers that a
    // float holds exactly, so comparing with == is sound.
    const Case cases[] = {
        {3, 3, {-106.0f, 0.0f, 106.0f}, {-106.0f, 0.0f, 106.0f}},
        {4, 2, {-212.0f, -106.0f}, {-106.0f, 0.0f, 106.0f, 212.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Another object of the tiles' name that is no tile of the map.
        GameObject* stranger = GameObjectFactory::CreateObject("MapEditorTile", false, false);
        auto* map = new TileMap("ArtAssets/EV_TileSets/Test_Tiles.png", c.width, c.height, 106, 106);
        ASSERT_EQ(map->GetTiles().size(), static_cast<size_t>(c.width * c.height));
        std::set<float> xs, ys;
        for (GameObject* tile : map->GetTiles())
        {
            // Grid tiles share one bare name, even with the stranger present, whereas the clones
            // in the tile loading test get numbers such as FloorTile0. Code that looks for one by
            // name cannot tell them apart.
            EXPECT_EQ(tile->GetName(), "MapEditorTile");
            auto* t = tile->Get<TransformComponent>();
            xs.insert(t->GetTranslation().x);
            ys.insert(t->GetTranslation().y);
            EXPECT_EQ(t->GetZ(), 1000);
            EXPECT_FALSE(t->GetDynamicZ());
        }
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(ys, c.ys);
        delete map;
        EXPECT_TRUE(InWorld(stranger));
        // The one left is the stranger: the map must take out its own tiles by identity, as
        // removal by name would hit this object too.
        EXPECT_EQ(WorldCount("MapEditorTile"), 1);
        // Without this the stranger would still be in the world in the next round, and the count
        // there would be 2 instead of 1.
        GameObjectFactory::DestroyObject(stranger);
    }
    TileMap map("x.png");
    // The setter stores the number as given. Refusing a bad size, as the next test checks, happens
    // when a grid is constructed.
    map.SetWidth(-5);
    EXPECT_EQ(map.GetWidth(), -5);
}

TEST_F(LevelObjectsTest, EditorGridsOfRefusedSizesMakeNoTiles)
{
    struct Case
    {
        int width, height, tileWidth, tileHeight;
        size_t tiles;
    };
    // Several cases sit on an edge: a tile side of 4096 passes and 4097 does not, and 257 cells in
    // one direction are refused. Others overflow a 32-bit int when multiplied: 100000 * 100000 is
    // 10000000000, and 2 * 2147483647 is 4294967294.
    const Case cases[] = {
        {100000, 100000, 106, 106, 0}, {257, 1, 106, 106, 0},  {-1, 3, 106, 106, 0},
        {2, 2, 0, 106, 0},             {2, 2, 106, 4097, 0},   {1, 2, 4096, 4096, 2},
        {2, 1, 2147483647, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " of " +
                     std::to_string(c.tileWidth) + " x " + std::to_string(c.tileHeight));
        // The level lives on the stack, so its destructor clears the grid at the end of each round
        // and the next count starts from zero. The check after the loop covers the last round.
        Level level("Grid", "ArtAssets/EV_TileSets/Test_Tiles.png", c.width, c.height, c.tileWidth, c.tileHeight);
        EXPECT_EQ(level.GetTileMap()->GetTiles().size(), c.tiles);
        EXPECT_EQ(WorldCount("MapEditorTile"), static_cast<int>(c.tiles));
        if (c.tiles == 0)
        {
            EXPECT_EQ(level.GetTileMap()->GetWidth(), 0);
            // NewErrors returns just what was logged since it was last called, so an earlier
            // refusal cannot satisfy this check for a later one.
            EXPECT_NE(NewErrors().find("is refused"), std::string::npos);
        }
    }
    EXPECT_EQ(WorldCount("MapEditorTile"), 0);
}

TEST_F(LevelObjectsTest, TilesetCountsWholeTilesOnce)
{
    Tileset tileset("ArtAssets/EV_TileSets/Test_Tiles.png");
    EXPECT_EQ(tileset.GetImageWidth(), 640);
    EXPECT_EQ(tileset.GetImageHeight(), 300);
    EXPECT_EQ(tileset.GetColumns(), 5);
    // Two rows in 300 pixels mean a tile height above 100 and at most 150; whatever height is left
    // over makes no further row.
    EXPECT_EQ(tileset.GetRows(), 2);
    tileset.SetTileWidth(64);
    // The column count does not follow the new width: 640 / 64 would be 10, but the value worked
    // out at construction stays.
    EXPECT_EQ(tileset.GetColumns(), 5);
    EXPECT_EQ(tileset.GetTileWidth(), 64);
    Tileset missing("ArtAssets/EV_TileSets/Nothing.png");
    // An image that cannot be found still gives a usable object that remembers the name it was
    // asked for.
    EXPECT_EQ(missing.GetName(), "ArtAssets/EV_TileSets/Nothing.png");
}

TEST_F(LevelObjectsTest, ChangingTheTilesetOnlyReadsTheImage)
{
    const std::string image = "ArtAssets/EV_TileSets/Test_Tiles.png";
    const std::string bytes = ReadFile(image);
    auto* map = new TileMap("ArtAssets/EV_TileSets/Nothing.png", 2, 1, 64, 32);
    map->ChangeTileset("ArtAssets/EV_TileSets/AlsoNothing.png");
    // A change to an image that cannot be read leaves the current tileset in place, even though
    // that one has no image either.
    EXPECT_EQ(map->GetTileset()->GetName(), "ArtAssets/EV_TileSets/Nothing.png");
    map->ChangeTileset(image);
    EXPECT_EQ(map->GetTileset()->GetName(), image);
    // The 64 x 32 tile size given to the map carries over to the new tileset, so changing the
    // picture does not change the grid's measures.
    EXPECT_EQ(map->GetTileset()->GetTileWidth(), 64);
    EXPECT_EQ(map->GetTileset()->GetTileHeight(), 32);
    EXPECT_EQ(ReadFile(image), bytes);
    delete map;
}
}
