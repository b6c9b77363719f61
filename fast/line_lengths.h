// SPDX-License-Identifier: GPL-3.0-or-later
// The line lengths the scan examines: s_0 = 0, s_{i+1} = fl(s_i + 0.1), the running sum
// itself, but reachable at any index without summing up to it.
#pragma once

#include <cstddef>

namespace levy {

// Indices below this are served; it covers lengths a little beyond 26000 m.
inline constexpr std::size_t kLineLengthIndexLimit = std::size_t{1} << 18;

// s_index, bit for bit the value the running sum reaches after index steps of 0.1.
// index < kLineLengthIndexLimit.
double LineLengthAt(std::size_t index);

// How many lengths the scan's loop examines for this maximum: the indices i with
// s_i <= fl(maxLineLength + 0.1), which always form 0..count-1. Zero when that bound is
// negative or not a number. maxLineLength at most 10000 m (more is clamped to the limit).
std::size_t ExaminedLengthCount(double maxLineLength);

}  // namespace levy
