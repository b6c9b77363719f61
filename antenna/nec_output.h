// SPDX-License-Identifier: GPL-3.0-or-later
// The feed-point impedances in nec2c's output, which must be read with care: its frequency
// is printed with five digits only, so the results are matched to the frequencies asked for
// by their order, and it may print NaN or nothing at all without failing.
#pragma once

#include <complex>
#include <span>
#include <string_view>
#include <vector>

namespace levy {

// One impedance per "ANTENNA INPUT PARAMETERS" block, R and X being the 7th and 8th
// fields of its one row, in the order of the frequencies asked for (kHz, for the messages).
// Throws NecFailure unless there is exactly one block per frequency, each with one whole
// row whose R and X are finite numbers and R is above 0, and the output ends with nec2c's
// last line: an output cut by a full disk passes for nothing.
std::vector<std::complex<double>> ReadFeedImpedances(std::string_view output,
                                                     std::span<const double> frequenciesKhz);

}  // namespace levy
