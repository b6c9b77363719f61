// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuner/match_map.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "feedline/tuner.h"

namespace levy {
namespace {

constexpr float kUnsolved = std::numeric_limits<float>::quiet_NaN();
constexpr float kNoMatch = std::numeric_limits<float>::infinity();
const double kRadiusMax = 0.5 * std::log(kMapSwrMax);

// The load at a node: Γ = tanh(s)·e^{jθ}, Z = 50 (1 + Γ) / (1 − Γ).
Impedance LoadAt(int radius, int angle) {
    const double s = kRadiusMax * radius / kMapRadii;
    const double theta = 2.0 * std::numbers::pi * angle / kMapAngles;
    const std::complex<double> reflection = std::polar(std::tanh(s), theta);
    return kTunerReference * (1.0 + reflection) / (1.0 - reflection);
}

}  // namespace

MatchMap::MatchMap(LossSolver solver)
    : solver_(std::move(solver)), nodes_((kMapRadii + 1) * kMapAngles, kUnsolved) {}

float MatchMap::Node(int radius, int angle) {
    float& node = nodes_[radius * kMapAngles + angle % kMapAngles];
    if (std::isnan(node)) {
        const std::optional<double> loss = solver_(LoadAt(radius, angle % kMapAngles));
        node = loss ? static_cast<float>(*loss) : kNoMatch;
        ++solved_;
    }
    return node;
}

std::optional<double> MatchMap::LossDb(Impedance load) {
    const std::complex<double> reflection = (load - kTunerReference) / (load + kTunerReference);
    const double magnitude = std::abs(reflection);
    if (!(magnitude < 1.0)) {
        return solver_(load);
    }
    const double radius = std::atanh(magnitude) / kRadiusMax * kMapRadii;
    if (!(radius < kMapRadii)) {
        return solver_(load);
    }
    double angle = std::atan2(reflection.imag(), reflection.real()) / (2.0 * std::numbers::pi);
    angle = (angle < 0.0 ? angle + 1.0 : angle) * kMapAngles;
    const int r = static_cast<int>(radius);
    const int a = std::min(static_cast<int>(angle), kMapAngles - 1);
    const double u = radius - r;
    const double v = angle - a;
    const float corners[4] = {Node(r, a), Node(r, a + 1), Node(r + 1, a), Node(r + 1, a + 1)};
    int matched = 0;
    for (const float corner : corners) {
        matched += corner < kNoMatch ? 1 : 0;
    }
    if (matched == 0) {
        return std::nullopt;
    }
    if (matched < 4) {
        ++exact_;
        return solver_(load);
    }
    return (1.0 - u) * ((1.0 - v) * corners[0] + v * corners[1]) +
           u * ((1.0 - v) * corners[2] + v * corners[3]);
}

}  // namespace levy
