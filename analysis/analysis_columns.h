// SPDX-License-Identifier: GPL-3.0-or-later
// What an analysis computes a factor for: the chosen list items, any other frequency,
// or, in whole-band mode, the amateur band each of them stands for.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "analysis/band_plan.h"
#include "calc/line_scan.h"

namespace levy {

struct Column {
    std::string name;  // "7100", or the band's edges "7000-7200"
    double lowKhz = 0.0;
    double highKhz = 0.0;  // equal to lowKhz for a single frequency

    bool IsSingleFrequency() const { return lowKhz == highKhz; }
};

struct ColumnChoice {
    std::bitset<kBandCount> listItems;
    std::vector<double> extraKhz;         // after the list items, in the order given
    std::optional<BandPlan> wholeBandOf;  // whole-band mode, with its plan
};

inline constexpr double kHighestFrequencyKhz = 1'000'000.0;
// Lower, the wavelength (kSpeedConstant / frequency) is beyond any double.
inline constexpr double kLowestFrequencyKhz = 1e-300;

// From 1e-300 kHz to 1 GHz.
bool IsAdmissibleFrequency(double khz);

// List items first, in list order, then the extra frequencies; a frequency already chosen,
// or a band already covered, adds no second column.
// Throws ChoiceError, in whole-band mode, for a frequency outside every band of the plan.
std::vector<Column> ChooseColumns(const ColumnChoice& choice);

// "7100", "5351.5": the shortest decimal text that reads back as the value.
std::string KilohertzText(double khz);

}  // namespace levy
