// SPDX-License-Identifier: GPL-3.0-or-later
// The feed-point impedances in nec2c's output, which must be read with care: its frequency
// is printed with five digits only, so the results are matched to the frequencies asked for
// by their order, and it may print NaN or nothing at all without failing.
#pragma once

#include <complex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "problems/problem.h"

namespace levy {

// Far above any antenna's feed impedance at the frequencies the model is run for (a short
// arm at the lowest band reads some hundred kΩ), and far below where the line's equations
// overflow (1e300 made "Calcul impossible"): above it is a run, or a file, gone wrong.
inline constexpr double kLargestFeedImpedanceOhm = 1e15;

// Why an impedance is no antenna's: R or X not finite, R not above 0, or |Z| beyond
// kLargestFeedImpedanceOhm; nothing when it is taken. The one check of every feed impedance
// the program uses, the engine's own and those kept on disk from an earlier run.
std::optional<Problem> FeedImpedanceFault(std::complex<double> impedance, double khz);

// One impedance per "ANTENNA INPUT PARAMETERS" block, R and X being the 7th and 8th
// fields of its one row, in the order of the frequencies asked for (kHz, for the messages).
// Throws NecFailure unless there is exactly one block per frequency, each with one whole
// row whose R and X are numbers that FeedImpedanceFault takes, and the output ends with nec2c's
// last line: an output cut by a full disk passes for nothing.
std::vector<std::complex<double>> ReadFeedImpedances(std::string_view output,
                                                     std::span<const double> frequenciesKhz);

}  // namespace levy
