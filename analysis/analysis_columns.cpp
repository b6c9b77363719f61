// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/analysis_columns.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>
#include <utility>

#include "calc/bands.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"
#include "text/number_chars.h"

namespace levy {
namespace {

std::vector<double> ChosenFrequencies(const ColumnChoice& choice) {
    std::vector<double> frequencies;
    for (std::size_t index = 0; index < kBandCount; ++index) {
        if (choice.listItems.test(index)) {
            // Read as the scan reads the list, so that the factors are the report's own.
            frequencies.push_back(ParseNumber(kBandTexts[index]));
        }
    }
    frequencies.insert(frequencies.end(), choice.extraKhz.begin(), choice.extraKhz.end());
    return frequencies;
}

Column SingleFrequency(double khz) {
    return {KilohertzText(khz), khz, khz};
}

Column WholeBand(BandPlan plan, double khz) {
    const std::optional<PlanBand> band = FindPlanBand(plan, khz);
    if (!band) {
        throw ChoiceError("la fréquence " + KilohertzText(khz) +
                          " kHz n'est dans aucune bande du plan " + std::string(PlanTitle(plan)));
    }
    return {KilohertzText(band->lowKhz) + "-" + KilohertzText(band->highKhz), band->lowKhz,
            band->highKhz};
}

}  // namespace

bool IsAdmissibleFrequency(double khz) {
    return std::isfinite(khz) && khz >= kLowestFrequencyKhz && khz <= kHighestFrequencyKhz;
}

// The columns already made, looked up by their edges, so that many frequencies cost no more
// than sorting them.
std::vector<Column> ChooseColumns(const ColumnChoice& choice) {
    std::vector<Column> columns;
    std::set<std::pair<double, double>> known;
    for (double khz : ChosenFrequencies(choice)) {
        Column column =
            choice.wholeBandOf ? WholeBand(*choice.wholeBandOf, khz) : SingleFrequency(khz);
        if (known.insert({column.lowKhz, column.highKhz}).second) {
            columns.push_back(std::move(column));
        }
    }
    return columns;
}

// Fixed notation reads best, but below a thousandth of a kHz its zeros would hide the
// digits: scientific there.
std::string KilohertzText(double khz) {
    constexpr double kSmallestFixed = 1e-3;
    std::array<char, 400> buffer;  // room for any double in fixed notation
    const auto format = std::fabs(khz) < kSmallestFixed && khz != 0.0
                            ? std::chars_format::scientific
                            : std::chars_format::fixed;
    const auto result =
        WriteShortestDouble(buffer.data(), buffer.data() + buffer.size(), khz, format);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace levy
