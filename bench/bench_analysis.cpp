// SPDX-License-Identifier: GPL-3.0-or-later
// Time of the largest analysis (13 columns, 10000 m) against the scan of the same inputs:
// the analysis evaluates the same factors and keeps them, then its CSV is written to a file,
// either from the analysis held whole or computed as it is written.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "analysis/analysis.h"
#include "calc/bands.h"
#include "calc/line_scan.h"
#include "fast/calculate.h"
#include "formats/analysis_csv.h"

namespace {

constexpr double kLargestMaximum = 10000.0;

levy::AnalysisRequest LargestRequest() {
    levy::AnalysisRequest request;
    request.inputs = {10.0, 0.95, 0.92, kLargestMaximum};
    request.columns = levy::ChooseColumns({std::bitset<levy::kBandCount>().set(), {}, {}});
    return request;
}

void BM_LargestScan(benchmark::State& timing) {
    levy::CalculationState state = levy::LoadedState();
    state.armLength = 10.0;
    state.wireVelocityFactor = 0.95;
    state.lineVelocityFactor = 0.92;
    state.maxLineLength = kLargestMaximum;
    levy::BandSelection bands;
    bands.SelectAll();
    std::string report;
    for (auto _ : timing) {
        levy::RunScan(state, bands, report);
        benchmark::DoNotOptimize(report.data());
    }
}

void BM_LargestAnalysis(benchmark::State& timing) {
    const levy::AnalysisRequest request = LargestRequest();
    for (auto _ : timing) {
        const levy::Analysis analysis = levy::Analyse(request);
        benchmark::DoNotOptimize(analysis.hundredths.data());
    }
}

void BM_LargestAnalysisCsvToFile(benchmark::State& timing) {
    const levy::AnalysisRequest request = LargestRequest();
    const std::string path = "/tmp/levyline-bench-analysis.csv";
    for (auto _ : timing) {
        const std::string csv = levy::AnalysisCsv(levy::Analyse(request));
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            timing.SkipWithError("cannot write the CSV file");
            return;
        }
        std::fwrite(csv.data(), 1, csv.size(), file);
        std::fclose(file);
    }
    std::remove(path.c_str());
}

// The CSV as levyline-cli writes it: computed a block at a time as it is written.
void BM_LargestCsvStreamToFile(benchmark::State& timing) {
    const levy::AnalysisRequest request = LargestRequest();
    const std::string path = "/tmp/levyline-bench-stream.csv";
    for (auto _ : timing) {
        const levy::AnalysisCsvStream stream(request);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            timing.SkipWithError("cannot write the CSV file");
            return;
        }
        stream.WriteTo([file](std::string_view piece) {
            return std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
        });
        std::fclose(file);
    }
    std::remove(path.c_str());
}

BENCHMARK(BM_LargestScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargestAnalysis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargestAnalysisCsvToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargestCsvStreamToFile)->Unit(benchmark::kMillisecond);

}  // namespace
