// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner networks, once the feed points are known: 100 001 lengths × 39 frequencies with
// the T network and its loss, beside today's R/X box sweep of the same lengths, in one run.
// And one exact solve of each network, for the cost of a readout.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/ratios.h"
#include "calc/bands.h"
#include "calc/decimal_text.h"
#include "fullmodel/full_model.h"
#include "tuner/l_network.h"
#include "tuner/t_network.h"

namespace {

// 13 columns of three frequencies each, 25 kHz either side of each list item; a 2 × 20 m
// doublet and 10000 m of ladder line.
levy::FullModelRequest ThirtyNineFrequencies() {
    levy::FullModelRequest request;
    request.inputs = {20.0, 0.95, 0.92, 10000.0};
    for (std::string_view text : levy::kBandTexts) {
        const double khz = levy::ParseNumber(text);
        request.columns.push_back({std::string(text), khz - 25.0, khz + 25.0});
    }
    return request;
}

const std::vector<levy::FeedPoint>& FeedPoints() {
    static const std::vector<levy::FeedPoint> points = [] {
        levy::FeedPointSolver solver;
        return levy::SolveFeedPoints(solver, ThirtyNineFrequencies());
    }();
    return points;
}

void BM_BoxSweep(benchmark::State& timing) {
    const levy::FullModelRequest request = ThirtyNineFrequencies();
    const std::vector<levy::FeedPoint>& points = FeedPoints();
    for (auto _ : timing) {
        const levy::FullModelAnalysis analysis = levy::AnalyseAtTuner(request, points);
        benchmark::DoNotOptimize(analysis.runs.data());
    }
}

// The same analysis with the T network and its loss: every length judged by its map.
void BM_TNetworkSweep(benchmark::State& timing) {
    levy::FullModelRequest request = ThirtyNineFrequencies();
    request.network.kind = levy::TunerKind::T;
    const std::vector<levy::FeedPoint>& points = FeedPoints();
    std::size_t nodes = 0;
    std::size_t exact = 0;
    for (auto _ : timing) {
        const levy::FullModelAnalysis analysis = levy::AnalyseAtTuner(request, points);
        benchmark::DoNotOptimize(analysis.runs.data());
        nodes = 0;
        exact = 0;
        for (const auto& map : analysis.maps) {
            nodes += map->SolvedNodes();
            exact += map->ExactLoads();
        }
    }
    timing.counters["nodes"] = static_cast<double>(nodes);
    timing.counters["exact"] = static_cast<double>(exact);
}

// With a loss limit on the total, as --pertes-max gives it.
void BM_TNetworkSweepWithLossLimit(benchmark::State& timing) {
    levy::FullModelRequest request = ThirtyNineFrequencies();
    request.network.kind = levy::TunerKind::T;
    request.tuner.lossMaxDb = 3.0;
    const std::vector<levy::FeedPoint>& points = FeedPoints();
    for (auto _ : timing) {
        const levy::FullModelAnalysis analysis = levy::AnalyseAtTuner(request, points);
        benchmark::DoNotOptimize(analysis.runs.data());
    }
}

void BM_ExactT(benchmark::State& timing) {
    const levy::TNetwork network;
    for (auto _ : timing) {
        benchmark::DoNotOptimize(levy::MatchT(network, 7.1, {23.0, 310.0}));
    }
}

void BM_ExactL(benchmark::State& timing) {
    const levy::LNetwork network;
    for (auto _ : timing) {
        benchmark::DoNotOptimize(levy::MatchL(network, 7.1, {23.0, 310.0}));
    }
}

BENCHMARK(BM_BoxSweep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TNetworkSweep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TNetworkSweepWithLossLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactT)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExactL)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return levy::bench::RunWithRatios(
        argc, argv,
        {{"BM_TNetworkSweep", "BM_BoxSweep", "T network sweep / box sweep"},
         {"BM_TNetworkSweepWithLossLimit", "BM_BoxSweep", "T network with a loss limit / box"}});
}
