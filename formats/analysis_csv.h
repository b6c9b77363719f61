// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis as CSV (RFC 4180, comma-separated, decimal point, LF line ends): one row
// per sample, the length, each column's factor, and whether every column suits.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/column_factor.h"

namespace levy {

// From an analysis that kept its factors.
std::string AnalysisCsv(const Analysis& analysis);

// Takes each piece of a text in order; false when it could not, which ends the writing.
using PieceWriter = std::function<bool(std::string_view piece)>;

// The CSV of a request, computed as it is written, a block of lengths at a time, so that
// neither its factors nor its text are ever held whole. Every fault of the calculation is
// raised when it is made; writing it can then only fail as a write.
class AnalysisCsvStream {
public:
    // Throws what Analyse throws for the same request, in the same order.
    explicit AnalysisCsvStream(const AnalysisRequest& request);

    // The bytes of AnalysisCsv(Analyse(request)), in pieces of about a megabyte. Returns
    // false as soon as write does, true once every piece has been taken.
    bool WriteTo(const PieceWriter& write) const;

private:
    std::vector<Column> columns_;
    double threshold_;
    std::vector<double> lengths_;
    std::size_t sampleCount_;
    std::optional<ColumnFactors> factors_;
};

}  // namespace levy
