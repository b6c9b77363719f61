// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/arm_map.h"

#include <algorithm>
#include <string>

#include "calc/decimal_text.h"

namespace levy {
namespace {

ArmRow RowOf(const Analysis& analysis, double armLength) {
    ArmRow row;
    row.armLength = armLength;
    row.runs = analysis.SampleRuns();
    for (const MatchRun& run : row.runs) {
        row.suitableCount += run.last - run.first + 1;
    }
    if (analysis.recommended) {
        row.recommended = analysis.ranges[*analysis.recommended];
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

ArmMap MapArms(const AnalysisRequest& request, const ArmSweep& sweep) {
    AnalysisRequest arm = request;
    arm.withFactors = false;
    const std::vector<double> lengths = ExaminedLengths(request.inputs.maxLineLength);
    ArmMap map;
    map.rows.reserve(sweep.ArmCount());
    for (std::size_t index = 0; index < sweep.ArmCount(); ++index) {
        arm.inputs.armLength = sweep.ArmLength(index);
        const Analysis analysis = Analyse(arm, lengths);
        if (map.lengths.empty()) {
            map.lengths.assign(lengths.begin(), lengths.begin() + analysis.sampleCount);
        }
        map.rows.push_back(RowOf(analysis, arm.inputs.armLength));
    }
    return map;
}

}  // namespace levy
