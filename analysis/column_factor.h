// SPDX-License-Identifier: GPL-3.0-or-later
// The factor of one column at one line length: the report's own factor for a single
// frequency with exact velocity factors, and otherwise the weakest |sin| over every
// frequency of the band and every velocity factor within its uncertainty.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "analysis/analysis_columns.h"
#include "calc/calculation_state.h"

namespace levy {

// The four numbers read from the boxes, as "Calculer" reads them.
struct LineInputs {
    double armLength = 0.0;
    double wireVelocityFactor = 0.0;
    double lineVelocityFactor = 0.0;
    double maxLineLength = 0.0;
};

// Half-widths of the velocity factors' intervals: 0 means the factor is exact.
struct FactorUncertainty {
    double wire = 0.0;
    double line = 0.0;
};

// Throws ChoiceError unless each uncertainty is 0, or positive and below its factor's
// magnitude (an interval reaching 0 would hold an infinite electrical length).
void CheckUncertainty(const LineInputs& inputs, FactorUncertainty uncertainty);

// The least |sin| over the phases from low to high: 0 when the sine vanishes between them,
// otherwise the smaller of its magnitudes at the two ends.
double LeastSineMagnitude(double lowPhase, double highPhase);

class ColumnFactors {
public:
    ColumnFactors(const LineInputs& inputs, FactorUncertainty uncertainty,
                  std::span<const Column> columns, double piValue = kPiValue);

    std::size_t ColumnCount() const { return columns_.size(); }

    // Truncated to two decimals. Throws CalculationError as the report's factor does.
    double At(std::size_t column, double lineLength) const;

private:
    struct Corner {
        double armTerm;
        double lineFactor;
    };
    struct Edges {
        double lowWavelength;
        double highWavelength;
        bool single;
    };

    double PointFactor(const Edges& edges, double lineLength) const;
    double SpanFactor(const Edges& edges, double lineLength) const;

    CalculationState faultNames_;  // names a fault after the inputs, as the report does
    double doubledPi_;
    bool exactFactors_;
    std::vector<Corner> corners_;
    std::vector<Edges> columns_;
};

}  // namespace levy
