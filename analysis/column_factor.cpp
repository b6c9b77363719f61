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

double LeastSineMagnitude(double lowPhase, double highPhase) {
    if (lowPhase == highPhase) {
        return std::fabs(std::sin(lowPhase));
    }
    // The true pi here: it is where the sine itself vanishes.
    const double firstMultiple = std::ceil(lowPhase / std::numbers::pi);
    if (firstMultiple * std::numbers::pi <= highPhase) {
        return 0.0;
    }
    return std::min(std::fabs(std::sin(lowPhase)), std::fabs(std::sin(highPhase)));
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
        columns_.push_back({RequireFinite(kSpeedConstant / column.lowKhz),
                            RequireFinite(kSpeedConstant / column.highKhz),
                            column.IsSingleFrequency()});
    }
}

double ColumnFactors::At(std::size_t column, double lineLength) const {
    const Edges& edges = columns_[column];
    return exactFactors_ && edges.single ? PointFactor(edges, lineLength)
                                         : SpanFactor(edges, lineLength);
}

// The report's own operations, in its order.
double ColumnFactors::PointFactor(const Edges& edges, double lineLength) const {
    const Corner& corner = corners_.front();
    const double electricalLength = corner.armTerm + lineLength / corner.lineFactor;
    return TruncatedFactor(faultNames_, (electricalLength * doubledPi_) / edges.lowWavelength);
}

// The phase is monotonic in each velocity factor and in the frequency, so over all of them
// it spans the interval between its least and greatest values at the corners.
double ColumnFactors::SpanFactor(const Edges& edges, double lineLength) const {
    double lowest = INFINITY;
    double highest = -INFINITY;
    for (const Corner& corner : corners_) {
        const double electricalLength = corner.armTerm + lineLength / corner.lineFactor;
        const double scaledLength = electricalLength * doubledPi_;
        for (double wavelength : {edges.lowWavelength, edges.highWavelength}) {
            const double phase = scaledLength / wavelength;
            CheckFactorArithmetic(faultNames_, phase);
            lowest = std::min(lowest, phase);
            highest = std::max(highest, phase);
        }
    }
    return TruncatedMagnitude(faultNames_, LeastSineMagnitude(lowest, highest));
}

}  // namespace levy
