// SPDX-License-Identifier: GPL-3.0-or-later
// The full model's map of 81 arms (2 × 5 … 2 × 45 m by 0.5 m) over the 13 list bands, 2 mm
// wire 10 m over average ground (Sommerfeld), side by side in one run with the engine's own
// cost: every deck of the map run one after the other, each waited for and each making its
// ground grid, divided by the processors this process may use. The map runs the project's
// engine cold: no feed point kept, and a ground grid folder empty at the start, so each of
// the 13 grids is made once and read by the other 80 arms. Then the same map again with
// another tuner, answered by the disk cache, and the stage at the tuner alone (what a change
// of line, balun or tuner redraws). Last, one antenna's 13 runs one after the other: with its
// grids made, with the grids that another antenna over the same ground made (a second run
// at another height), and in free space (the wire's own solution, no ground at all).
// Run it as `taskset -c 0-3 build/default/bench/bench_full_map`.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "antenna/ground_grids.h"
#include "antenna/nec_deck.h"
#include "antenna/nec_run.h"
#include "bench/ratios.h"
#include "calc/bands.h"
#include "fullmodel/full_model_map.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const levy::ArmSweep kSweep{500, 4500, 50};

levy::FullModelRequest MapRequest() {
    levy::FullModelRequest request;
    request.inputs = {20.0, 0.95, 0.92, 30.0};
    request.columns = levy::ChooseColumns({std::bitset<levy::kBandCount>().set(), {}, {}});
    return request;
}

unsigned Processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set))
                                                       : 1u;
}

