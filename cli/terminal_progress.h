// SPDX-License-Identifier: GPL-3.0-or-later
// The full model's engine stage, and a map's arms, followed on a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace levy::cli {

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

// "Carte : 37/81 bras", written over itself, and the line ended once every arm is done; only
// on a terminal.
void TellArms(std::size_t done, std::size_t total);

}  // namespace levy::cli
