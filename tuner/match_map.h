// SPDX-License-Identifier: GPL-3.0-or-later
// One frequency's tuner solved once on a grid of the Smith chart and interpolated between
// the grid's nodes, so that a hundred thousand lengths cost little more than their SWR.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "feedline/line_model.h"

namespace levy {

// The tuner's loss in dB at a load, or nullopt where it cannot match it.
using LossSolver = std::function<std::optional<double>(Impedance)>;

// The grid is polar in the reflection Γ relative to 50 Ω: a radial coordinate close to |Γ|
// at the centre and to ½·ln SWR towards the rim, in kMapRadii steps up to an SWR of
// kMapSwrMax, and a stand-in for the angle of Γ in kMapAngles steps. A node is solved the
// first time a load falls in one of its cells. A cell whose four nodes match with losses
// within kMapSpreadDb of each other gives their bilinear mean; one whose nodes all fail, no
// match; any other cell (on the edge of what the network matches, where the best setting
// jumps, or where the loss grows fast), and a load beyond the grid, the exact solve. The
// worst error of the mean and how often a cell's verdict differs from the exact one are
// measured in tests/tuner and stated in docs/dev/tuner.md.
inline constexpr int kMapRadii = 48;
inline constexpr int kMapAngles = 128;
inline constexpr double kMapSwrMax = 1e4;
inline constexpr float kMapSpreadDb = 0.1f;
// The relay L's loss jumps from one step to the next: between its nodes the mean is as good
// as any, and the exact solve costs ten times the T's.
inline constexpr float kRelayMapSpreadDb = 0.5f;

class MatchMap {
public:
    // spreadDb: how far apart a cell's losses may be for their mean to stand.
    explicit MatchMap(LossSolver solver, float spreadDb = kMapSpreadDb);

    std::optional<double> LossDb(Impedance load);
    // The exact solve, as the nodes are made.
    std::optional<double> ExactLossDb(Impedance load) const { return solver_(load); }

    std::size_t SolvedNodes() const { return solved_; }
    std::size_t ExactLoads() const { return exact_; }

private:
    float Node(int radius, int angle);
    std::optional<double> Exact(Impedance load);

    LossSolver solver_;
    float spreadDb_;
    std::vector<float> nodes_;  // NaN until solved; infinite where nothing matches
    std::size_t solved_ = 0;
    std::size_t exact_ = 0;
    // Where the last load fell, and its cell's nodes.
    int lastRing_ = 0;
    std::array<int, 2> lastCell_{-1, -1};
    std::array<float, 4> lastCorners_{};
};

}  // namespace levy
