#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

/// The usual console table, keeping each benchmark's real and CPU time per iteration by name, so
/// that main() can print the ratio to the baseline measured in the same run.
class TimesReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
    }

    /// Real and CPU time of the first benchmark whose name starts with `prefix`; zeros when none ran.
    std::pair<double, double> timeOf(const std::string& prefix) const
    {
        for (const auto& [name, time] : times) {
            if (name.rfind(prefix, 0) == 0)
                return time;
        }
        return {0, 0};
    }

    std::map<std::string, std::pair<double, double>> times; ///< real and CPU time
};
