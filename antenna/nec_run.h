// SPDX-License-Identifier: GPL-3.0-or-later
// nec2c run as an external program: each deck in a process of its own, several at once, in
// a private temporary folder that is always removed, each with a time limit, and watched
// for progress and cancellation from the calling thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace levy {

struct NecProgram {
    std::string path = "nec2c";                   // looked up in PATH unless it holds a slash
    std::chrono::milliseconds timeLimit{30'000};  // for each run
    unsigned parallelRuns = 0;                    // 0: one per processor
};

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

// The output file of each job, in order. A run must end by itself with status 0 within the
// time limit. Throws NecFailure (nec2c missing, a failed or overrun run, a temporary folder
// that cannot be made) or NecCancelled; either way no process is left and the folder is
// gone.
std::vector<std::string> RunNec(const NecProgram& program, std::span<const NecJob> jobs,
                                const RunControl& control = {});

}  // namespace levy
