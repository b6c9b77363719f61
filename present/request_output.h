// SPDX-License-Identifier: GPL-3.0-or-later
// What levyline-cli prints for a request: the report the window would show, the analysis
// in one of its formats, or the map of arms.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "formats/analysis_csv.h"
#include "present/request.h"

namespace levy::cli {

// The answer to a request with every fault of its calculation already known, so that a
// failure prints nothing: what is left is to write it, which can only fail as a write. The
// CSV of an analysis is computed as it is written; any other answer is held whole.
class RequestAnswer {
public:
    explicit RequestAnswer(std::string text) : text_(std::move(text)) {}
    explicit RequestAnswer(AnalysisCsvStream csv) : csv_(std::move(csv)) {}
    // Any other text written as it is computed, by a producer that hands its pieces over.
    using Producer = std::function<void(const PieceWriter& write)>;
    explicit RequestAnswer(Producer produce) : produce_(std::move(produce)) {}

    // Hands the answer over in pieces, in order, until write returns false.
    void WriteTo(const PieceWriter& write) const;

private:
    std::string text_;
    std::optional<AnalysisCsvStream> csv_;
    Producer produce_;
};

// The answer for the simple model. Throws CalculationError for the report's own faults and
// ChoiceError for a choice that cannot be analysed (a usage error), a request beyond its
// limits among them. The full model's is FullModelOutput (present/full_model_output.h).
RequestAnswer AnswerRequest(const CliRequest& request);

// The same answer as one text, for a caller that holds it whole.
std::string RequestOutput(const CliRequest& request);

// The plan of the whole-band mode, none outside it.
std::optional<BandPlan> WholeBandOf(const CliRequest& request);

// The report's line ends as the user asked for them.
std::string AsPrinted(const std::string& report, bool crlf);

}  // namespace levy::cli
