#pragma once
#include <cstdint>

// The 144 Hz frame cap: the loop sleeps until 1.8 ms before the end of the frame period and
// busy-waits on the steady clock for the rest. The arithmetic is kept apart from the clock so
// that it can be checked with a clock that is driven by hand.

constexpr double TargetFramePeriod = 1000000000.0 / 144.0; // 6 944 444.44... ns
constexpr int64_t FrameSleepMargin = 1800000;              // the sleep stops 1.8 ms early
constexpr int FpsRecomputeFrames = 30;

// Where the cap reads the time and how it sleeps.
class FrameClock
{
public:
    virtual ~FrameClock() = default;
    virtual int64_t Now() = 0;                 // nanoseconds
    virtual void SleepFor(int64_t nanoseconds) = 0;
};

// The steady clock and the thread's sleep.
class SteadyFrameClock : public FrameClock
{
public:
    int64_t Now() override;
    void SleepFor(int64_t nanoseconds) override;
};

// The time stamps of the cap (nanoseconds of the clock).
struct FrameTimes
{
    int64_t frameStart = 0; // this frame's cap began
    int64_t frameEnd = 0;   // the previous frame's cap ended
    int64_t sleepEnd = 0;   // read right after the sleep
    int64_t spinTime = 0;   // last reading of the busy-wait
    double workTime = 0.0;  // frameStart - previous frameEnd: the work of a frame
    double waitTime = 0.0;  // the last measured sleep or spin span
};

// How long the cap sleeps after workTime ns of work: target - work - 1.8 ms, truncated; the
// thread sleeps only when this is positive.
int64_t FrameSleepTime(double workTime);
// The busy-wait limit once waitTime ns have gone by since the cap began.
int64_t FrameSpinLimit(double workTime, double waitTime);

// Runs the cap of one frame on times; returns the frame time in nanoseconds (the work plus the
// whole cap). Neither sleeps nor spins when the work alone exceeds the period.
double RunFrameCap(FrameTimes& times, FrameClock& clock);

// The frame time in seconds, as the systems receive it (converted to float before the division).
float FrameSeconds(double frameNanoseconds);

// Frames per second, recomputed from a single frame every 30 frames (FpsCountdown and
// FramesPerSecond in EngineGlobals.h).
void UpdateFramesPerSecond(double frameNanoseconds);
