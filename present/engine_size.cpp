// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/engine_size.h"

#include <vector>

#include "antenna/nec_deck.h"
#include "calc/calculation_error.h"
#include "problems/problem.h"

namespace levy::present {

// Gathers the frequencies in kHz so that SegmentsToRun can total the segments for the request's
// doublet. A total equal to kMostEngineSegments passes; 100 001 throws, with the total and the
// bound in the problem.
void CheckEngineSize(const FullModelRequest& request) {
    std::vector<double> khz;
    for (const EvaluatedFrequency& frequency : EvaluatedFrequencies(request.columns)) {
        khz.push_back(frequency.khz);
    }
    const std::size_t segments = SegmentsToRun(DoubletOf(request), khz);
    if (segments > kMostEngineSegments) {
        throw ChoiceError(
            {Issue::EngineTooLarge, Quantity::None, {}, {segments, kMostEngineSegments}});
    }
}

}  // namespace levy::present
