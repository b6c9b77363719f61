// SPDX-License-Identifier: GPL-3.0-or-later
#include "fast/calculate.h"

#include "fast/boundary_scan.h"

namespace levy {

void Calculate(CalculationState& state, InputBoxes boxes, const BandSource& bands,
               std::string& report) {
    report.clear();
    state.wireVelocityFactor = ReadInputBox(state, boxes.wireVelocityFactor);
    state.armLength = ReadInputBox(state, boxes.armLength);
    state.lineVelocityFactor = ReadInputBox(state, boxes.lineVelocityFactor);
    state.maxLineLength = ReadInputBox(state, boxes.maxLineLength);
    RunBoundaryScan(state, bands, report);
}

CalculationState LoadedState(double threshold) {
    CalculationState state;
    state.piValue = kPiValue;
    state.threshold = threshold;
    return state;
}

}  // namespace levy
