// SPDX-License-Identifier: GPL-3.0-or-later
// The map of arms as CSV: per arm, the recommended line length, its tolerance and how many
// examined lengths suit every column.
#pragma once

#include <string>

#include "analysis/arm_map.h"

namespace levy {

std::string ArmMapCsv(const ArmMap& map);

}  // namespace levy
