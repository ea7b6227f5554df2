// The 144 Hz frame cap on a real window with an empty scene (run under Xvfb):
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_FrameCap
// Reports the mean and spread of the frame periods against the 6.944 ms target and the CPU
// time that the cap itself (its sleep and its busy-wait) costs per frame.
#include "BenchWindow.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include "core/FrameCap.h"

namespace
{
double ThreadCpuNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

GLFWwindow* OpenWindow()
{
    return OpenBenchWindow(1920, 1080, true);
}
}

static void BM_FrameCapEmptyScene(benchmark::State& state)
{
    static GLFWwindow* window = OpenWindow();
    if (!window)
    {
        state.SkipWithError("no OpenGL 4.4 window (run under xvfb-run)");
        return;
    }
    SteadyFrameClock clock;
    FrameTimes times;
    times.frameEnd = clock.Now();
    std::vector<double> periods;
    double capCpu = 0.0, spinWall = 0.0, frameCpu = 0.0;
    bool first = true;
    for (auto _ : state)
    {
        double cpu0 = ThreadCpuNanoseconds();
        times.spinTime = times.sleepEnd = 0;
        double frame = RunFrameCap(times, clock);
        double cpu1 = ThreadCpuNanoseconds();
        // The empty scene: clear, swap, poll.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwPollEvents();
        double cpu2 = ThreadCpuNanoseconds();
        if (first)
        {
            first = false; // the first period covers the set-up
            continue;
        }
        periods.push_back(frame);
        capCpu += cpu1 - cpu0;
        frameCpu += cpu2 - cpu0;
        if (times.spinTime)
            spinWall += static_cast<double>(times.spinTime - times.sleepEnd);
    }
    if (periods.empty())
        return;
    double n = static_cast<double>(periods.size());
    double mean = 0.0;
    for (double p : periods)
        mean += p;
    mean /= n;
    double variance = 0.0;
    for (double p : periods)
        variance += (p - mean) * (p - mean);
    double stddev = std::sqrt(variance / n);
    std::sort(periods.begin(), periods.end());
    auto ms = [](double ns) { return ns / 1e6; };
    state.counters["target_ms"] = ms(TargetFramePeriod);
    state.counters["mean_ms"] = ms(mean);
    state.counters["stddev_ms"] = ms(stddev);
    state.counters["min_ms"] = ms(periods.front());
    state.counters["p99_ms"] = ms(periods[static_cast<size_t>(0.99 * (n - 1))]);
    state.counters["max_ms"] = ms(periods.back());
    state.counters["spin_wall_ms_per_frame"] = ms(spinWall / n);
    state.counters["cap_cpu_ms_per_frame"] = ms(capCpu / n);
    state.counters["frame_cpu_ms_per_frame"] = ms(frameCpu / n);
}
BENCHMARK(BM_FrameCapEmptyScene)->Iterations(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
