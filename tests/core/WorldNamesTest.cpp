// The counted world names against the plain naming rules, which walk the world list for every
// try: after any mix of new objects, renames, removals and lists changed behind the factory's
// back, both must hand out the same names.
#include <gtest/gtest.h>

#include <random>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"

namespace
{
bool WalkFinds(const std::string& name)
{
    for (GameObject* o : GameObjectFactory::WorldObjects)
    {
        if (o && o->GetName() == name)
            return true;
    }
    return false;
}

class WorldNamesTest : public testing::TestWithParam<unsigned>
{
protected:
    void TearDown() override
    {
        for (GameObject* o : GameObjectFactory::WorldObjects)
            delete o;
        GameObjectFactory::WorldObjects.clear();
        GameObjectFactory::FlushDeferredDeletes();
    }
};

TEST_P(WorldNamesTest, SameNamesAsWalkingTheList)
{
    std::mt19937 rng(GetParam());
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const char* bases[] = {"Door", "Door1", "Tile", "Rock0", "Door01"};
    for (int step = 0; step < 400; ++step)
    {
        const std::string base = bases[pick(5)];
        const std::string byClone = UniqueNameByWholeNumber(base, WalkFinds);
        const std::string byName = UniqueNameByFirstDigit(base, WalkFinds);
        ASSERT_EQ(GameObjectFactory::UniqueName(base, true), byClone) << "step " << step;
        ASSERT_EQ(GameObjectFactory::UniqueName(base, false), byName) << "step " << step;
        for (const char* other : bases)
            ASSERT_EQ(GameObjectFactory::NameTaken(other), WalkFinds(other)) << other << ", step " << step;

        auto& world = GameObjectFactory::WorldObjects;
        switch (pick(10))
        {
        case 0:
        case 1:
        case 2:
            GameObjectFactory::AddObject(new GameObject(byClone, "", false));
            break;
        case 3:
            GameObjectFactory::AddObject(new GameObject(base, "", true));  // the other rule
            break;
        case 4:
            if (!world.empty())
                world[static_cast<size_t>(pick(static_cast<int>(world.size())))]->SetName(bases[pick(5)]);
            break;
        case 5:
            if (!world.empty())
                GameObjectFactory::DestroyObject(world[static_cast<size_t>(pick(static_cast<int>(world.size())))]->GetName());
            break;
        case 6:
            if (!world.empty())
            {
                // Taken out by hand, as a test or a tool may do.
                GameObject* gone = world.back();
                world.pop_back();
                delete gone;
            }
            break;
        case 7:
            if (pick(8) == 0)
            {
                for (GameObject* o : world)
                    delete o;
                world.clear();
            }
            break;
        default:
        {
            // A new object renamed right away, as the level reader does with "objName".
            GameObject* o = GameObjectFactory::AddObject(new GameObject(byClone, "", false));
            o->SetName(byClone + "x");
            break;
        }
        }
        GameObjectFactory::FlushDeferredDeletes();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, WorldNamesTest, testing::Range(1u, 21u));
}
