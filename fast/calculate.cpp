// SPDX-License-Identifier: GPL-3.0-or-later
#include "fast/calculate.h"

#include "fast/boundary_scan.h"

namespace levy {

void Calculate(CalculationState& state, InputBoxes boxes, const BandSource& bands,
               std::string& report) {
    report.clear();
    state.WireVelocityFactor = ReadInputBox(state, boxes.wireVelocityFactor);
    state.ArmLength = ReadInputBox(state, boxes.armLength);
    state.LineVelocityFactor = ReadInputBox(state, boxes.lineVelocityFactor);
    state.MaxLineLength = ReadInputBox(state, boxes.maxLineLength);
    RunBoundaryScan(state, bands, report);
}

CalculationState LoadedState(double threshold) {
    CalculationState state;
    state.PiValue = kPiValue;
    state.Threshold = threshold;
    return state;
}

}  // namespace levy
