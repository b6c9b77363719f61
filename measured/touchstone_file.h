// SPDX-License-Identifier: GPL-3.0-or-later
// A Touchstone file read from disk, whole, with the faults of the disk told as the file's.
#pragma once

#include <cstdint>
#include <string>

#include "measured/touchstone.h"
#include "problems/problem.h"

namespace levy {

// Room for a million points of a two-port file written with every digit.
inline constexpr std::uintmax_t kLargestTouchstoneBytes = 256u * 1024u * 1024u;

// Only a regular file of at most kLargestTouchstoneBytes is read; its ports come from its
// name. A fault of the disk is a problem of line 0.
TouchstoneReading ReadTouchstoneFile(const std::string& path);

// The file's problem with its name (Quantity::MeasurementFile), worded "le fichier de mesure
// « antenne.s1p », ligne 12 : …", or "… « antenne.s1p » : …" for the whole file.
Problem MeasurementFileProblem(const std::string& path, const TouchstoneProblem& problem);

// Its clause.
std::string MeasurementFileMessage(const std::string& path, const TouchstoneProblem& problem);

}  // namespace levy
