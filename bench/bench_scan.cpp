// SPDX-License-Identifier: GPL-3.0-or-later
// Time of the scan against the sines it cannot avoid, and of the boundary scan that
// avoids them.
//
// Each scan benchmark has a baseline that evaluates, on the very phases the scan meets,
// the sine and the truncation of every factor and nothing else; the ratio of the two
// shows what the scan adds to that work. The boundary scan, run on the same inputs,
// writes the same report while computing only the factors next to each boundary.
#include <benchmark/benchmark.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "calc/bands.h"
#include "calc/decimal_text.h"
#include "calc/line_scan.h"
#include "fast/boundary_scan.h"
#include "fast/calculate.h"

namespace {

struct Scenario {
    levy::BandSelection bands;
    double maxLineLength;
};

levy::BandSelection Bands(std::initializer_list<std::string_view> texts) {
    levy::BandSelection bands;
    for (std::string_view text : texts) {
        bands.Select(levy::FindBand(text).value());
    }
    return bands;
}

levy::BandSelection AllBands() {
    levy::BandSelection bands;
    bands.SelectAll();
    return bands;
}

const Scenario kOneBand{Bands({"7100"}), 20.0};
const Scenario kThreeBands{Bands({"3650", "7100", "14150"}), 20.0};
const Scenario kLargest{AllBands(), 10000.0};

levy::CalculationState DefaultState(double maxLineLength) {
    levy::CalculationState state = levy::LoadedState();
    state.armLength = 10.0;
    state.wireVelocityFactor = 0.95;
    state.lineVelocityFactor = 0.92;
    state.maxLineLength = maxLineLength;
    return state;
}

// The phases in the order the scan evaluates them: the pass at length 0, then every
// length of the loop, each over the selected bands.
std::vector<double> PhasesOf(const Scenario& scenario) {
    const levy::CalculationState state = DefaultState(scenario.maxLineLength);
    std::vector<double> wavelengths;
    for (std::size_t index = 0; index < levy::kBandCount; ++index) {
        if (scenario.bands.IsSelected(index)) {
            wavelengths.push_back(300000.0 / levy::ParseNumber(scenario.bands.ItemText(index)));
        }
    }
    std::vector<double> lengths{0.0};
    const double end = scenario.maxLineLength + 0.1;
    for (double length = 0.0; length <= end; length += 0.1) {
        lengths.push_back(length);
    }
    std::vector<double> phases;
    for (double length : lengths) {
        const double electrical =
            state.armLength / state.wireVelocityFactor + length / state.lineVelocityFactor;
        for (double wavelength : wavelengths) {
            phases.push_back((electrical * (state.piValue + state.piValue)) / wavelength);
        }
    }
    return phases;
}

void RunScanOn(benchmark::State& timing, const Scenario& scenario) {
    levy::CalculationState state = DefaultState(scenario.maxLineLength);
    std::string report;
    for (auto _ : timing) {
        levy::RunScan(state, scenario.bands, report);
        benchmark::DoNotOptimize(report.data());
    }
    timing.counters["factors"] = static_cast<double>(PhasesOf(scenario).size());
}

void RunBoundaryScanOn(benchmark::State& timing, const Scenario& scenario) {
    levy::CalculationState state = DefaultState(scenario.maxLineLength);
    std::string report;
    for (auto _ : timing) {
        levy::RunBoundaryScan(state, scenario.bands, report);
        benchmark::DoNotOptimize(report.data());
    }
}

void SinesOf(benchmark::State& timing, const Scenario& scenario) {
    const std::vector<double> phases = PhasesOf(scenario);
    for (auto _ : timing) {
        double sum = 0.0;
        for (double phase : phases) {
            sum += std::floor(std::fabs(std::sin(phase)) * 100.0) / 100.0;
        }
        benchmark::DoNotOptimize(sum);
    }
    timing.counters["factors"] = static_cast<double>(phases.size());
}

void BM_Scan_7100(benchmark::State& timing) {
    RunScanOn(timing, kOneBand);
}
void BM_BoundaryScan_7100(benchmark::State& timing) {
    RunBoundaryScanOn(timing, kOneBand);
}
void BM_Sines_7100(benchmark::State& timing) {
    SinesOf(timing, kOneBand);
}
void BM_Scan_3650_7100_14150(benchmark::State& timing) {
    RunScanOn(timing, kThreeBands);
}
void BM_BoundaryScan_3650_7100_14150(benchmark::State& timing) {
    RunBoundaryScanOn(timing, kThreeBands);
}
void BM_Sines_3650_7100_14150(benchmark::State& timing) {
    SinesOf(timing, kThreeBands);
}
void BM_Scan_AllBands_10000m(benchmark::State& timing) {
    RunScanOn(timing, kLargest);
}
void BM_BoundaryScan_AllBands_10000m(benchmark::State& timing) {
    RunBoundaryScanOn(timing, kLargest);
}
void BM_Sines_AllBands_10000m(benchmark::State& timing) {
    SinesOf(timing, kLargest);
}

BENCHMARK(BM_Scan_7100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoundaryScan_7100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sines_7100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scan_3650_7100_14150)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoundaryScan_3650_7100_14150)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sines_3650_7100_14150)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scan_AllBands_10000m)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundaryScan_AllBands_10000m)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sines_AllBands_10000m)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
