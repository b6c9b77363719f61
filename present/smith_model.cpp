// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/smith_model.h"

#include <cmath>
#include <numbers>

#include "feedline/tuner.h"

namespace levy::present {
namespace {

// Enough for a circle of the whole chart to look round at any size a screen gives it.
constexpr int kCirclePoints = 256;

// Whole-number indices, so that two points share a cell exactly when both indices are equal, with
// no tolerance to choose.
struct Cell {
    long long column;
    long long row;

    friend bool operator==(const Cell&, const Cell&) = default;
};

// Moved by 1 so that the chart's corner (−1, −1) falls in cell (0, 0). With a cell of 0.5, (0.3,
// −0.8) gives 1.3 / 0.5 = 2.6 and 0.2 / 0.5 = 0.4: column 2, row 0. Floor, because a plain cast
// rounds towards zero and would merge the columns on both sides of −1.
Cell CellOf(PlanePoint point, double cell) {
    return {static_cast<long long>(std::floor((point.x + 1.0) / cell)),
            static_cast<long long>(std::floor((point.y + 1.0) / cell))};
}

std::size_t PointCount(const std::vector<Polyline>& traces) {
    std::size_t count = 0;
    for (const Polyline& trace : traces) {
        count += trace.size();
    }
    return count;
}

}  // namespace

std::complex<double> ReflectionOf(std::complex<double> impedance, double reference) {
    // The quotient would be infinity over infinity, which is not a number; its limit is 1.
    if (std::isinf(impedance.real()) || std::isinf(impedance.imag())) {
        return 1.0;
    }
    return (impedance - reference) / (impedance + reference);
}

PlanePoint SmithPointOf(std::complex<double> impedance, double reference) {
    const std::complex<double> reflection = ReflectionOf(impedance, reference);
    return {reflection.real(), reflection.imag()};
}

Polyline ConstantResistanceCircle(double r) {
    const double centre = r / (1.0 + r);
    const double radius = 1.0 / (1.0 + r);
    Polyline circle;
    circle.reserve(kCirclePoints + 1);
    // The bound is inclusive: i = 256 comes back to the starting angle, which closes the circle.
    for (int i = 0; i <= kCirclePoints; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / kCirclePoints;
        circle.push_back({centre + radius * std::cos(angle), radius * std::sin(angle)});
    }
    return circle;
}

// Along the resistance from 0 to infinity, as tan of an even sweep of angles: the points
// spread evenly enough along the arc, and the last is Γ = 1 itself.
Polyline ConstantReactanceArc(double x) {
    Polyline arc;
    arc.reserve(kCirclePoints + 1);
    for (int i = 0; i < kCirclePoints; ++i) {
        const double r = std::tan(std::numbers::pi / 2.0 * i / kCirclePoints);
        arc.push_back(SmithPointOf({r, x}, 1.0));
    }
    arc.push_back({1.0, 0.0});
    return arc;
}

bool InSmithRegion(PlanePoint point, const SmithRegionLimits& limits, double reference) {
    const std::complex<double> reflection(point.x, point.y);
    const double magnitude = std::abs(reflection);
    // Negated so that a NaN is refused too. The rim is left out because the SWR below divides by 1
    // − magnitude.
    if (!(magnitude < 1.0)) {
        return false;
    }
    // The inverse of ReflectionOf: a reflection of 0.5 against 50 gives 50 × 1.5 / 0.5 = 150, with
    // an SWR of 1.5 / 0.5 = 3.
    const std::complex<double> z = reference * (1.0 + reflection) / (1.0 - reflection);
    const TunerPoint atTuner{z.real(), z.imag(), (1.0 + magnitude) / (1.0 - magnitude), 0.0};
    return Suits(atTuner, TunerLimits{limits.rMin, limits.rMax, limits.xMax, limits.swrMax, {}});
}

std::vector<double> SmithRegionCells(const SmithRegionLimits& limits, std::size_t size,
                                     double reference) {
    std::vector<double> cells(size * size, 0.0);
    const double side = 2.0 / static_cast<double>(size);
    for (std::size_t row = 0; row < size; ++row) {
        // Half a side in, at the cell's centre: size 4 gives rows at −0.75, −0.25, 0.25 and 0.75.
        const double y = -1.0 + (static_cast<double>(row) + 0.5) * side;
        for (std::size_t column = 0; column < size; ++column) {
            const double x = -1.0 + (static_cast<double>(column) + 0.5) * side;
            cells[row * size + column] = InSmithRegion({x, y}, limits, reference) ? 1.0 : 0.0;
        }
    }
    return cells;
}

void CellTrace::Add(PlanePoint point) {
    const Cell here = CellOf(point, cell_);
    // The stored indices start at 0, so without the empty test a first point in cell (0, 0) would
    // pass for a repeat.
    if (kept_.empty() || here != Cell{column_, row_}) {
        kept_.push_back(point);
        column_ = here.column;
        row_ = here.row;
        // The trace has gone on to a new cell, so the point held back in the one before is no
        // longer its end.
        last_.reset();
    } else {
        last_ = point;
    }
}

Polyline CellTrace::Finish() && {
    // Set when the trace ended on a point that Add held back.
    if (last_) {
        kept_.push_back(*last_);
    }
    return std::move(kept_);
}

Polyline ReduceToCells(std::span<const PlanePoint> trace, double cell) {
    CellTrace kept(cell);
    for (const PlanePoint& point : trace) {
        kept.Add(point);
    }
    return std::move(kept).Finish();
}

std::vector<Polyline> ReduceTracesToBudget(const std::vector<Polyline>& traces, double cell,
                                           std::size_t budget) {
    std::vector<Polyline> reduced;
    for (const Polyline& trace : traces) {
        reduced.push_back(ReduceToCells(trace, cell));
    }
    // Each coarser pass starts from the finer one: a cell twice as wide holds four whole
    // finer cells, so the points it keeps are those it would keep of the whole trace.
    while (PointCount(reduced) > budget && cell < 1.0) {
        cell *= 2.0;
        for (Polyline& trace : reduced) {
            trace = ReduceToCells(trace, cell);
        }
    }
    return reduced;
}

}  // namespace levy::present
