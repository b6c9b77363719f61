// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of the full model's largest admitted CSVs, from the analysis at the tuner to
// the last piece handed over (as levyline-cli writes it, without nec2c: fixed feed points):
// 1499 frequencies × 100 001 lengths (10 000 m) and 9999 frequencies (the most admitted) ×
// 15 001 lengths (1500 m), each 150 million cells at most, with an uncertain line factor
// (three lines per frequency). Each runs in a child process of its own, whose
// high-water mark (ru_maxrss, this process's small one included) is the counter peak_MiB;
// the target is 64 MiB at most.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/full_model_csv.h"
#include "fullmodel/full_model.h"

namespace {

levy::FullModelRequest LargestRequest(std::size_t frequencies, double maxLineLength) {
    levy::FullModelRequest request;
    request.inputs = {20.0, 0.95, 0.92, maxLineLength};
    request.lineFactorUncertainty = 0.02;
    for (std::size_t i = 0; i < frequencies; ++i) {
        const double khz = 1800.0 + 0.1 * static_cast<double>(i);
        request.columns.push_back({levy::KilohertzText(khz), khz, khz});
    }
    return request;
}

struct Written {
    std::uint64_t bytes = 0;
    long peakKib = 0;
};

Written WriteLargestCsv(std::size_t frequencies, double maxLineLength) {
    const levy::FullModelRequest request = LargestRequest(frequencies, maxLineLength);
    std::vector<levy::FeedPoint> feedPoints;
    for (std::size_t i = 0; i < frequencies; ++i) {
        feedPoints.push_back({{60.0 + static_cast<double>(i % 900), -300.0}, 21});
    }
    const levy::FullModelAnalysis analysis = levy::AnalyseAtTuner(request, feedPoints);
    Written written;
    levy::WriteFullModelCsv(analysis, [&written](std::string_view piece) {
        written.bytes += piece.size();
        return true;
    });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    written.peakKib = usage.ru_maxrss;
    return written;
}

// In a child, so that one shape's high-water mark is not another's.
Written WriteInChild(std::size_t frequencies, double maxLineLength) {
    int channel[2];
    if (pipe(channel) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const Written written = WriteLargestCsv(frequencies, maxLineLength);
        const bool sent = write(channel[1], &written, sizeof written) == sizeof written;
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    Written written;
    if (read(channel[0], &written, sizeof written) != sizeof written) {
        written = {};
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return written;
}

void BM_LargestFullModelCsv(benchmark::State& state) {
    const auto frequencies = static_cast<std::size_t>(state.range(0));
    const double maxLineLength = static_cast<double>(state.range(1));
    Written written;
    for (auto _ : state) {
        written = WriteInChild(frequencies, maxLineLength);
    }
    if (written.bytes == 0) {
        state.SkipWithError("the child wrote nothing");
    }
    state.counters["peak_MiB"] = static_cast<double>(written.peakKib) / 1024.0;
    state.counters["csv_MiB"] = static_cast<double>(written.bytes) / (1024.0 * 1024.0);
}

BENCHMARK(BM_LargestFullModelCsv)
    ->Args({1499, 10000})
    ->Args({9999, 1500})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
