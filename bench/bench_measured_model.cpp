// SPDX-License-Identifier: GPL-3.0-or-later
// The measured model's costs: reading a file of a million points, and the analysis of every
// band over 10000 m of line, without uncertainty and with |ΔS11| and ΔZ0 carried to the tuner.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <variant>

#include "analysis/analysis.h"
#include "calc/bands.h"
#include "fullmodel/measured_model.h"

namespace levy {
namespace {

// A sweep from 1.8 to 29.7 MHz whose reflection turns round the chart, as a doublet's does.
std::string SweepText(std::size_t points) {
    std::string text = "# HZ S RI R 50\n";
    text.reserve(points * 40);
    for (std::size_t i = 0; i < points; ++i) {
        const double hz = 1.8e6 + 27.9e6 * double(i) / double(points - 1);
        const double turn = hz / 2.0e6;
        text += std::to_string(std::llround(hz)) + " " + std::to_string(0.5 * std::cos(turn)) +
                " " + std::to_string(0.5 * std::sin(turn)) + "\n";
    }
    return text;
}

Measurement SweepOf(std::size_t points) {
    return std::get<Measurement>(ReadTouchstone(SweepText(points), 1));
}

void ReadsAMillionPoints(benchmark::State& state) {
    const std::string text = SweepText(kMostMeasuredPoints);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadTouchstone(text, 1));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(ReadsAMillionPoints)->Unit(benchmark::kMillisecond);

// Every band, 10000 m, measured through 20 m; range(0): 0 without uncertainty, 1 with
// |ΔS11| 0.01 and ΔZ0 20 Ω (27 combinations a frequency).
void AnalysesEveryBand(benchmark::State& state) {
    FullModelRequest request;
    request.inputs = ReadLineInputs({"0.95", "10", "0.92", "10000"});
    ColumnChoice choice;
    choice.listItems.set();
    request.columns = ChooseColumns(choice);
    MeasuredSource source;
    source.measurement = SweepOf(1000);
    source.measuredThrough = 20.0;
    source.reflectionUncertainty = state.range(0) == 0 ? 0.0 : 0.01;
    source.lineImpedanceUncertainty = state.range(0) == 0 ? 0.0 : 20.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AnalyseMeasuredModel(request, source));
    }
}
BENCHMARK(AnalysesEveryBand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace levy

BENCHMARK_MAIN();
