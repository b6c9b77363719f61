// SPDX-License-Identifier: GPL-3.0-or-later
// nec2c run as an external program: each deck in a process of its own, several at once but
// never more engines in the whole program than processors, in a private temporary folder
// that is always removed, each with a time limit, and watched for progress and
// cancellation from the calling thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace levy {

struct NecProgram {
    // Braced as the plain struct it was: {path}, {path, timeLimit, parallelRuns}.
    NecProgram(std::string program = "nec2c",
               std::chrono::milliseconds limit = std::chrono::milliseconds(30'000),
               unsigned parallel = 0)
        : path(std::move(program)), timeLimit(limit), parallelRuns(parallel) {}

    std::string path;                     // looked up in PATH unless it holds a slash
    std::chrono::milliseconds timeLimit;  // for each run
    unsigned parallelRuns;                // 0: one per processor
    std::string whenMissing;              // the message when path is not found
    // An absolute folder where the project's engine keeps its ground grids (ground_grids.h);
    // empty, or not absolute, and the engine makes each grid as it runs.
    std::string groundGrids;
};

// The output of one of the project's decks (one frequency, 1001 segments at the most) grows
// with segments × frequencies, a line of geometry and one of current per segment: 203 KB at
// 1001 segments. Sixteen MiB is eighty times that and still read in a few milliseconds; an
// output above it is the work of no such deck (an engine gone wrong, a stand-in that writes
// without end), and is refused by its size, unread.
inline constexpr std::uint64_t kLargestEngineOutputMib = 16;
inline constexpr std::uint64_t kLargestEngineOutputBytes = kLargestEngineOutputMib << 20;
// Of its standard error, only the end is read: its last line is the reason it gives.
inline constexpr std::uint64_t kEngineErrorTailBytes = 4096;

// What the caller may watch and stop; progress is called from the calculating thread,
// after each frequency.
struct RunControl {
    std::stop_token stop;
    std::function<void(std::size_t done, std::size_t total)> progress;
};

struct NecJob {
    std::string deck;
    std::string subject;  // "7100 kHz": what a failure names
};

// Given each job's output as soon as its run ended, the output file being removed then;
// throws NecFailure for an output that is not a result, which ends the batch.
using NecOutputReader = std::function<void(std::size_t job, std::string_view output)>;

// A run must end by itself with status 0 within the time limit, and its output must be no
// larger than kLargestEngineOutputBytes. Throws NecFailure (nec2c missing, a failed or overrun
// run, an output too large, a full disk, a temporary folder that cannot be made), whatever the
// reader throws, or NecCancelled (stopped, or a signal that ends the program); either way no
// process is left and the folder is gone. Each NecFailure names the program that ran by its
// file name: levyline-nec2c, nec2c or a stand-in's.
void RunNec(const NecProgram& program, std::span<const NecJob> jobs, const RunControl& control,
            const NecOutputReader& read);

// The output file of each job, in order.
std::vector<std::string> RunNec(const NecProgram& program, std::span<const NecJob> jobs,
                                const RunControl& control = {});

}  // namespace levy
