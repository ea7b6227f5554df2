#pragma once
// Console output with one more column: each run's wall time per iteration over that of a
// baseline benchmark measured earlier in the same run.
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
            const double seconds = run.iterations ? run.real_accumulated_time / static_cast<double>(run.iterations) : 0.0;
            if (run.run_name.function_name == baseline)
                baselineSeconds = seconds;
            else if (baselineSeconds > 0.0)
                run.counters[column] = benchmark::Counter(seconds / baselineSeconds);
        }
        ConsoleReporter::ReportRuns(copy);
    }

private:
    std::string baseline;
    std::string column;
    double baselineSeconds = 0.0;
};
