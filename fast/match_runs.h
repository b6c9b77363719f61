// SPDX-License-Identifier: GPL-3.0-or-later
// Runs of examined lengths where every band suits, and the report they make.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace levy {

struct MatchRun {
    std::size_t first;  // inclusive indices into the examined lengths (LineLengthAt)
    std::size_t last;
};

// The report's text for these runs over the first count examined lengths (at least 1): a
// range from 0 opens with a fixed text, a range opens at its first suitable length and closes
// at the first that no longer suits, one still open after the last length closes at the
// maximum, and without any run there is no solution.
// Throws CalculationError when a rounding overflows.
std::string ReportOfRuns(const std::vector<MatchRun>& runs, std::size_t count,
                         double maxLineLength);

}  // namespace levy
