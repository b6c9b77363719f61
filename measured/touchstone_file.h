// SPDX-License-Identifier: GPL-3.0-or-later
// A Touchstone file read from disk, whole, with the faults of the disk told as the file's.
#pragma once

#include <cstdint>
#include <string>

#include "measured/touchstone.h"

namespace levy {

// Room for a million points of a two-port file written with every digit.
inline constexpr std::uintmax_t kLargestTouchstoneBytes = 256u * 1024u * 1024u;

// Only a regular file of at most kLargestTouchstoneBytes is read; its ports come from its
// name. Every fault is a problem of line 0 naming the file, in French.
TouchstoneReading ReadTouchstoneFile(const std::string& path);

}  // namespace levy
