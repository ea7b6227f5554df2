/*
 * Stretches short frames to the 144 Hz period by sleeping first and spinning out the remainder.
 * RunFrameCap measures work from the previous frameEnd, so the same FrameTimes must be passed
 * every frame. Its result, in nanoseconds, is the unit FrameSeconds and UpdateFramesPerSecond
 * take.
 */
#include "core/FrameCap.h"

#include <chrono>
#include <thread>

#include "core/EngineGlobals.h"

int64_t SteadyFrameClock::Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SteadyFrameClock::SleepFor(int64_t nanoseconds)
{
    std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
}

int64_t FrameSleepTime(double workTime)
{
    // 2 ms of work leaves 3,144,444 ns to sleep; beyond about 5.14 ms of work the result is
    // negative.
    return static_cast<int64_t>(TargetFramePeriod - workTime - static_cast<double>(FrameSleepMargin));
}

int64_t FrameSpinLimit(double workTime, double waitTime)
{
    return static_cast<int64_t>(TargetFramePeriod - workTime - waitTime);
}

double RunFrameCap(FrameTimes& t, FrameClock& clock)
{
    t.frameStart = clock.Now();
    t.workTime = static_cast<double>(t.frameStart - t.frameEnd);
    if (t.workTime < TargetFramePeriod)
    {
        int64_t sleep = FrameSleepTime(t.workTime);
        if (sleep > 0)
            clock.SleepFor(sleep);
        t.sleepEnd = clock.Now();
        t.waitTime = static_cast<double>(t.sleepEnd - t.frameStart);
        if (t.waitTime < TargetFramePeriod)
        {
            int64_t limit = FrameSpinLimit(t.workTime, t.waitTime);
            // The spin is timed from sleepEnd because the limit already excludes the sleep; a
            // negative limit after oversleeping still reads the clock once.
            do
            {
                t.spinTime = clock.Now();
                t.waitTime = static_cast<double>(t.spinTime - t.sleepEnd);
            } while (static_cast<double>(limit) > t.waitTime);
        }
    }
    t.frameEnd = clock.Now();
    double wait = static_cast<double>(t.frameEnd - t.frameStart);
    return t.workTime + wait;
}

float FrameSeconds(double frameNanoseconds)
{
    return static_cast<float>(frameNanoseconds) / 1000000000.0f;
}

void UpdateFramesPerSecond(double frameNanoseconds)
{
    // The countdown starts at zero, so the first call computes a rate at once.
    if (FpsCountdown == 0)
    {
        FramesPerSecond = 1000000000.0 / frameNanoseconds;
        FpsCountdown = FpsRecomputeFrames;
    }
    --FpsCountdown;
}
