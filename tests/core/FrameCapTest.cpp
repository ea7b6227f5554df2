#include <gtest/gtest.h>

#include <vector>

#include "core/EngineGlobals.h"
#include "core/FrameCap.h"

namespace
{
// A clock driven by hand: every reading advances it by a small tick, a sleep by its length.
class ManualClock : public FrameClock
{
public:
    int64_t Now() override
    {
        int64_t t = now;
        now += tick;
        return t;
    }
    void SleepFor(int64_t ns) override
    {
        sleeps.push_back(ns);
        now += ns;
    }
    int64_t now = 0;
    int64_t tick = 1000;
    std::vector<int64_t> sleeps;
};

struct CapCase
{
    int64_t work;          // ns of work since the previous cap ended
    int64_t expectedSleep; // 0: no sleep
    int64_t expectedSpin;  // ns spent in the busy-wait (within a few ticks); 0: no spin
};
}

TEST(FrameCap, SleepsThenSpinsToThePeriod)
{
    const CapCase cases[] = {
        {3000000, 2144444, 1800000}, // sleeps ~2.14 ms, spins the remaining ~1.8 ms
        {6000000, 0, 944444},        // 6.94 - 6 - 1.8 < 0: no sleep, spins ~0.94 ms
        {8000000, 0, 0},             // over the period: neither
    };
    for (const CapCase& c : cases)
    {
        SCOPED_TRACE(c.work);
        ManualClock clock;
        FrameTimes times;
        times.frameEnd = 1000000000;
        clock.now = times.frameEnd + c.work;
        double frame = RunFrameCap(times, clock);

        EXPECT_EQ(times.workTime, static_cast<double>(c.work));
        if (c.expectedSleep)
        {
            ASSERT_EQ(clock.sleeps.size(), 1u);
            EXPECT_EQ(clock.sleeps[0], c.expectedSleep);
        }
        else
        {
            EXPECT_TRUE(clock.sleeps.empty());
        }
        if (c.expectedSpin)
        {
            EXPECT_NEAR(static_cast<double>(times.spinTime - times.sleepEnd), c.expectedSpin, 5.0 * clock.tick);
            EXPECT_NEAR(frame, TargetFramePeriod, 5.0 * clock.tick);
        }
        else
        {
            EXPECT_EQ(times.spinTime, 0);
            EXPECT_NEAR(frame, static_cast<double>(c.work), 2.0 * clock.tick);
        }
        // The next frame's work is measured from the end of this cap.
        EXPECT_EQ(times.frameEnd, clock.now - clock.tick);
    }
}

TEST(FrameCap, SleepAndSpinArithmetic)
{
    EXPECT_EQ(FrameSleepTime(3000000.0), 2144444);
    EXPECT_LT(FrameSleepTime(6000000.0), 0);
    EXPECT_EQ(FrameSpinLimit(3000000.0, 2144444.0), 1800000);
    // The systems get seconds as a float, converted before the division.
    EXPECT_FLOAT_EQ(FrameSeconds(6944444.0), 0.006944444f);
    EXPECT_FLOAT_EQ(FrameSeconds(25000000.0), 0.025f);
}

TEST(FrameCap, FramesPerSecondEveryThirtyFrames)
{
    FpsCountdown = 0;
    FramesPerSecond = 0.0;
    UpdateFramesPerSecond(5000000.0); // first frame: computed at once from that frame alone
    EXPECT_DOUBLE_EQ(FramesPerSecond, 200.0);
    for (int i = 1; i < 30; ++i)
    {
        UpdateFramesPerSecond(10000000.0);
        EXPECT_DOUBLE_EQ(FramesPerSecond, 200.0) << "frame " << i;
    }
    UpdateFramesPerSecond(8000000.0); // frame 31
    EXPECT_DOUBLE_EQ(FramesPerSecond, 125.0);
    UpdateFramesPerSecond(10000000.0);
    EXPECT_DOUBLE_EQ(FramesPerSecond, 125.0);
    FpsCountdown = 0;
    FramesPerSecond = 0.0;
}
