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

}  // namespace

std::optional<std::complex<double>> ReflectionAt(const Measurement& measurement, double hz) {
    const std::vector<MeasuredPoint>& points = measurement.points;
    if (points.empty() || !std::isfinite(hz)) {
        return std::nullopt;
    }
    if (Near(hz, points.front().hz)) {
        return points.front().reflection;
    }
    if (Near(hz, points.back().hz)) {
        return points.back().reflection;
    }
    if (hz < points.front().hz || hz > points.back().hz) {
        return std::nullopt;
    }
    const auto above =
        std::lower_bound(points.begin(), points.end(), hz,
                         [](const MeasuredPoint& point, double value) { return point.hz < value; });
    if (above->hz == hz) {
        return above->reflection;
    }
    const MeasuredPoint& below = *(above - 1);
    const double share = (hz - below.hz) / (above->hz - below.hz);
    const std::complex<double> step = above->reflection - below.reflection;
    return below.reflection + std::complex<double>(share * step.real(), share * step.imag());
}

std::string SpanText(const Measurement& measurement) {
    if (measurement.points.empty()) {
        return "aucune fréquence";
    }
    return NumberInText(measurement.points.front().hz / 1000.0) + " à " +
           NumberInText(measurement.points.back().hz / 1000.0) + " kHz";
}

}  // namespace levy
