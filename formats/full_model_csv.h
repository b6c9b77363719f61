// SPDX-License-Identifier: GPL-3.0-or-later
// The full model as CSV (comma-separated, decimal point, LF line ends): one row per sample,
// the length, then for each evaluated frequency R and X at the tuner, the SWR relative to
// 50 Ω and the line loss, and whether every frequency suits.
#pragma once

#include <memory>
#include <string>

#include "formats/analysis_csv.h"
#include "fullmodel/full_model.h"

namespace levy {

std::string FullModelCsv(const FullModelAnalysis& analysis);

// The same bytes, computed as they are written, in pieces of about a megabyte: a few
// hundred samples of points at a time, so that neither the points nor the text are ever
// held whole. Every buffer is taken before the first piece, so that a lack of memory leaves
// nothing written. Returns false as soon as write does, true once every piece is taken.
bool WriteFullModelCsv(const FullModelAnalysis& analysis, const PieceWriter& write);

}  // namespace levy
