// SPDX-License-Identifier: GPL-3.0-or-later
// Time of the map of arms 1 to 40 m by 0.05 m, lines to 100 m, all 13 bands: made by the
// analysis of each arm, against the same map made of one report scan per arm.
#include <benchmark/benchmark.h>

#include <string>

#include "analysis/arm_map.h"
#include "calc/bands.h"
#include "calc/line_scan.h"
#include "fast/calculate.h"

namespace {

const levy::ArmSweep kArms{100, 4000, 5};
constexpr double kLongestLine = 100.0;

levy::AnalysisRequest LineInputs() {
    levy::AnalysisRequest request;
    request.inputs = {0.0, 0.95, 0.92, kLongestLine};
    request.columns = levy::ChooseColumns({std::bitset<levy::kBandCount>().set(), {}, {}});
    request.withFactors = false;
    return request;
}

void BM_Map_Analysis(benchmark::State& timing) {
    const levy::AnalysisRequest request = LineInputs();
    for (auto _ : timing) {
        const levy::ArmMap map = levy::MapArms(request, kArms);
        benchmark::DoNotOptimize(map.rows.data());
    }
    timing.counters["arms"] = static_cast<double>(kArms.ArmCount());
}

void BM_Map_ReportScans(benchmark::State& timing) {
    levy::BandSelection bands;
    bands.SelectAll();
    levy::CalculationState state = levy::LoadedState();
    state.WireVelocityFactor = 0.95;
    state.LineVelocityFactor = 0.92;
    state.MaxLineLength = kLongestLine;
    std::string report;
    for (auto _ : timing) {
        for (std::size_t arm = 0; arm < kArms.ArmCount(); ++arm) {
            state.ArmLength = kArms.ArmLength(arm);
            levy::RunScan(state, bands, report);
            benchmark::DoNotOptimize(report.data());
        }
    }
    timing.counters["arms"] = static_cast<double>(kArms.ArmCount());
}

BENCHMARK(BM_Map_Analysis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map_ReportScans)->Unit(benchmark::kMillisecond);

}  // namespace
