// SPDX-License-Identifier: GPL-3.0-or-later
// The scan at the speed of its boundaries: the same report as RunScan, computing exactly
// only the factors next to the lengths where a band's answer can change.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calc/calculation_state.h"
#include "calc/line_scan.h"
#include "fast/match_runs.h"

namespace levy {

// Point-frequency columns: the inputs of the report's band pass, one wavelength per band.
struct PointColumnsInputs {
    double armLength = 0.0;
    double wireVelocityFactor = 0.0;
    double lineVelocityFactor = 0.0;
    double piValue = 0.0;
    double threshold = 0.0;
    std::vector<double> wavelengths;
};

// The runs of consecutive indices among 0..count-1 where every column's truncated factor,
// formed with the band pass's own operations (armTerm = arm / wire; electrical = armTerm +
// s_i / line; scaled = electrical * (pi + pi); phase = scaled / wavelength; then
// floor(|sin(phase)| * 100) / 100 >= threshold), reaches the threshold. Without a column
// every index matches. std::nullopt when the prediction cannot be trusted: the caller then
// evaluates every factor. lengths: the examined lengths when the caller holds them already,
// which spares forming each again (LineLengthAt otherwise).
std::optional<std::vector<MatchRun>> PredictMatchRuns(const PointColumnsInputs& inputs,
                                                      std::size_t count,
                                                      std::span<const double> lengths = {});

// RunScan's contract to the byte: the same report, the same fault with the same partial
// report, and the same state left behind. Falls back to RunScan wherever the prediction
// does not apply, so that every fault comes from the exact scan.
void RunBoundaryScan(CalculationState& state, const BandSource& bands, std::string& report);

}  // namespace levy
