// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/arm_map.h"

#include <algorithm>
#include <string>

#include "calc/calculation_error.h"
#include "calc/decimal_text.h"
#include "calc/line_scan.h"
#include "fast/line_lengths.h"
#include "problems/problem.h"

namespace levy {
namespace {

// One arm's row, as Analyse with that arm would find it, without keeping what the map does
// not show.
ArmRow RowOf(const AnalysisRequest& request, std::span<const double> lengths,
             std::size_t sampleCount) {
    CheckUncertainty(request.inputs, request.uncertainty);
    const ColumnFactors factors(request.inputs, request.uncertainty, request.columns);
    ArmRow row;
    row.armLength = request.inputs.armLength;
    const std::vector<MatchRun> runs = SuitableRuns(request, factors, lengths);
    // The report rounds its maximum whether or not it prints it, and may overflow there.
    RoundReport(request.inputs.maxLineLength);
    row.runs = CutAtSamples(runs, sampleCount);
    for (const MatchRun& run : row.runs) {
        row.suitableCount += run.last - run.first + 1;
    }
    // Only the recommended range is shown: the weakest column is sought at its centre alone.
    RangeChoice choice = FormRanges(lengths, row.runs, [](double) { return Weakest{}; });
    if (choice.recommended) {
        LineRange& best = choice.ranges[*choice.recommended];
        const Weakest weakest = WeakestColumn(factors, lengths[best.centre]);
        best.weakestColumn = weakest.column;
        best.weakestFactor = weakest.measure;
        row.recommended = best;
    }
    return row;
}

}  // namespace

std::size_t ArmSweep::ArmCount() const {
    if (stepCm <= 0 || lastCm < firstCm) {
        return 0;
    }
    return static_cast<std::size_t>((lastCm - firstCm) / stepCm) + 1;
}

// Read from its text rather than divided, so that it stays the text's double even where the
// count of centimetres has more digits than a double holds.
double ArmSweep::ArmLength(std::size_t index) const {
    const long long centimetres = firstCm + static_cast<long long>(index) * stepCm;
    const std::string digits = std::to_string(centimetres);
    const std::string padded = std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
    return ParseNumber(padded.substr(0, padded.size() - 2) + "." +
                       padded.substr(padded.size() - 2));
}

void CheckMapSize(const AnalysisRequest& request, const ArmSweep& sweep) {
    const std::size_t factors = FactorCount(request, sweep.ArmCount());
    if (factors > kMostFactors) {
        const std::size_t samples = factors / sweep.ArmCount() / request.columns.size();
        throw ChoiceError(
            {Issue::ArmMapTooLarge,
             Quantity::None,
             {},
             {sweep.ArmCount(), samples, request.columns.size(), factors, kMostFactors}});
    }
}

ArmMap MapArms(const AnalysisRequest& request, const ArmSweep& sweep) {
    AnalysisRequest arm = request;
    arm.withFactors = false;
    const std::vector<double> lengths = ExaminedLengths(request.inputs.maxLineLength);
    const std::size_t sampleCount = SampleCount(request.inputs.maxLineLength, lengths.size());
    ArmMap map;
    map.rows.reserve(sweep.ArmCount());
    for (std::size_t index = 0; index < sweep.ArmCount(); ++index) {
        arm.inputs.armLength = sweep.ArmLength(index);
        map.rows.push_back(RowOf(arm, lengths, sampleCount));
        if (map.lengths.empty()) {
            map.lengths.assign(lengths.begin(), lengths.begin() + sampleCount);
        }
    }
    return map;
}

}  // namespace levy
