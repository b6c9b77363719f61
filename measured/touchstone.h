// SPDX-License-Identifier: GPL-3.0-or-later
// A vector analyser's one-port measurement as its Touchstone file holds it: S11 at each
// frequency, from a .s1p file or the first parameter of a .s2p file, versions 1.x and 2.0.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "problems/problem.h"

namespace levy {

// More would be no antenna measurement, and would hold the program for nothing.
inline constexpr std::size_t kMostMeasuredPoints = 1'000'000;

// The reflection that a passive load may show, with room for an analyser's own noise.
inline constexpr double kLargestReflection = 1.0001;

// The reference resistances a file may give: far beyond any analyser's 50 or 75 Ω, and near
// enough that the feed point worked out from them stays within a double's reach.
inline constexpr double kSmallestReferenceOhms = 1e-3;
inline constexpr double kLargestReferenceOhms = 1e6;

// An angle of S11 in degrees, written unwrapped over many turns if need be: a sweep through
// a long line turns a few thousand degrees at most, and beyond this the file is no measurement.
inline constexpr double kLargestAngleDegrees = 1e6;

struct MeasuredPoint {
    double hz = 0.0;
    std::complex<double> reflection;  // S11 relative to the file's reference resistance

    friend bool operator==(const MeasuredPoint&, const MeasuredPoint&) = default;
};

struct Measurement {
    double referenceOhms = 50.0;
    std::vector<MeasuredPoint> points;  // frequencies strictly increasing, at least one
};

// What is wrong with a file and where, as a problem of a file's line (Quantity::FileLine):
// its first count is the line, 0 for the whole file; the tokens it quotes are its texts.
struct TouchstoneProblem {
    Problem fault;

    // Its clause: "ligne 12 : …", or the fault alone for the whole file.
    std::string Message() const;
};

using TouchstoneReading = std::variant<Measurement, TouchstoneProblem>;

// « text », as a message quotes it: each byte of no UTF-8 character and each control as
// \xHH, cut after mostBytes with "…".
std::string QuotedInMessage(std::string_view text, std::size_t mostBytes);

// The port count that a name ending in .s1p, .s2p… (any case) gives, else 0.
int PortsOfFileName(std::string_view fileName);

// Reads only numbers and the format's few words; anything else is a problem. ports is what
// the file's name says (0 when it says nothing); a version 2.0 file says it itself, and a
// version 1.x file of unknown ports is told by its first data line (3 or 9 values).
TouchstoneReading ReadTouchstone(std::string_view text, int ports = 0);

}  // namespace levy
