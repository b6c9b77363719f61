// SPDX-License-Identifier: GPL-3.0-or-later
// The full model with a measurement for its antenna: the feed point at each evaluated
// frequency taken from a vector analyser's file, through the known line it was measured at
// the end of, and the lengths whose verdict the measurement's uncertainty could change.
#pragma once

#include <optional>
#include <vector>

#include "fullmodel/full_model.h"
#include "measured/de_embedding.h"
#include "measured/touchstone.h"

namespace levy {

inline constexpr double kLargestReflectionUncertainty = 1.0;

// The recommendation's rule for a measurement at the shack end, as the JSON names it.
inline constexpr std::string_view kNearestMeasurementRule = "plage_la_plus_proche_de_la_mesure";

struct MeasuredSource {
    Measurement measurement;
    double measuredThrough = 0.0;  // m of the request's line between feed point and analyser
    double reflectionUncertainty = kDefaultReflectionUncertainty;  // |ΔS11|
    double lineImpedanceUncertainty = 0.0;                         // Ω either side of Z0
};

struct RecoveredFeedPoint {
    Impedance impedance;  // from the measurement as read, through the nominal line
    // The least and the greatest R and X over the uncertainty, a resistance below 0 taken
    // as 0 (the passive load nearest); none when an answer within it is an open circuit.
    std::optional<Impedance> lowest;
    std::optional<Impedance> highest;
};

struct MeasuredModelAnalysis {
    FullModelAnalysis model;                    // its feed points are the recovered ones
    std::vector<RecoveredFeedPoint> recovered;  // one per evaluated frequency
    // Per sample: some measurement and line within the uncertainty suit there and some do
    // not, so the verdict cannot be trusted.
    std::vector<unsigned char> uncertain;
    // The recommended range is the one nearest the measured length rather than the longest.
    bool recommendedNearMeasurement = false;

    bool SampleUncertain(std::size_t sample) const { return uncertain[sample] != 0; }
    std::vector<MatchRun> UncertainRuns() const;
};

// As CheckFullModel, with the measurement instead of the antenna: the choices of the line
// and the tuner, then the measured length (0 to 10000 m), |ΔS11| (0 to 1), the line
// impedance's uncertainty (0 or more, below the line's impedance) and each evaluated
// frequency within the measured span. Throws ChoiceError, then CalculationError.
void CheckMeasuredModel(const FullModelRequest& request, const MeasuredSource& source);

// The request's antenna fields are not used: the measurement stands for the antenna.
// Throws as CheckMeasuredModel does, and ChoiceError when the measurement taken back
// through the line leaves no resistance at the feed point.
MeasuredModelAnalysis AnalyseMeasuredModel(const FullModelRequest& request,
                                           const MeasuredSource& source);

}  // namespace levy
