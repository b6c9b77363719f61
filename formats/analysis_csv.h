// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis as CSV (RFC 4180, comma-separated, decimal point, LF line ends): one row
// per sample, the length, each column's factor, and whether every column suits.
#pragma once

#include <string>

#include "analysis/analysis.h"

namespace levy {

std::string AnalysisCsv(const Analysis& analysis);

}  // namespace levy
