// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuner/match_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "feedline/tuner.h"

namespace levy {
namespace {

constexpr float kUnsolved = std::numeric_limits<float>::quiet_NaN();
constexpr float kNoMatch = std::numeric_limits<float>::infinity();

// The radial coordinate from |Γ|² = u: |Γ| + ½·ln(1 / (1 − u)), near |Γ| at the centre and
// near ½·ln SWR towards the rim, with one root and one logarithm.
double RadialOf(double u) {
    return std::sqrt(u) - 0.5 * std::log1p(-u);
}

// |Γ| at a radial coordinate, by halving.
double MagnitudeAt(double radial) {
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < 60; ++step) {
        const double middle = 0.5 * (low + high);
        (RadialOf(middle * middle) < radial ? low : high) = middle;
    }
    return low;
}

const double kRadialMax = [] {
    const double reflection = (kMapSwrMax - 1.0) / (kMapSwrMax + 1.0);
    return RadialOf(reflection * reflection);
}();

// |Γ|² at each radial node, so that a load finds its ring by comparisons alone.
const std::array<double, kMapRadii + 1> kRingSquares = [] {
    std::array<double, kMapRadii + 1> squares{};
    for (int i = 0; i <= kMapRadii; ++i) {
        const double magnitude = MagnitudeAt(kRadialMax * i / kMapRadii);
        squares[i] = magnitude * magnitude;
    }
    return squares;
}();

// A monotone stand-in for the angle of Γ, from 0 to 4 turning once, without a
// transcendental function: each quadrant's y / (|x| + |y|) or its complement.
double PseudoAngle(double x, double y) {
    const double sum = std::fabs(x) + std::fabs(y);
    if (sum == 0.0) {
        return 0.0;
    }
    if (y >= 0.0) {
        return x >= 0.0 ? y / sum : 1.0 - x / sum;
    }
    return x < 0.0 ? 2.0 - y / sum : 3.0 + x / sum;
}

std::complex<double> DirectionAt(double pseudo) {
    const int quadrant = std::min(static_cast<int>(pseudo), 3);
    const double f = pseudo - quadrant;
    const std::complex<double> inQuadrant(1.0 - f, f);
    constexpr std::complex<double> kTurns[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    return inQuadrant * kTurns[quadrant] / std::abs(inQuadrant);
}

Impedance LoadAt(int radius, int angle) {
    const double magnitude = std::sqrt(kRingSquares[radius]);
    const std::complex<double> reflection =
        magnitude * DirectionAt(4.0 * (angle % kMapAngles) / kMapAngles);
    return kTunerReference * (1.0 + reflection) / (1.0 - reflection);
}

}  // namespace

MatchMap::MatchMap(LossSolver solver, float spreadDb)
    : solver_(std::move(solver)),
      spreadDb_(spreadDb),
      nodes_((kMapRadii + 1) * kMapAngles, kUnsolved) {}

float MatchMap::Node(int radius, int angle) {
    float& node = nodes_[radius * kMapAngles + angle % kMapAngles];
    if (std::isnan(node)) {
        const std::optional<double> loss = solver_(LoadAt(radius, angle));
        node = loss ? static_cast<float>(*loss) : kNoMatch;
        ++solved_;
    }
    return node;
}

std::optional<double> MatchMap::Exact(Impedance load) {
    ++exact_;
    return solver_(load);
}

std::optional<double> MatchMap::LossDb(Impedance load) {
    const double r = load.real();
    const double x = load.imag();
    const double above = (r + kTunerReference) * (r + kTunerReference) + x * x;
    const double below = (r - kTunerReference) * (r - kTunerReference) + x * x;
    const double u = below / above;
    if (!(r > 0.0 && u < 1.0)) {
        return Exact(load);
    }
    if (!(u < kRingSquares[kMapRadii])) {
        return Exact(load);
    }
    // Between two rings the mean runs linearly in |Γ|².
    // Along a line the next load is mostly in the same ring or the next: from the last.
    int ri = lastRing_;
    while (ri > 0 && kRingSquares[ri] > u) {
        --ri;
    }
    while (kRingSquares[ri + 1] <= u) {
        ++ri;
    }
    lastRing_ = ri;
    const double v = (u - kRingSquares[ri]) / (kRingSquares[ri + 1] - kRingSquares[ri]);
    // Γ = (Z − 50)(Z* + 50) / |Z + 50|²: its direction without the division.
    const double gr = r * r + x * x - kTunerReference * kTunerReference;
    const double gi = 2.0 * kTunerReference * x;
    const double angle = PseudoAngle(gr, gi) * (kMapAngles / 4.0);
    const int ai = std::min(static_cast<int>(angle), kMapAngles - 1);
    const double w = angle - ai;
    if (ri != lastCell_[0] || ai != lastCell_[1]) {
        lastCell_ = {ri, ai};
        lastCorners_ = {Node(ri, ai), Node(ri, ai + 1), Node(ri + 1, ai), Node(ri + 1, ai + 1)};
    }
    const std::array<float, 4>& corners = lastCorners_;
    const auto [least, most] = std::minmax({corners[0], corners[1], corners[2], corners[3]});
    if (least == kNoMatch) {
        return std::nullopt;
    }
    // On the edge of what matches, or where the least loss jumps from one setting to
    // another, or grows fast: the exact solve.
    if (most - least > spreadDb_) {
        return Exact(load);
    }
    return (1.0 - v) * ((1.0 - w) * corners[0] + w * corners[1]) +
           v * ((1.0 - w) * corners[2] + w * corners[3]);
}

}  // namespace levy
