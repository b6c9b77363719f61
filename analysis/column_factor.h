// SPDX-License-Identifier: GPL-3.0-or-later
// The factor of one column at one line length: the report's own factor for a single
// frequency with exact velocity factors, and otherwise the weakest |sin| over every
// frequency of the band and every velocity factor within its uncertainty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/analysis_columns.h"
#include "calc/calculation_state.h"
#include "fast/span_factor.h"  // LeastSineMagnitude, the span's own operations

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

class ColumnFactors {
public:
    ColumnFactors(const LineInputs& inputs, FactorUncertainty uncertainty,
                  std::span<const Column> columns, double piValue = kPiValue);

    std::size_t ColumnCount() const { return columns_.size(); }

    // Truncated to two decimals. Throws CalculationError as the report's factor does.
    // The reference: every other way of evaluating a factor must give its bits.
    double At(std::size_t column, double lineLength) const;

    // Room for the intermediate values of HundredthsAt, kept from one block to the next.
    struct Scratch {
        std::vector<double> scaled;
        std::vector<double> magnitudes;
        std::vector<PhaseSpan> spans;
    };

    // Every column's factor at each of the lengths, as whole hundredths (the factor is
    // h / 100, bit for bit At's): length r, column c at out[c * columnStride + r], with
    // columnStride at least lengths.size(). The lengths' common terms are formed once for
    // all columns. Throws as At does.
    void HundredthsAt(std::span<const double> lengths, std::uint8_t* out, std::size_t columnStride,
                      Scratch& scratch) const;

    // True when no factor at any length from first to last can fault: every phase is then
    // finite, which its values at the two ends prove, since it is monotone in the length.
    bool CannotFaultBetween(double firstLength, double lastLength) const;

    // True when the column's phases, or the ends of its span, are the same doubles at both
    // lengths: monotone in the length, they are then the same at every length between, and
    // so is the factor. Only once CannotFaultBetween holds.
    bool ConstantBetween(std::size_t column, double firstLength, double lastLength) const;

    // Whether every column is a single frequency with exact velocity factors: the report's
    // own factor.
    bool OnlyPointColumns() const;
    // The corners of the velocity factors' intervals (one without uncertainty), every
    // column's edges, and the doubled circle constant: what the boundary engine predicts from.
    std::span<const PhaseCorner> Corners() const { return corners_; }
    ColumnWavelengths Wavelengths(std::size_t column) const { return columns_[column].wavelengths; }
    double DoubledPi() const { return doubledPi_; }

private:
    struct Edges {
        ColumnWavelengths wavelengths;
        bool single;
    };

    bool IsPoint(const Edges& edges) const { return exactFactors_ && edges.single; }
    double PointFactor(const Edges& edges, double lineLength) const;
    double SpanFactor(const Edges& edges, double lineLength) const;
    // The magnitudes whose truncation is the factor, at each row of a block of scaled lengths.
    void PointMagnitudes(const Edges& edges, std::span<const double> scaled,
                         std::span<double> magnitudes) const;
    void SpanMagnitudes(const Edges& edges, std::span<const double> scaled,
                        std::span<double> magnitudes, std::vector<PhaseSpan>& spans) const;

    CalculationState faultNames_;  // names a fault after the inputs, as the report does
    double doubledPi_;
    bool exactFactors_;
    std::vector<PhaseCorner> corners_;
    std::vector<Edges> columns_;
};

}  // namespace levy
