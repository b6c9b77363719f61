// SPDX-License-Identifier: GPL-3.0-or-later
// The line-length scan that writes the report of matching ranges.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "calc/calculation_state.h"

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

// The selected bands, read from the list once: it cannot change during a scan.
struct SelectedBand {
    std::size_t index = 0;
    double wavelength = 0.0;  // checked where the scan uses it, as if computed there
    bool unreadable = false;  // its text is a number too large for a double
};

class SelectedBands {
public:
    explicit SelectedBands(const BandSource& source);
    const SelectedBand* begin() const { return bands_.data(); }
    const SelectedBand* end() const { return bands_.data() + count_; }

private:
    static SelectedBand Read(std::size_t index, const std::string& text);

    std::array<SelectedBand, kBandCount> bands_{};
    std::size_t count_ = 0;
};

// floor((length + 0.005) * 100) / 100: half-up to two decimals.
// Throws CalculationError on overflow.
double RoundReport(double length);

// Replaces report with the complete answer for the inputs and threshold in state.
// On a CalculationError the report keeps what was written before the fault.
void RunScan(CalculationState& state, const BandSource& bands, std::string& report);

}  // namespace levy
