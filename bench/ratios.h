// SPDX-License-Identifier: GPL-3.0-or-later
// A benchmark main that prints, after Google Benchmark's own table, the ratio of each pair
// of benchmarks measured in the same run: the figures a target is stated in.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace levy::bench {

struct Ratio {
    std::string numerator;  // benchmark names, as registered
    std::string denominator;
    std::string label;
};

// Keeps each benchmark's median (or its only run) in seconds while the console shows all.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && !medians_.contains(name))) {
                seconds_[name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
            if (median) {
                medians_[name] = true;
            }
        }
    }

    void PrintRatios(const std::vector<Ratio>& ratios) const {
        std::printf("\n%-60s %10s\n", "ratio (medians, same run)", "value");
        for (const Ratio& ratio : ratios) {
            const auto top = seconds_.find(ratio.numerator);
            const auto bottom = seconds_.find(ratio.denominator);
            if (top != seconds_.end() && bottom != seconds_.end() && bottom->second > 0.0) {
                std::printf("%-60s %10.2f\n", ratio.label.c_str(), top->second / bottom->second);
            }
        }
    }

private:
    std::map<std::string, double> seconds_;
    std::map<std::string, bool> medians_;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(ratios);
    benchmark::Shutdown();
    return 0;
}

}  // namespace levy::bench
