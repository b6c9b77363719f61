// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/engine_stage.h"

#include <unistd.h>

#include <string_view>
#include <vector>

#include "antenna/nec_deck.h"
#include "calc/calculation_error.h"
#include "problems/problem.h"

namespace levy::cli {
namespace {

// Bounds the engine work of a full-model request and shows its progress on standard error.
// CheckEngineStage throws on a request that is too large, so it belongs before the solve. A
// TerminalProgress then lives as long as the solve, which feeds it through Show, and its
// destructor blanks the widest line shown.
constexpr std::chrono::seconds kQuietStage{1};

void WriteToTerminal(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        // A short write goes round again for the remainder; an error drops it without telling the
        // caller, since progress text is expendable.
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Characters, not bytes, so that the wiping blanks cover the line.
std::size_t Width(std::string_view text) {
    std::size_t width = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes (10xxxxxx) add nothing: "Calcul de l'antenne… 12/40" is 28
        // bytes but 26 characters, as the ellipsis takes three.
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return width;
}

}  // namespace

void CheckEngineStage(const FullModelRequest& request) {
    CheckFullModel(request);
    std::vector<double> khz;
    for (const EvaluatedFrequency& frequency : EvaluatedFrequencies(request.columns)) {
        khz.push_back(frequency.khz);
    }
    const std::size_t segments = SegmentsToRun(DoubletOf(request), khz);
    if (segments > kMostEngineSegments) {
        throw ChoiceError(
            {Issue::EngineTooLarge, Quantity::None, {}, {segments, kMostEngineSegments}});
    }
}

TerminalProgress::TerminalProgress()
    : terminal_(::isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {}

TerminalProgress::~TerminalProgress() {
    // Still zero when Show printed nothing, so a redirected or quick run gets no stray bytes.
    if (shownWidth_ > 0) {
        // Built in place: GCC 12 raises a false -Wrestrict on "\r" + std::string at -O3.
        std::string blank(shownWidth_ + 2, ' ');
        blank.front() = '\r';
        blank.back() = '\r';
        WriteToTerminal(blank);
    }
}

void TerminalProgress::Show(std::size_t done, std::size_t total) {
    if (!terminal_ || total == 0 || std::chrono::steady_clock::now() - start_ < kQuietStage) {
        return;
    }
    const std::string line =
        "Calcul de l'antenne… " + std::to_string(done) + "/" + std::to_string(total);
    // Keeps the maximum, so a shorter line later cannot leave remnants after the wipe.
    shownWidth_ = std::max(shownWidth_, Width(line));
    WriteToTerminal("\r" + line);
}

}  // namespace levy::cli
