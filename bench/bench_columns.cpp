// SPDX-License-Identifier: GPL-3.0-or-later
// Time of choosing the columns for many frequencies given on the command line: each new one is
// looked up among those already chosen.
#include <benchmark/benchmark.h>

#include <vector>

#include "analysis/analysis_columns.h"

namespace {

void BM_ChooseColumns_Distinct(benchmark::State& timing) {
    levy::ColumnChoice choice;
    for (int khz = 1; khz <= timing.range(0); ++khz) {
        choice.extraKhz.push_back(static_cast<double>(khz));
    }
    for (auto _ : timing) {
        const std::vector<levy::Column> columns = levy::ChooseColumns(choice);
        benchmark::DoNotOptimize(columns.data());
    }
    timing.SetComplexityN(timing.range(0));
}

}  // namespace

BENCHMARK(BM_ChooseColumns_Distinct)
    ->RangeMultiplier(4)
    ->Range(1250, 80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
