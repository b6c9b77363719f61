// SPDX-License-Identifier: GPL-3.0-or-later
// What is handed to nec2c, which is no careful judge of its input: the doublet is checked
// here first, its wire cut into segments by a stated rule, and written as a deck.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "antenna/doublet.h"

namespace levy {

// 1001 segments take nec2c over a second per frequency; 4001 took it 49 s without a word.
inline constexpr int kMostSegments = 1001;
inline constexpr int kFewestSegments = 21;
// The thin-wire kernel needs segments long against their radius; and the wire's image in
// the ground, at twice the height, must be far from the wire.
inline constexpr double kShortestSegmentInRadii = 10.0;
inline constexpr double kLowestHeightInRadii = 10.0;
inline constexpr double kHighestHeight = 10000.0;  // m
inline constexpr double kHighestAntennaKhz = 1'000'000.0;
inline constexpr double kCopperConductivity = 5.8e7;  // S/m

// Throws AntennaError naming the first fault: an arm, a diameter or a height that is not
// a positive finite number, a height above 10000 m or under 10 radii over a ground, a
// ground of permittivity below 1 or of negative conductivity, an arm too short for its wire
// to hold the fewest segments (CheckFewestSegments).
void CheckDoublet(const Doublet& doublet);

// Throws AntennaError unless the frequency is finite, above 0 (nec2c prints NaN for 0, or
// never ends) and at most 1 GHz.
void CheckFrequency(double khz);

// The odd count of segments for one frequency, so that the feed is the middle one; each
// frequency is cut for itself, so that adding a band never moves another band's answer.
// Each segment at most λ/20 long, which keeps the current's shape along the wire within
// NEC's accuracy; at least 21 segments, because at the lowest bands λ/20 alone leaves five,
// which puts the reactance of a short doublet a tenth off; each at least 10 radii long,
// below which the thin-wire kernel is wrong (and nec2c answers nonsense without a word); and
// 1001 at most. Throws AntennaError when no count meets all of these.
int SegmentCount(const Doublet& doublet, double khz);

// The counts one frequency's feed point is run at, coarse then fine: NEC-2 comes to its own
// answer so slowly with the count (as 1/N^0.75 near antiresonance, measured) that one run at
// λ/20 is off by tens of percent there, so two runs, m and 2m+1 (both odd, the feed the middle
// segment), are extrapolated (ConvergedFeedPoint). m cuts the wire into segments of at most
// λ/80, and is at least 175: below that, the extrapolation itself is a few percent off at the
// lowest bands. 2m+1 keeps to kMostSegments and to the radius rule, m shrinking to fit; when
// no pair of at least kFewestSegments fits, one run at SegmentCount's count. Throws as
// SegmentCount does.
inline constexpr int kFewestConvergenceSegments = 175;
inline constexpr double kConvergenceSegmentsPerWavelength = 80.0;
std::vector<int> ConvergenceCounts(const Doublet& doublet, double khz);

// What the engine will be asked for the frequencies: the sum of their convergence counts,
// each distinct frequency once. Throws as SegmentCount does.
std::size_t SegmentsToRun(const Doublet& doublet, std::span<const double> frequenciesKhz);

// The deck: the wire along x, centred, at the height; copper loading; a 1 V source on the
// middle segment; the ground card (none in free space, where nec2c takes GE 1 alone as
// free space too); then one FR card, each followed by XQ, per frequency.
std::string NecDeck(const Doublet& doublet, int segments, std::span<const double> frequenciesKhz);

}  // namespace levy
