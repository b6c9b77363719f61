// SPDX-License-Identifier: GPL-3.0-or-later
#include "measured/reflection_span.h"

#include <algorithm>
#include <cmath>

#include "text/number_text.h"

namespace levy {
namespace {

// Far below any analyser's resolution, far above a double's rounding of a unit's product.
constexpr double kEdgeTolerance = 1e-9;

bool Near(double hz, double edge) {
    return std::abs(hz - edge) <= kEdgeTolerance * std::abs(edge);
}

// The point at hz, or the first above it with one below; none outside the span.
struct Around {
    const MeasuredPoint* at = nullptr;
    const MeasuredPoint* below = nullptr;
    const MeasuredPoint* above = nullptr;
};

std::optional<Around> PointsAround(const std::vector<MeasuredPoint>& points, double hz) {
    if (points.empty() || !std::isfinite(hz)) {
        return std::nullopt;
    }
    if (Near(hz, points.front().hz)) {
        return Around{&points.front()};
    }
    if (Near(hz, points.back().hz)) {
        return Around{&points.back()};
    }
    if (hz < points.front().hz || hz > points.back().hz) {
        return std::nullopt;
    }
    const auto above =
        std::lower_bound(points.begin(), points.end(), hz,
                         [](const MeasuredPoint& point, double value) { return point.hz < value; });
    if (above->hz == hz) {
        return Around{&*above};
    }
    return Around{nullptr, &*(above - 1), &*above};
}

}  // namespace

std::optional<std::complex<double>> ReflectionAt(const Measurement& measurement, double hz) {
    const std::optional<Around> around = PointsAround(measurement.points, hz);
    if (!around) {
        return std::nullopt;
    }
    if (around->at != nullptr) {
        return around->at->reflection;
    }
    const MeasuredPoint& below = *around->below;
    const MeasuredPoint* above = around->above;
    const double share = (hz - below.hz) / (above->hz - below.hz);
    const std::complex<double> step = above->reflection - below.reflection;
    return below.reflection + std::complex<double>(share * step.real(), share * step.imag());
}

std::optional<SparseStretch> SparseStretchAt(const Measurement& measurement, double hz) {
    const std::optional<Around> around = PointsAround(measurement.points, hz);
    if (!around || around->at != nullptr) {
        return std::nullopt;
    }
    const MeasuredPoint& below = *around->below;
    const MeasuredPoint& above = *around->above;
    const double reflectionStep = std::abs(above.reflection - below.reflection);
    const double frequencyStep = (above.hz - below.hz) / hz;
    if (reflectionStep <= kLargestInterpolatedReflectionStep &&
        frequencyStep <= kLargestInterpolatedFrequencyStep) {
        return std::nullopt;
    }
    return SparseStretch{hz, below.hz, above.hz, reflectionStep};
}

Problem SparseProblem(const SparseStretch& stretch) {
    // Two decimals say how far apart; more would claim a precision the warning has not.
    const double step = std::round(stretch.reflectionStep * 100.0) / 100.0;
    return {Issue::MeasurementTooSparse,
            Quantity::None,
            {stretch.hz / 1000.0, stretch.belowHz / 1000.0, stretch.aboveHz / 1000.0, step}};
}

std::string SparseClause(const SparseStretch& stretch) {
    return ProblemClause(SparseProblem(stretch));
}

std::string SpanText(const Measurement& measurement) {
    if (measurement.points.empty()) {
        return "aucune fréquence";
    }
    return NumberInText(measurement.points.front().hz / 1000.0) + " à " +
           NumberInText(measurement.points.back().hz / 1000.0) + " kHz";
}

}  // namespace levy
