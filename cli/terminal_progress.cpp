// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_progress.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string_view>

#include "cli/standard_output.h"

namespace levy::cli {
namespace {

constexpr std::chrono::seconds kQuietStage{1};

// Characters, not bytes, so that the wiping blanks cover the line.
std::size_t Width(std::string_view text) {
    std::size_t width = 0;
    for (const char c : text) {
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return width;
}

}  // namespace

TerminalProgress::TerminalProgress()
    : terminal_(::isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {}

TerminalProgress::~TerminalProgress() {
    if (shownWidth_ > 0) {
        // Built in place: GCC 12 raises a false -Wrestrict on "\r" + std::string at -O3.
        std::string blank(shownWidth_ + 2, ' ');
        blank.front() = '\r';
        blank.back() = '\r';
        TellStandardError(blank);
    }
}

void TerminalProgress::Show(std::size_t done, std::size_t total) {
    if (!terminal_ || total == 0 || std::chrono::steady_clock::now() - start_ < kQuietStage) {
        return;
    }
    const std::string line =
        "Calcul de l'antenne… " + std::to_string(done) + "/" + std::to_string(total);
    shownWidth_ = std::max(shownWidth_, Width(line));
    TellStandardError("\r" + line);
}

void TellArms(std::size_t done, std::size_t total) {
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    if (terminal) {
        std::cerr << "\rCarte : " << done << '/' << total << " bras" << (done == total ? "\n" : "")
                  << std::flush;
    }
}

}  // namespace levy::cli
