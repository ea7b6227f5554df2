/*
 * Puts the ratio as an extra counter on a copy of each reported run and leaves the printing to the
 * stock console reporter. The baseline has to run first: runs reported before it get no ratio.
 * While reporting, it also collects the smallest time per benchmark name, which Finalize prints
 * once everything has run.
 */
#pragma once
// Console output with one more column: each run's wall time per iteration over that of a
// baseline benchmark measured earlier in the same run. With repetitions, the end of the output
// lists the fastest repetition of each benchmark against the fastest of the baseline.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter(std::string baselineName, std::string columnName)
        : baseline(std::move(baselineName)), column(std::move(columnName))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> copy = runs;
        for (Run& run : copy)
        {
            // Aggregates such as mean and median, and failed runs, are passed on unchanged and do
            // not enter the minima.
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            // The accumulated time covers all iterations: 2 s over 400 iterations is 0.005 s each.
            const double seconds = run.iterations ? run.real_accumulated_time / static_cast<double>(run.iterations) : 0.0;
            if (run.repetitions > 1)
            {
                const std::string name = run.run_name.str();
                // The map sorts by name, so the order of first appearance is kept apart. This test
                // must come before the emplace below, which adds the name.
                if (fastest.find(name) == fastest.end())
                    order.push_back(name);
                // emplace leaves an existing entry alone and returns it, so the first repetition
                // sets the value and later ones can only lower it.
                double& best = fastest.emplace(name, seconds).first->second;
                best = std::min(best, seconds);
                // Zero stands for no baseline measured yet; without that case the minimum would
                // stay at zero.
                if (run.run_name.function_name == baseline)
                    fastestBaseline = fastestBaseline > 0.0 ? std::min(fastestBaseline, seconds) : seconds;
            }
            if (run.run_name.function_name == baseline)
                baselineSeconds = seconds;
            else if (baselineSeconds > 0.0)
                run.counters[column] = benchmark::Counter(seconds / baselineSeconds);
        }
        ConsoleReporter::ReportRuns(copy);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Names are collected only with repetitions, so a plain run prints no closing list.
        if (order.empty())
            return;
        std::printf("\nFastest repetition of each, against the fastest %s:\n", baseline.c_str());
        for (const std::string& name : order)
        {
            const double seconds = fastest[name];
            if (fastestBaseline > 0.0)
                std::printf("  %-40s %9.3f ms  %s %.2f\n", name.c_str(), seconds * 1e3, column.c_str(),
                            seconds / fastestBaseline);
            else
                std::printf("  %-40s %9.3f ms\n", name.c_str(), seconds * 1e3);
        }
    }

private:
    std::string baseline;
    std::string column;
    double baselineSeconds = 0.0;
    std::map<std::string, double> fastest;
    std::vector<std::string> order;
    double fastestBaseline = 0.0;
};
