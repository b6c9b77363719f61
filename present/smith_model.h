// SPDX-License-Identifier: GPL-3.0-or-later
// The Smith chart of the impedance tab, computed without a display: the reflection
// coefficient of an impedance against the 50 Ω reference, the chart's grid of constant
// resistance and reactance, the tuner's region as cells, and a trace reduced to what the
// chart's pixels can show.
#pragma once

#include <complex>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace levy::present {

// The chart is normalised to this, the transmitter's cable, as the SWR is.
inline constexpr double kSmithReference = 50.0;

struct PlanePoint {
    double x = 0.0;  // Re Γ
    double y = 0.0;  // Im Γ
};

using Polyline = std::vector<PlanePoint>;

// Γ = (Z − Z0) / (Z + Z0); 1 for an infinite impedance.
std::complex<double> ReflectionOf(std::complex<double> impedance,
                                  double reference = kSmithReference);
PlanePoint SmithPointOf(std::complex<double> impedance, double reference = kSmithReference);

// The resistances and reactances, normalised to the reference, that the grid draws.
inline constexpr double kSmithGridValues[] = {0.2, 0.5, 1.0, 2.0, 5.0};

// The circle of constant normalised resistance r ≥ 0 (r = 0 is the chart's rim), closed.
Polyline ConstantResistanceCircle(double r);

// The arc of constant normalised reactance x ≠ 0, from the rim to the point Γ = 1.
Polyline ConstantReactanceArc(double x);

// The impedances a tuner can match, as the chart shows them: resistance and reactance within
// their limits and, when given, an SWR limit. The loss limit depends on the line's length
// and has no place on the chart.
struct SmithRegionLimits {
    double rMin = 0.0;
    double rMax = 0.0;
    double xMax = 0.0;
    std::optional<double> swrMax;
};

// Whether the point of the chart, inside its rim, stands for an impedance within the limits.
bool InSmithRegion(PlanePoint point, const SmithRegionLimits& limits,
                   double reference = kSmithReference);

// size × size cells over the square from −1 to 1 on both axes, row by row from y = −1, each
// 1 where its centre is in the region and 0 elsewhere (outside the rim too).
std::vector<double> SmithRegionCells(const SmithRegionLimits& limits, std::size_t size,
                                     double reference = kSmithReference);

// The points of a trace that leave the square cell of the point kept before them, cells of
// the given side: the same picture at that resolution, with at most as many points as the
// trace crosses cells. The last point is always kept.
Polyline ReduceToCells(std::span<const PlanePoint> trace, double cell);

// The same, point by point, for a trace too long to be held whole first.
class CellTrace {
public:
    explicit CellTrace(double cell) : cell_(cell) {}
    void Add(PlanePoint point);
    Polyline Finish() &&;

private:
    double cell_;
    Polyline kept_;
    long long column_ = 0;
    long long row_ = 0;
    std::optional<PlanePoint> last_;  // added after the last kept one
};

// The traces reduced to cells of side cell, doubled until they hold at most budget points
// in all (and never coarser than the chart's radius).
std::vector<Polyline> ReduceTracesToBudget(const std::vector<Polyline>& traces, double cell,
                                           std::size_t budget);

}  // namespace levy::present
