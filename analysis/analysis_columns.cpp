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
#include "problems/problem.h"
#include "text/number_chars.h"
#include "text/number_text.h"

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
        throw ChoiceError({Issue::FrequencyOutsidePlan,
                           Quantity::None,
                           {khz},
                           {},
                           {std::string(PlanTitle(plan))}});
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

std::string KilohertzText(double khz) {
    return ShortestNumberText(khz);
}

}  // namespace levy
