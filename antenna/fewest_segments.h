// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest antenna the segment rule can model, whatever the frequency: its wire cut into
// the fewest segments (kFewestSegments), none shorter than kShortestSegmentInRadii radii. What
// is smaller would be run with fewer segments, or segments too short for the thin-wire
// kernel, and nec2c would answer it without a word, wrongly.
#pragma once

#include "antenna/doublet.h"

namespace levy {

// Whether the doublet's whole wire holds kFewestSegments segments of kShortestSegmentInRadii
// radii: the very test that SegmentCount's radius rule makes.
bool HoldsFewestSegments(const Doublet& doublet);

// The shortest arm that holds them for this wire, and the thickest wire that an arm of this
// length holds them with, both in metres, rounded to three significant digits on the side
// that holds.
double ShortestArmForFewestSegments(double wireDiameter);
double ThickestWireForFewestSegments(double armLength);

// Throws AntennaError naming both limits unless HoldsFewestSegments; arm and wire must be
// positive finite numbers, as CheckDoublet checks first.
void CheckFewestSegments(const Doublet& doublet);

}  // namespace levy
