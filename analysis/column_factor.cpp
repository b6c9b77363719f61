// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/column_factor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "calc/band_factor.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"
#include "problems/problem.h"
#include "text/number_chars.h"

namespace levy {
namespace {

bool AdmissibleUncertainty(double uncertainty, double factor) {
    return uncertainty == 0.0 || (uncertainty > 0.0 && uncertainty < std::fabs(factor));
}

Problem UncertaintyProblem(Quantity factorOf, double uncertainty, double factor) {
    if (factor < 0.0) {
        return {Issue::UncertaintyNotBelowNegativeFactor,
                factorOf,
                {uncertainty, std::fabs(factor), factor}};
    }
    return {Issue::UncertaintyNotBelowFactor, factorOf, {uncertainty, factor}};
}

std::vector<double> FactorsWithin(double factor, double uncertainty) {
    if (uncertainty == 0.0) {
        return {factor};
    }
    return {factor - uncertainty, factor + uncertainty};
}

}  // namespace

void CheckUncertainty(const LineInputs& inputs, FactorUncertainty uncertainty) {
    if (!AdmissibleUncertainty(uncertainty.wire, inputs.wireVelocityFactor)) {
        throw ChoiceError(
            UncertaintyProblem(Quantity::Wire, uncertainty.wire, inputs.wireVelocityFactor));
    }
    if (!AdmissibleUncertainty(uncertainty.line, inputs.lineVelocityFactor)) {
        throw ChoiceError(
            UncertaintyProblem(Quantity::Line, uncertainty.line, inputs.lineVelocityFactor));
    }
}

ColumnFactors::ColumnFactors(const LineInputs& inputs, FactorUncertainty uncertainty,
                             std::span<const Column> columns, double piValue)
    : doubledPi_(piValue + piValue),
      exactFactors_(uncertainty.wire == 0.0 && uncertainty.line == 0.0) {
    faultNames_.armLength = inputs.armLength;
    faultNames_.wireVelocityFactor = inputs.wireVelocityFactor;
    faultNames_.lineVelocityFactor = inputs.lineVelocityFactor;
    for (double wire : FactorsWithin(inputs.wireVelocityFactor, uncertainty.wire)) {
        for (double line : FactorsWithin(inputs.lineVelocityFactor, uncertainty.line)) {
            corners_.push_back({inputs.armLength / wire, line});
        }
    }
    for (const Column& column : columns) {
        columns_.push_back({{RequireFinite(kSpeedConstant / column.lowKhz),
                             RequireFinite(kSpeedConstant / column.highKhz)},
                            column.IsSingleFrequency()});
    }
}

double ColumnFactors::At(std::size_t column, double lineLength) const {
    const Edges& edges = columns_[column];
    return IsPoint(edges) ? PointFactor(edges, lineLength) : SpanFactor(edges, lineLength);
}

// The report's own operations, in its order.
double ColumnFactors::PointFactor(const Edges& edges, double lineLength) const {
    const PhaseCorner& corner = corners_.front();
    const double electricalLength = corner.armTerm + lineLength / corner.lineFactor;
    return TruncatedFactor(faultNames_, (electricalLength * doubledPi_) / edges.wavelengths.low);
}

double ColumnFactors::SpanFactor(const Edges& edges, double lineLength) const {
    const PhaseSpan span =
        SpanOfPhases(corners_, doubledPi_, edges.wavelengths, lineLength,
                     [this](double phase) { CheckFactorArithmetic(faultNames_, phase); });
    return TruncatedMagnitude(faultNames_, LeastSineMagnitude(span.lowest, span.highest));
}

namespace {

// TruncatedMagnitude's operations stopping at the whole number of hundredths that it divides
// by 100: for a magnitude in [0, 1], floor(m * 100) is its truncation to an integer of at
// most 100. No check is needed: |sin| of a finite phase is finite.
std::uint8_t Hundredths(double magnitude) {
    return static_cast<std::uint8_t>(static_cast<int>(magnitude * 100.0));
}

// Whether every value is finite, on the bits alone so that the pass runs without a branch:
// an exponent field of all ones, 0x7FF, is an infinity or not a number.
bool AllFinite(std::span<const double> values) {
    std::uint64_t nonFinite = 0;
    for (const double value : values) {
        const std::uint64_t exponent = (BitCast<std::uint64_t>(value) >> 52) & 0x7FF;
        nonFinite |= (exponent + 1) >> 11;
    }
    return nonFinite == 0;
}

}  // namespace

// Each step over all rows in turn, so that only the sines are calls: the divisions and the
// truncations of a block run side by side. Every value is the one At forms, operation for
// operation, and every phase is checked before any sine is taken.
void ColumnFactors::HundredthsAt(std::span<const double> lengths, std::uint8_t* out,
                                 std::size_t columnStride, Scratch& scratch) const {
    const std::size_t rows = lengths.size();
    scratch.scaled.resize(rows * corners_.size());
    scratch.magnitudes.resize(rows);
    for (std::size_t corner = 0; corner < corners_.size(); ++corner) {
        double* scaled = scratch.scaled.data() + corner * rows;
        for (std::size_t row = 0; row < rows; ++row) {
            scaled[row] = ScaledLength(corners_[corner], doubledPi_, lengths[row]);
        }
    }
    for (std::size_t column = 0; column < columns_.size(); ++column) {
        const Edges& edges = columns_[column];
        if (IsPoint(edges)) {
            // A point column has the one corner, whose terms come first.
            PointMagnitudes(edges, std::span(scratch.scaled).first(rows), scratch.magnitudes);
        } else {
            SpanMagnitudes(edges, scratch.scaled, scratch.magnitudes, scratch.spans);
        }
        std::uint8_t* cells = out + column * columnStride;
        for (std::size_t row = 0; row < rows; ++row) {
            cells[row] = Hundredths(scratch.magnitudes[row]);
        }
    }
}

void ColumnFactors::PointMagnitudes(const Edges& edges, std::span<const double> scaled,
                                    std::span<double> magnitudes) const {
    const double wavelength = edges.wavelengths.low;
    for (std::size_t row = 0; row < scaled.size(); ++row) {
        magnitudes[row] = scaled[row] / wavelength;
    }
    if (!AllFinite(magnitudes)) {
        RaiseFactorFault(faultNames_);
    }
    for (double& phase : magnitudes) {
        phase = std::fabs(std::sin(phase));
    }
}

void ColumnFactors::SpanMagnitudes(const Edges& edges, std::span<const double> scaled,
                                   std::span<double> magnitudes,
                                   std::vector<PhaseSpan>& spans) const {
    const std::size_t rows = magnitudes.size();
    spans.assign(rows, kEmptySpan);
    bool finite = true;
    for (std::size_t corner = 0; corner < corners_.size(); ++corner) {
        const std::span<const double> terms = scaled.subspan(corner * rows, rows);
        for (const double wavelength : {edges.wavelengths.low, edges.wavelengths.high}) {
            // The phases of one corner and edge, as WidenSpan forms and orders them.
            for (std::size_t row = 0; row < rows; ++row) {
                magnitudes[row] = terms[row] / wavelength;
            }
            finite = finite && AllFinite(magnitudes);
            for (std::size_t row = 0; row < rows; ++row) {
                spans[row].lowest = std::min(spans[row].lowest, magnitudes[row]);
                spans[row].highest = std::max(spans[row].highest, magnitudes[row]);
            }
        }
    }
    if (!finite) {
        RaiseFactorFault(faultNames_);
    }
    for (std::size_t row = 0; row < rows; ++row) {
        magnitudes[row] = LeastSineMagnitude(spans[row].lowest, spans[row].highest);
    }
}

bool ColumnFactors::CannotFaultBetween(double firstLength, double lastLength) const {
    const auto finite = [](double value) { return std::isfinite(value); };
    const auto nonZero = [&finite](double value) { return finite(value) && value != 0.0; };
    if (!finite(doubledPi_)) {
        return false;
    }
    for (const PhaseCorner& corner : corners_) {
        if (!finite(corner.armTerm) || !nonZero(corner.lineFactor)) {
            return false;
        }
        for (const Edges& edges : columns_) {
            for (const double wavelength : {edges.wavelengths.low, edges.wavelengths.high}) {
                if (!nonZero(wavelength)) {
                    return false;
                }
                for (const double length : {firstLength, lastLength}) {
                    if (!finite(ScaledLength(corner, doubledPi_, length) / wavelength)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

bool ColumnFactors::ConstantBetween(std::size_t column, double firstLength,
                                    double lastLength) const {
    const auto spanAt = [this, column](double length) {
        return SpanOfPhases(corners_, doubledPi_, columns_[column].wavelengths, length,
                            [](double) {});
    };
    const PhaseSpan first = spanAt(firstLength);
    const PhaseSpan last = spanAt(lastLength);
    return first.lowest == last.lowest && first.highest == last.highest;
}

bool ColumnFactors::OnlyPointColumns() const {
    return std::all_of(columns_.begin(), columns_.end(),
                       [this](const Edges& edges) { return IsPoint(edges); });
}

}  // namespace levy
