// SPDX-License-Identifier: GPL-3.0-or-later
// Time of the map of arms 1 to 40 m by 0.05 m, lines to 100 m, all 13 bands: made by the
// analysis of each arm, against the same map made of one report scan per arm, and, for
// whole bands and uncertain velocity factors, against the exact analysis of each arm.
#include <benchmark/benchmark.h>

#include <string>

#include "analysis/arm_map.h"
#include "bench/ratios.h"
#include "calc/bands.h"
#include "calc/line_scan.h"
#include "fast/calculate.h"

namespace {

const levy::ArmSweep kArms{100, 4000, 5};
constexpr double kLongestLine = 100.0;
constexpr levy::FactorUncertainty kBothUncertain{0.02, 0.02};

levy::AnalysisRequest LineInputs(bool wholeBand = false, levy::FactorUncertainty uncertainty = {}) {
    levy::AnalysisRequest request;
    request.inputs = {0.0, 0.95, 0.92, kLongestLine};
    request.columns =
        levy::ChooseColumns({std::bitset<levy::kBandCount>().set(),
                             {},
                             wholeBand ? std::optional(levy::BandPlan::France) : std::nullopt});
    request.uncertainty = uncertainty;
    request.withFactors = false;
    return request;
}

void MapOf(benchmark::State& timing, const levy::AnalysisRequest& request) {
    for (auto _ : timing) {
        const levy::ArmMap map = levy::MapArms(request, kArms);
        benchmark::DoNotOptimize(map.rows.data());
    }
    timing.counters["arms"] = static_cast<double>(kArms.ArmCount());
}

// The same map as the exact analysis makes it: every factor of every arm.
void ExactMapOf(benchmark::State& timing, levy::AnalysisRequest request) {
    for (auto _ : timing) {
        for (std::size_t arm = 0; arm < kArms.ArmCount(); ++arm) {
            request.inputs.armLength = kArms.ArmLength(arm);
            const levy::Analysis analysis = levy::AnalyseExactly(request);
            benchmark::DoNotOptimize(analysis.runs.data());
        }
    }
    timing.counters["arms"] = static_cast<double>(kArms.ArmCount());
}

void BM_Map_Analysis(benchmark::State& timing) {
    MapOf(timing, LineInputs());
}

void BM_Map_ReportScans(benchmark::State& timing) {
    levy::BandSelection bands;
    bands.SelectAll();
    levy::CalculationState state = levy::LoadedState();
    state.wireVelocityFactor = 0.95;
    state.lineVelocityFactor = 0.92;
    state.maxLineLength = kLongestLine;
    std::string report;
    for (auto _ : timing) {
        for (std::size_t arm = 0; arm < kArms.ArmCount(); ++arm) {
            state.armLength = kArms.ArmLength(arm);
            levy::RunScan(state, bands, report);
            benchmark::DoNotOptimize(report.data());
        }
    }
    timing.counters["arms"] = static_cast<double>(kArms.ArmCount());
}

void BM_Map_WholeBand(benchmark::State& timing) {
    MapOf(timing, LineInputs(true));
}
void BM_Map_WholeBand_Exact(benchmark::State& timing) {
    ExactMapOf(timing, LineInputs(true));
}
void BM_Map_Uncertain(benchmark::State& timing) {
    MapOf(timing, LineInputs(false, kBothUncertain));
}
void BM_Map_Uncertain_Exact(benchmark::State& timing) {
    ExactMapOf(timing, LineInputs(false, kBothUncertain));
}
void BM_Map_WholeBandUncertain(benchmark::State& timing) {
    MapOf(timing, LineInputs(true, kBothUncertain));
}
void BM_Map_WholeBandUncertain_Exact(benchmark::State& timing) {
    ExactMapOf(timing, LineInputs(true, kBothUncertain));
}

BENCHMARK(BM_Map_Analysis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map_ReportScans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map_WholeBand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map_WholeBand_Exact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map_Uncertain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map_Uncertain_Exact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map_WholeBandUncertain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map_WholeBandUncertain_Exact)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return levy::bench::RunWithRatios(
        argc, argv,
        {{"BM_Map_ReportScans", "BM_Map_Analysis", "single frequencies: report scans / map"},
         {"BM_Map_WholeBand_Exact", "BM_Map_WholeBand", "whole bands: exact / map"},
         {"BM_Map_Uncertain_Exact", "BM_Map_Uncertain", "uncertainties 0.02: exact / map"},
         {"BM_Map_WholeBandUncertain_Exact", "BM_Map_WholeBandUncertain",
          "whole bands and uncertainties: exact / map"}});
}
