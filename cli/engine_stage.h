// SPDX-License-Identifier: GPL-3.0-or-later
// The full model's engine stage on the command line: bounded before it starts, and followed
// on a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "fullmodel/full_model.h"

namespace levy::cli {

// 1000 frequencies at 1001 segments took 122 s and 204 MB; this bound keeps a request to
// a tenth of that at most, and lets 1000 frequencies through for a 2 × 20 m doublet up to
// 29.7 MHz (81 segments each).
inline constexpr std::size_t kMostEngineSegments = 100'000;

// Throws ChoiceError when the request's frequencies, each at its own segment count, sum to
// more than the bound; AntennaError as SegmentCount does.
void CheckEngineStage(const FullModelRequest& request);

// "Calcul de l'antenne… 12/40" on standard error, when it is a terminal and the stage has
// lasted over a second; the line is wiped when this ends, so that what follows starts clean.
class TerminalProgress {
public:
    TerminalProgress();
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void Show(std::size_t done, std::size_t total);

private:
    bool terminal_;
    std::chrono::steady_clock::time_point start_;
    std::size_t shownWidth_ = 0;
};

}  // namespace levy::cli
