// SPDX-License-Identifier: GPL-3.0-or-later
// The full model's two stages. The antenna: a whole `levyline-cli --modele complet` run for
// a 2 × 20 m doublet (2 mm, 10 m, average ground) on every band, whole band, against one
// serial run of the project's engine (LEVYLINE_NEC2C, or the build's levyline-nec2c) on the
// same frequencies, side by side: the program cold (an empty cache folder, so it makes its
// ground grids), then 2 m higher over the grids the first made. The line and the tuner, once
// the impedances are known: 100 001 lengths × 39 frequencies.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "antenna/nec_deck.h"
#include "calc/bands.h"
#include "calc/decimal_text.h"
#include "fullmodel/full_model.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program with its output thrown away, in a folder; false when it fails.
bool RunQuietly(std::vector<std::string> words, const fs::path& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return error == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

std::string EnginePath() {
    const char* named = getenv("LEVYLINE_NEC2C");
    return named != nullptr && *named != '\0' ? named : LEVYLINE_ENGINE_PATH;
}

// Every band of the list, whole band: the plan's bands that hold them, three frequencies
// each (the 13 items fall in 9 bands, so 27 frequencies).
levy::FullModelRequest AllBandsRequest(double maxLineLength) {
    levy::FullModelRequest request;
    request.inputs = {20.0, 0.95, 0.92, maxLineLength};
    request.columns =
        levy::ChooseColumns({std::bitset<levy::kBandCount>().set(), {}, levy::BandPlan::France});
    return request;
}

std::vector<double> Frequencies(const levy::FullModelRequest& request) {
    std::vector<double> khz;
    for (const levy::EvaluatedFrequency& f : levy::EvaluatedFrequencies(request.columns)) {
        khz.push_back(f.khz);
    }
    return khz;
}

// The program's cache folder, ground grids included, for the runs that follow.
void UseCacheFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    setenv("LEVYLINE_CACHE_DIR", folder.c_str(), 1);
}

bool RunCli(const std::string& height) {
    return RunQuietly({LEVYLINE_CLI_PATH, "--modele", "complet", "--bras", "20", "--hauteur",
                       height, "--toutes-bandes", "--bande-entiere", "--format", "json"},
                      fs::temp_directory_path());
}

// Cold: an empty cache folder for each run, so each makes its ground grids.
void BM_WholeCliRun(benchmark::State& timing) {
    const fs::path cache = fs::temp_directory_path() / "levyline-bench-cli-cache";
    for (auto _ : timing) {
        timing.PauseTiming();
        UseCacheFolder(cache);
        timing.ResumeTiming();
        if (!RunCli("10")) {
            timing.SkipWithError("levyline-cli failed");
            break;
        }
    }
    fs::remove_all(cache);
}

// A second antenna over the same ground, 2 m higher, with the grids that the first run made
// (a single antenna keeps no feed point on disk: only its ground grids are reused).
void BM_WholeCliRunOverKeptGrids(benchmark::State& timing) {
    const fs::path cache = fs::temp_directory_path() / "levyline-bench-cli-cache";
    UseCacheFolder(cache);
    if (!RunCli("10")) {
        timing.SkipWithError("levyline-cli failed");
        return;
    }
    for (auto _ : timing) {
        if (!RunCli("12")) {
            timing.SkipWithError("levyline-cli failed");
            break;
        }
    }
    fs::remove_all(cache);
}

void BM_SerialNec2c(benchmark::State& timing) {
    const levy::FullModelRequest request = AllBandsRequest(20.0);
    const levy::Doublet doublet = levy::DoubletOf(request);
    const std::vector<double> khz = Frequencies(request);
    const int segments = levy::SegmentCount(doublet, *std::max_element(khz.begin(), khz.end()));
    const fs::path folder = fs::temp_directory_path() / "levyline-bench-nec";
    fs::create_directories(folder);
    std::ofstream(folder / "all.nec") << levy::NecDeck(doublet, segments, khz);
    for (auto _ : timing) {
        if (!RunQuietly({EnginePath(), "-i", "all.nec", "-o", "all.out"}, folder)) {
            timing.SkipWithError("nec2c failed");
            break;
        }
    }
    fs::remove_all(folder);
    timing.counters["frequencies"] = static_cast<double>(khz.size());
}

// The decks levyline-cli hands the engine, each frequency at each of its own segment counts,
// run one after the other: the serial reference for the same work.
void BM_SerialEngineSameDecks(benchmark::State& timing) {
    const levy::FullModelRequest request = AllBandsRequest(20.0);
    const levy::Doublet doublet = levy::DoubletOf(request);
    const std::vector<double> khz = Frequencies(request);
    const fs::path folder = fs::temp_directory_path() / "levyline-bench-decks";
    fs::create_directories(folder);
    std::vector<std::string> decks;
    for (std::size_t i = 0; i < khz.size(); ++i) {
        const double one[] = {khz[i]};
        for (const int segments : levy::ConvergenceCounts(doublet, khz[i])) {
            decks.push_back("f" + std::to_string(i) + "-" + std::to_string(segments) + ".nec");
            std::ofstream(folder / decks.back()) << levy::NecDeck(doublet, segments, one);
        }
    }
    for (auto _ : timing) {
        for (const std::string& deck : decks) {
            if (!RunQuietly({EnginePath(), "-i", deck, "-o", deck + ".out"}, folder)) {
                timing.SkipWithError("the engine failed");
                fs::remove_all(folder);
                return;
            }
        }
    }
    fs::remove_all(folder);
    timing.counters["frequencies"] = static_cast<double>(khz.size());
}

// 13 columns of three frequencies each, 25 kHz either side of each list item.
levy::FullModelRequest ThirtyNineFrequencies() {
    levy::FullModelRequest request = AllBandsRequest(10000.0);
    request.columns.clear();
    for (std::string_view text : levy::kBandTexts) {
        const double khz = levy::ParseNumber(text);
        request.columns.push_back({std::string(text), khz - 25.0, khz + 25.0});
    }
    return request;
}

void AtTuner(benchmark::State& timing, levy::TunerLimits limits) {
    levy::FullModelRequest request = ThirtyNineFrequencies();
    request.tuner = limits;
    levy::FeedPointSolver solver;
    const std::vector<levy::FeedPoint> points = levy::SolveFeedPoints(solver, request);
    std::size_t samples = 0;
    for (auto _ : timing) {
        const levy::FullModelAnalysis analysis = levy::AnalyseAtTuner(request, points);
        samples = analysis.sampleCount;
        benchmark::DoNotOptimize(analysis.runs.data());
    }
    timing.counters["lengths"] = static_cast<double>(samples);
    timing.counters["frequencies"] = static_cast<double>(points.size());
}

void BM_AtTunerRangeOnly(benchmark::State& timing) {
    AtTuner(timing, {});
}

void BM_AtTunerWithSwrAndLossLimits(benchmark::State& timing) {
    levy::TunerLimits limits;
    limits.swrMax = 10.0;
    limits.lossMaxDb = 3.0;
    AtTuner(timing, limits);
}

BENCHMARK(BM_WholeCliRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeCliRunOverKeptGrids)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SerialNec2c)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SerialEngineSameDecks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AtTunerRangeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtTunerWithSwrAndLossLimits)->Unit(benchmark::kMillisecond);

}  // namespace
