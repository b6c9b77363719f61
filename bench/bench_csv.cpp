// SPDX-License-Identifier: GPL-3.0-or-later
// Time of levyline-cli writing its largest CSVs, the whole process as a user starts it,
// against a bare loop of the sines those CSVs cannot avoid, measured in the same run: 13
// columns at every length to 10000 m, the same in whole-band mode, and 1000 more frequencies
// at 10000 m. Both sides are timed by the processor time they take (the process's user and
// system time, the loop's thread time), which other work on a shared machine hardly moves;
// the process's wall time is shown beside it. Peak memory is measured with /usr/bin/time -v:
// a child started from here inherits this process's high-water mark.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "bench/ratios.h"

namespace {

constexpr double kLargestMaximum = 10000.0;

levy::AnalysisRequest LargestRequest(bool wholeBand) {
    levy::AnalysisRequest request;
    request.inputs = {10.0, 0.95, 0.92, kLargestMaximum};
    request.columns =
        levy::ChooseColumns({std::bitset<levy::kBandCount>().set(),
                             {},
                             wholeBand ? std::optional(levy::BandPlan::France) : std::nullopt});
    return request;
}

// The phases whose sines the CSV's factors need, formed as the analysis forms them: one per
// column and row for a single frequency, and for a span its two ends, unless a multiple of
// pi lies between them (the factor is then 0 without a sine).
std::vector<double> SinesOf(const levy::AnalysisRequest& request) {
    const levy::ColumnFactors factors(request.inputs, request.uncertainty, request.columns);
    const std::vector<double> lengths = levy::ExaminedLengths(request.inputs.maxLineLength);
    const std::size_t samples = levy::SampleCount(request.inputs.maxLineLength, lengths.size());
    std::vector<double> phases;
    for (std::size_t sample = 0; sample < samples; ++sample) {
        for (std::size_t column = 0; column < factors.ColumnCount(); ++column) {
            const levy::PhaseSpan span =
                levy::SpanOfPhases(factors.Corners(), factors.DoubledPi(),
                                   factors.Wavelengths(column), lengths[sample], [](double) {});
            if (span.lowest == span.highest) {
                phases.push_back(span.lowest);
            } else if (std::ceil(span.lowest / std::numbers::pi) * std::numbers::pi >
                       span.highest) {
                phases.push_back(span.lowest);
                phases.push_back(span.highest);
            }
        }
    }
    return phases;
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BareSines(benchmark::State& timing, const std::vector<double>& phases) {
    for (auto _ : timing) {
        const double start = ThreadSeconds();
        double sum = 0.0;
        for (double phase : phases) {
            sum += std::floor(std::fabs(std::sin(phase)) * 100.0) / 100.0;
        }
        benchmark::DoNotOptimize(sum);
        timing.SetIterationTime(ThreadSeconds() - start);
    }
    timing.counters["sines"] = static_cast<double>(phases.size());
}

struct ProcessRun {
    int status = -1;
    double processorSeconds = 0.0;  // user and system
    double wallSeconds = 0.0;
};

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// levyline-cli with these arguments, its standard output written to path.
ProcessRun RunCli(const std::vector<std::string>& args, const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words{LEVYLINE_CLI_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawn(&pid, LEVYLINE_CLI_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        run.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.processorSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void WholeProcess(benchmark::State& timing, const std::vector<std::string>& args,
                  const std::string& path) {
    double wall = 0.0;
    for (auto _ : timing) {
        const ProcessRun run = RunCli(args, path);
        if (run.status != 0) {
            timing.SkipWithError("levyline-cli failed");
            return;
        }
        timing.SetIterationTime(run.processorSeconds);
        wall += run.wallSeconds;
    }
    timing.counters["wall_ms"] = benchmark::Counter(wall * 1e3, benchmark::Counter::kAvgIterations);
    if (path != "/dev/null") {
        std::filesystem::remove(path);
    }
}

std::string FilePath() {
    return (std::filesystem::temp_directory_path() / "levyline-bench.csv").string();
}

const std::vector<std::string> kLargest = {"--toutes-bandes", "--max", "10000", "--format", "csv"};

std::vector<std::string> WithWholeBand() {
    std::vector<std::string> args = kLargest;
    args.push_back("--bande-entiere");
    return args;
}

std::vector<std::string> ThousandFrequencies() {
    std::vector<std::string> args = {"--max", "10000", "--format", "csv"};
    for (int i = 0; i < 1000; ++i) {
        args.insert(args.end(), {"--frequence", std::to_string(1000 + 7 * i)});
    }
    return args;
}

void BM_Sines_LargestCsv(benchmark::State& timing) {
    BareSines(timing, SinesOf(LargestRequest(false)));
}
void BM_Process_LargestCsv(benchmark::State& timing) {
    WholeProcess(timing, kLargest, FilePath());
}
void BM_Sines_WholeBandCsv(benchmark::State& timing) {
    BareSines(timing, SinesOf(LargestRequest(true)));
}
void BM_Process_WholeBandCsv(benchmark::State& timing) {
    WholeProcess(timing, WithWholeBand(), FilePath());
}
// 100 million factors and half a gigabyte of text: to /dev/null, for its time and memory.
void BM_Process_ThousandFrequenciesCsv(benchmark::State& timing) {
    WholeProcess(timing, ThousandFrequencies(), "/dev/null");
}
// What any run of the program costs before it computes anything.
void BM_Process_Version(benchmark::State& timing) {
    WholeProcess(timing, {"--version"}, "/dev/null");
}

BENCHMARK(BM_Sines_LargestCsv)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Process_LargestCsv)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Sines_WholeBandCsv)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Process_WholeBandCsv)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Process_ThousandFrequenciesCsv)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Process_Version)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    return levy::bench::RunWithRatios(
        argc, argv,
        {{"BM_Process_LargestCsv", "BM_Sines_LargestCsv", "largest CSV: whole process / its sines"},
         {"BM_Process_WholeBandCsv", "BM_Sines_WholeBandCsv",
          "whole-band CSV: whole process / its sines"},
         {"BM_Process_WholeBandCsv", "BM_Sines_LargestCsv",
          "whole-band CSV: whole process / the largest CSV's sines"}});
}
