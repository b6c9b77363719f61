// SPDX-License-Identifier: GPL-3.0-or-later
// The line-length scan that writes the report of matching ranges.
#pragma once

#include <cstddef>
#include <string>

#include "calculation_state.h"

namespace levy {

inline constexpr std::size_t kBandCount = 13;

// The scan's view of the band list: 13 items, indexed 0 to 12.
class BandSource {
public:
    virtual ~BandSource() = default;
    virtual bool IsSelected(std::size_t index) const = 0;
    // A frequency in kHz, as the list shows it.
    virtual std::string ItemText(std::size_t index) const = 0;
};

// floor((length + 0.005) * 100) / 100: half-up to two decimals.
// Throws CalculationError on overflow.
double RoundReport(double length);

// Replaces report with the complete answer for the inputs and threshold in state.
// On a CalculationError the report keeps what was written before the fault.
void RunScan(CalculationState& state, const BandSource& bands, std::string& report);

}  // namespace levy
