// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/column_factor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "calc/band_factor.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"

namespace levy {
namespace {

bool AdmissibleUncertainty(double uncertainty, double factor) {
    return uncertainty == 0.0 || (uncertainty > 0.0 && uncertainty < std::fabs(factor));
}

// As the report writes it, without the blank that stands for a plus sign.
std::string NumberText(double value) {
    const std::string text = FormatNumber(value);
    return text.front() == ' ' ? text.substr(1) : text;
}

std::string UncertaintyProblem(const char* what, double uncertainty, double factor) {
    const std::string bound = factor < 0.0 ? "à la grandeur du coefficient (" +
                                                 NumberText(std::fabs(factor)) + " pour " +
                                                 NumberText(factor) + ")"
                                           : "au coefficient (" + NumberText(factor) + ")";
    return std::string("l'écart du coefficient ") + what + " (" + NumberText(uncertainty) +
           ") doit être positif et inférieur " + bound;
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
            UncertaintyProblem("du fil", uncertainty.wire, inputs.wireVelocityFactor));
    }
    if (!AdmissibleUncertainty(uncertainty.line, inputs.lineVelocityFactor)) {
        throw ChoiceError(
            UncertaintyProblem("de la ligne", uncertainty.line, inputs.lineVelocityFactor));
    }
}

ColumnFactors::ColumnFactors(const LineInputs& inputs, FactorUncertainty uncertainty,
                             std::span<const Column> columns, double piValue)
    : doubledPi_(piValue + piValue),
      exactFactors_(uncertainty.wire == 0.0 && uncertainty.line == 0.0) {
    faultNames_.ArmLength = inputs.armLength;
    faultNames_.WireVelocityFactor = inputs.wireVelocityFactor;
    faultNames_.LineVelocityFactor = inputs.lineVelocityFactor;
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

// TruncatedMagnitude's operations and checks, stopping at the whole number of hundredths
// that it divides by 100: a magnitude of at most 1 leaves at most 100.
std::uint8_t TruncatedHundredths(const CalculationState& faultNames, double magnitude) {
    CheckFactorArithmetic(faultNames, magnitude);
    const double scaled = magnitude * 100.0;
    CheckFactorArithmetic(faultNames, scaled);
    return static_cast<std::uint8_t>(std::floor(scaled));
}

}  // namespace

void ColumnFactors::HundredthsAt(std::span<const double> lengths, std::uint8_t* out) const {
    const std::size_t rows = lengths.size();
    std::vector<double> scaled(rows * corners_.size());
    for (std::size_t corner = 0; corner < corners_.size(); ++corner) {
        for (std::size_t row = 0; row < rows; ++row) {
            scaled[corner * rows + row] = ScaledLength(corners_[corner], doubledPi_, lengths[row]);
        }
    }
    const std::size_t stride = columns_.size();
    for (std::size_t column = 0; column < columns_.size(); ++column) {
        const Edges& edges = columns_[column];
        if (IsPoint(edges)) {
            // A point column has the one corner, whose terms come first.
            PointHundredths(edges, std::span(scaled).first(rows), out + column, stride);
        } else {
            SpanHundredths(edges, scaled, rows, out + column, stride);
        }
    }
}

void ColumnFactors::PointHundredths(const Edges& edges, std::span<const double> scaled,
                                    std::uint8_t* out, std::size_t stride) const {
    const double wavelength = edges.wavelengths.low;
    for (const double length : scaled) {
        const double phase = length / wavelength;
        CheckFactorArithmetic(faultNames_, phase);
        *out = TruncatedHundredths(faultNames_, std::fabs(std::sin(phase)));
        out += stride;
    }
}

void ColumnFactors::SpanHundredths(const Edges& edges, std::span<const double> scaled,
                                   std::size_t rows, std::uint8_t* out, std::size_t stride) const {
    const auto check = [this](double phase) { CheckFactorArithmetic(faultNames_, phase); };
    for (std::size_t row = 0; row < rows; ++row) {
        PhaseSpan span = kEmptySpan;
        for (std::size_t corner = 0; corner < corners_.size(); ++corner) {
            WidenSpan(span, scaled[corner * rows + row], edges.wavelengths, check);
        }
        *out = TruncatedHundredths(faultNames_, LeastSineMagnitude(span.lowest, span.highest));
        out += stride;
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
