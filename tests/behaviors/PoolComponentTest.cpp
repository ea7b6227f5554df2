// Value pools: the change rule against the query rule for the empty flag, the bound setters, the
// timed drain in single-precision steps (one per update), and what a file's property order does.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "behaviors/PoolComponent.h"
#include "core/GameObject.h"
#include "serialization/ArchetypeFile.h"
#include "BehaviorTestSupport.h"

namespace
{
struct PoolTest : testing::Test
{
    GameObject object{"Pool", "", false};
    PoolComponent pool{&object};

    void Fill(float max, float min = 0.0f)
    {
        pool.SetMax(max);
        pool.SetMin(min);
        pool.SetCurrent(max);
    }
    // Updates until the drain ends (or the limit); the number of updates.
    int DrainUpdates(float dt, int limit = 10000)
    {
        int n = 0;
        while (pool.GetState() != 0 && n < limit)
        {
            pool.Update(dt);
            ++n;
        }
        return n;
    }
};
}

TEST_F(PoolTest, ChangesSetTheFlagOnlyWhenRaisedToTheMinimumQueriesAtTheMinimum)
{
    struct Case
    {
        const char* what;
        float start;
        float decrease;
        float increase;
        float curr;
        bool storedFlag; // after the change
        bool query;      // IsEmpty afterwards
    };
    const Case cases[] = {
        {"lands exactly on min", 10, 10, 0, 0, false, true},
        {"below min", 10, 15, 0, 0, true, true},
        {"stays above", 10, 4, 0, 6, false, false},
        {"past max", 10, 0, 7, 10, false, false},
        {"negative decrease raises", 5, -3, 0, 8, false, false},
        {"negative increase lowers", 5, 0, -9, 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fill(10.0f);
        pool.SetCurrent(c.start);
        if (c.decrease != 0)
            pool.Decrease(c.decrease);
        if (c.increase != 0)
            pool.Increase(c.increase);
        EXPECT_FLOAT_EQ(pool.GetCurrent(), c.curr);
        EXPECT_EQ(pool.GetEmptyFlag(), c.storedFlag);
        EXPECT_EQ(pool.IsEmpty(), c.query);
        EXPECT_EQ(pool.GetEmptyFlag(), c.query); // the query stores its answer
    }
}

TEST_F(PoolTest, BoundSettersRefuseCrossedBoundsAndClampTheValue)
{
    Fill(10.0f, 2.0f);
    EXPECT_THROW(
        {
            try
            {
                pool.SetMax(1.0f);
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_STREQ(e.what(),
                             "Error PoolComponent SetMax(). The pool's maximum must be greater than it's minimum.");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_FLOAT_EQ(pool.GetMax(), 10.0f);
    EXPECT_THROW(pool.SetMin(11.0f), std::runtime_error);
    EXPECT_FLOAT_EQ(pool.GetMin(), 2.0f);

    pool.SetMax(2.0f); // equal to the minimum is allowed
    EXPECT_FLOAT_EQ(pool.GetCurrent(), 2.0f);
    EXPECT_FALSE(pool.GetEmptyFlag());

    // God Mode: a far larger maximum keeps the value, then the value follows it.
    Fill(20.0f);
    pool.SetCurrent(7.0f);
    pool.SetMax(100000.0f);
    EXPECT_FLOAT_EQ(pool.GetCurrent(), 7.0f);
    pool.SetCurrent(pool.GetMax());
    EXPECT_FLOAT_EQ(pool.GetCurrent(), 100000.0f);

    // A raised minimum lifts the value and reports it empty.
    Fill(10.0f);
    pool.SetCurrent(1.0f);
    pool.SetMin(3.0f);
    EXPECT_FLOAT_EQ(pool.GetCurrent(), 3.0f);
    EXPECT_TRUE(pool.GetEmptyFlag());
}

TEST_F(PoolTest, SetEmptyMovesTheValueToABound)
{
    Fill(8.0f, 1.0f);
    pool.SetEmpty(true);
    EXPECT_FLOAT_EQ(pool.GetCurrent(), 1.0f);
    EXPECT_TRUE(pool.GetEmptyFlag());
    pool.SetEmpty(false);
    EXPECT_FLOAT_EQ(pool.GetCurrent(), 8.0f);
    EXPECT_FALSE(pool.GetEmptyFlag());
}

TEST_F(PoolTest, DrainTakesTheMaximumInEqualStepsOnePerUpdate)
{
    struct Case
    {
        float max;
        float duration;
        float dt;
        int updates; // until the drain is idle again
    };
    // 1.5 s at 30 steps per second: 45 steps of max / 45. At 30 updates per second each update
    // takes a step; at 10 updates per second still only one step each.
    const Case cases[] = {
        {1.0f, 1.5f, 1.0f / 30.0f, 45},
        {100.0f, 1.5f, 1.0f / 30.0f, 45},
        {20.0f, 1.5f, 0.1f, 45},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.max);
        Fill(c.max);
        pool.StartTimedDrain(c.duration, 30.0f);
        EXPECT_EQ(pool.GetState(), 3);
        EXPECT_FLOAT_EQ(pool.stepAmount, c.max / 45.0f);
        EXPECT_FLOAT_EQ(pool.interval, 1.0f / 30.0f);
        pool.Update(c.dt);
        EXPECT_FLOAT_EQ(pool.GetCurrent(), c.max - c.max / 45.0f);
        int updates = 1 + DrainUpdates(c.dt);
        EXPECT_NEAR(updates, c.updates, 1);
        // A drain that ran its course reads empty: the countdown is over.
        EXPECT_FLOAT_EQ(pool.GetCurrent(), 0.0f);
        EXPECT_TRUE(pool.IsEmpty());
        EXPECT_EQ(pool.interval, 1.0f);
        EXPECT_EQ(pool.stepAmount, 0.0f);
        EXPECT_EQ(pool.drainedTotal, 0.0f);
        EXPECT_EQ(pool.stepTimer, 0.0f);
    }
}

TEST_F(PoolTest, ADrainEndingByItsTotalLeavesNoRemainderAboveTheMinimum)
{
    // max 1 at 45 steps of 1/45 in float ends by the total a hair above 0.
    Fill(1.0f);
    pool.StartTimedDrain(1.5f, 30.0f);
    float curr = 1.0f;
    const float step = 1.0f / (1.5f * 30.0f);
    for (int i = 0; i < 45; ++i)
        curr -= step;
    ASSERT_GT(curr, 0.0f); // the rounding that makes this matter
    DrainUpdates(1.0f / 30.0f);
    EXPECT_EQ(pool.GetCurrent(), 0.0f);
    EXPECT_TRUE(pool.IsEmpty());
}

TEST_F(PoolTest, SecondDrainIsIgnoredAndOutsideDecreaseCancels)
{
    Fill(30.0f);
    pool.StartTimedDrain(1.0f, 30.0f);
    pool.Update(0.05f);
    const float timer = pool.stepTimer;
    pool.StartTimedDrain(5.0f, 10.0f);
    EXPECT_EQ(pool.duration, 1.0f);
    EXPECT_EQ(pool.stepTimer, timer);

    pool.Decrease(1000.0f);
    EXPECT_EQ(pool.GetState(), 3);
    pool.Update(0.0f);
    EXPECT_EQ(pool.GetState(), 0);
    EXPECT_EQ(pool.interval, 1.0f);

    // A drain on a partly filled pool reaches the minimum before its total and is called off.
    Fill(30.0f);
    pool.SetCurrent(10.0f);
    pool.StartTimedDrain(1.0f, 30.0f);
    EXPECT_NEAR(DrainUpdates(1.0f / 30.0f), 10, 1);
    EXPECT_TRUE(pool.IsEmpty());
}

TEST_F(PoolTest, DrainWithoutTimeEmptiesAtOnce)
{
    for (auto args : {std::make_pair(0.0f, 30.0f), std::make_pair(-1.0f, 30.0f), std::make_pair(1.0f, 0.0f),
                      std::make_pair(1.0f, -5.0f)})
    {
        Fill(10.0f);
        pool.StartTimedDrain(args.first, args.second);
        EXPECT_EQ(pool.GetState(), 0);
        EXPECT_TRUE(pool.IsEmpty());
        EXPECT_TRUE(std::isfinite(pool.GetCurrent()));
        EXPECT_EQ(pool.GetCurrent(), 0.0f);
    }
}

TEST_F(PoolTest, CopiesCarryTheRunningDrain)
{
    Fill(9.0f);
    pool.SetName("Health");
    pool.StartTimedDrain(3.0f, 30.0f);
    pool.Update(0.05f);
    GameObject other("Other", "", false);
    PoolComponent copy(&pool, &other);
    EXPECT_EQ(copy.GetName(), "Health");
    EXPECT_EQ(copy.GetState(), 3);
    EXPECT_EQ(copy.GetCurrent(), pool.GetCurrent());
    EXPECT_EQ(copy.stepTimer, pool.stepTimer);
    EXPECT_EQ(copy.stepAmount, pool.stepAmount);
}

TEST(PoolFileTest, PropertyOrderOfTheFileDecidesTheValue)
{
    ScratchFolder();
    struct Case
    {
        const char* what;
        const char* properties;
        float curr;
        float min;
    };
    const Case cases[] = {
        {"isEmpty false after curr fills", R"("max": 12.0, "min": 0.0, "curr": 3.0, "isEmpty": false)", 12.0f, 0.0f},
        {"isEmpty true after curr empties", R"("max": 12.0, "min": 0.0, "curr": 3.0, "isEmpty": true)", 0.0f, 0.0f},
        {"curr alone", R"("max": 12.0, "min": 1.0, "curr": 3.0)", 3.0f, 1.0f},
        {"min above max is refused", R"("max": 5.0, "min": 6.0, "curr": 4.0)", 4.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::ofstream("GameObjectArchetypes/PoolOrder.json")
            << R"({"name": "PoolOrder", "Components": [{"componentName": "PoolComponent", "name": "Health", )"
            << c.properties << "}]}";
        NewErrors();
        GameObject* object = LoadArchetypeFile("PoolOrder", false, false);
        ASSERT_NE(object, nullptr);
        auto* pool = dynamic_cast<PoolComponent*>(object->GetComponentByName("Health"));
        ASSERT_NE(pool, nullptr);
        EXPECT_FLOAT_EQ(pool->GetCurrent(), c.curr);
        EXPECT_FLOAT_EQ(pool->GetMin(), c.min);
        const std::string errors = NewErrors();
        if (c.min == 0.0f && std::string(c.properties).find("6.0") != std::string::npos)
        {
            // Reported with the file, and the game goes on.
            EXPECT_NE(errors.find("PoolOrder"), std::string::npos) << errors;
            EXPECT_NE(errors.find("minimum must be less"), std::string::npos) << errors;
        }
        else
            EXPECT_EQ(errors, "");
        delete object;
    }
}