fs::path FreshFolder(const char* name) {
    const fs::path folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

levy::NecProgram ProjectEngine(const fs::path& grids = {}) {
    levy::NecProgram engine(LEVYLINE_ENGINE_PATH);
    engine.groundGrids = grids.string();
    return engine;
}

bool RunNec2c(const fs::path& folder, const std::string& deck) {
    std::string program = LEVYLINE_ENGINE_PATH;
    std::string input = "-i";
    std::string deckName = deck;
    std::string output = "-o";
    std::string result = deck + ".out";
    char* const argv[] = {program.data(), input.data(),  deckName.data(),
                          output.data(),  result.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return error == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The decks the map's solver hands the engine: one per arm, frequency and convergence count,
// each wire cut as FeedPointSolver cuts it.
std::vector<std::string> WriteMapDecks(const fs::path& folder) {
    const levy::FullModelRequest request = MapRequest();
    std::vector<double> khz;
    for (const levy::EvaluatedFrequency& f : levy::EvaluatedFrequencies(request.columns)) {
        khz.push_back(f.khz);
    }
    std::vector<std::string> names;
    for (std::size_t arm = 0; arm < kSweep.ArmCount(); ++arm) {
        const levy::Doublet doublet =
            levy::DoubletOf(levy::ArmRequest(request, kSweep.ArmLength(arm)));
        for (const double f : khz) {
            for (const int segments : levy::ConvergenceCounts(doublet, f)) {
                names.push_back("d" + std::to_string(names.size()) + ".nec");
                std::ofstream(folder / names.back()) << levy::NecDeck(doublet, segments, {&f, 1});
            }
        }
    }
    return names;
}

void BM_SerialEngineByProcessors(benchmark::State& timing) {
    const fs::path folder = FreshFolder("levyline-bench-map-decks");
    const std::vector<std::string> decks = WriteMapDecks(folder);
    for (auto _ : timing) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& deck : decks) {
            if (!RunNec2c(folder, deck)) {
                timing.SkipWithError("nec2c failed");
                return;
            }
        }
        const std::chrono::duration<double> serial = std::chrono::steady_clock::now() - start;
        timing.counters["serial_s"] = serial.count();
        timing.SetIterationTime(serial.count() / Processors());
    }
    timing.counters["runs"] = static_cast<double>(decks.size());
    timing.counters["processors"] = Processors();
    fs::remove_all(folder);
}

void BM_FullMap(benchmark::State& timing) {
    const levy::FullModelRequest request = MapRequest();
    for (auto _ : timing) {
        timing.PauseTiming();
        const fs::path grids = FreshFolder("levyline-bench-map-grids");
        timing.ResumeTiming();
        const auto points = levy::SolveMapFeedPoints(request, kSweep, {ProjectEngine(grids)});
        benchmark::DoNotOptimize(levy::MapAtTuner(request, kSweep, points).rows.data());
    }
}

void BM_FullMapAgainFromDisk(benchmark::State& timing) {
    const fs::path folder = FreshFolder("levyline-bench-map-cache");
    levy::FeedPointDiskCache disk(folder, "bench");
    levy::FullModelRequest request = MapRequest();
    levy::SolveMapFeedPoints(request, kSweep, {ProjectEngine(), &disk});
    request.tuner.rMax = 1000.0;
    for (auto _ : timing) {
        levy::FeedPointDiskCache again(folder, "bench");
        const auto points = levy::SolveMapFeedPoints(request, kSweep, {ProjectEngine(), &again});
        benchmark::DoNotOptimize(levy::MapAtTuner(request, kSweep, points).rows.data());
    }
    fs::remove_all(folder);
}

void BM_MapAtTunerOnly(benchmark::State& timing) {
    const levy::FullModelRequest request = MapRequest();
    const auto points = levy::SolveMapFeedPoints(request, kSweep, {ProjectEngine()});
    for (auto _ : timing) {
        benchmark::DoNotOptimize(levy::MapAtTuner(request, kSweep, points).rows.data());
    }
}

// One 2 × 20 m antenna's decks over the map's 13 frequencies, both convergence counts each, at
// a height, over a ground.
std::vector<levy::NecJob> AntennaJobs(double height, levy::GroundPreset ground) {
    const levy::FullModelRequest request = MapRequest();
    levy::Doublet doublet = levy::DoubletOf(levy::ArmRequest(request, 20.0));
    doublet.height = height;
    doublet.ground = levy::ChoiceOf(ground).ground;
    std::vector<levy::NecJob> jobs;
    for (const levy::EvaluatedFrequency& f : levy::EvaluatedFrequencies(request.columns)) {
        const double khz[] = {f.khz};
        for (const int segments : levy::ConvergenceCounts(doublet, f.khz)) {
            jobs.push_back({levy::NecDeck(doublet, segments, khz), ""});
        }
    }
    return jobs;
}

levy::NecProgram SerialEngine(const fs::path& grids) {
    levy::NecProgram engine = ProjectEngine(grids);
    engine.parallelRuns = 1;
    return engine;
}

void BM_AntennaMakingItsGrids(benchmark::State& timing) {
    const std::vector<levy::NecJob> jobs = AntennaJobs(10.0, levy::GroundPreset::Average);
    for (auto _ : timing) {
        timing.PauseTiming();
        const fs::path grids = FreshFolder("levyline-bench-antenna-grids");
        timing.ResumeTiming();
        benchmark::DoNotOptimize(levy::RunNec(SerialEngine(grids), jobs).data());
    }
}

// Another height over the same ground: the grids are those the first antenna made.
void BM_SecondAntennaOverTheSameGround(benchmark::State& timing) {
    const fs::path grids = FreshFolder("levyline-bench-antenna-grids");
    levy::RunNec(SerialEngine(grids), AntennaJobs(10.0, levy::GroundPreset::Average));
    const std::vector<levy::NecJob> jobs = AntennaJobs(12.0, levy::GroundPreset::Average);
    for (auto _ : timing) {
        benchmark::DoNotOptimize(levy::RunNec(SerialEngine(grids), jobs).data());
    }
    fs::remove_all(grids);
}

void BM_AntennaInFreeSpace(benchmark::State& timing) {
    const std::vector<levy::NecJob> jobs = AntennaJobs(12.0, levy::GroundPreset::FreeSpace);
    for (auto _ : timing) {
        benchmark::DoNotOptimize(levy::RunNec(SerialEngine({}), jobs).data());
    }
}

BENCHMARK(BM_SerialEngineByProcessors)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_FullMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FullMapAgainFromDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapAtTunerOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AntennaMakingItsGrids)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SecondAntennaOverTheSameGround)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AntennaInFreeSpace)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return levy::bench::RunWithRatios(
        argc, argv,
        {{"BM_FullMap", "BM_SerialEngineByProcessors",
          "full map / (serial engine time / processors)"},
         {"BM_SecondAntennaOverTheSameGround", "BM_AntennaInFreeSpace",
          "second antenna over the ground / the wire alone"}});
}
