// SPDX-License-Identifier: GPL-3.0-or-later
// What the Courbes window shows, computed without a display: the request made of the main
// window's inputs and the window's own options, the table's rows, the texts, and the
// series reduced to what a chart's pixels can show.
#pragma once

#include <bitset>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/band_plan.h"
#include "calc/line_scan.h"

namespace levy::window {

// What the main window holds: the four box texts, the selected list items, the threshold.
struct MainInputs {
    BoxTexts texts;
    std::bitset<kBandCount> bands;
    double threshold = kLowImpedanceThreshold;
};

// The options of the Courbes window only, as read from its fields.
struct CourbesOptions {
    bool wholeBand = false;
    BandPlan plan = BandPlan::France;
    FactorUncertainty uncertainty;
    std::vector<double> extraKhz;
};

// Blanks, tabs and line ends, which the option fields ignore around their values.
bool IsBlank(char c);
std::string_view Trimmed(std::string_view text);

// What the windows say when a calculation needs more memory than there is.
inline constexpr const char* kNotEnoughMemory =
    "Mémoire insuffisante pour ce calcul : choisissez une ligne plus courte, moins de bandes ou "
    "moins de bras.";

// A message of the core as a sentence of this window: capital first, decimal commas, full
// stop last.
std::string AsSentence(std::string message);

// A number typed in an option field: a comma or a point, blanks around; an empty text is
// 0. None for anything else.
std::optional<double> ReadOptionNumber(std::string_view text);

// The French hint shown beside an uncertainty field, empty when the text reads.
std::string UncertaintyHint(std::string_view text);

struct FrequencyList {
    std::vector<double> khz;
    std::string hint;  // French, empty when every frequency reads
};

// Frequencies separated by blanks or semicolons ("5360 ; 50150,5").
FrequencyList ReadFrequencyList(std::string_view text);

// "17,7": a fixed count of decimals and the decimal comma.
std::string FrenchDecimal(double value, int decimals);

// "7100 kHz", "7000-7200 kHz".
std::string ColumnTitle(const Column& column);

struct RangeRow {
    std::string start;
    std::string end;
    std::string centre;
    std::string tolerance;
    std::string weakestBand;
    std::string weakestFactor;
    bool recommended = false;
};

std::vector<RangeRow> RangeRows(const Analysis& analysis);

// "Longueur conseillée : 17,7 m (± 2,2 m) — bande la plus faible : 7100 kHz (0,95)".
std::string RecommendationText(const Analysis& analysis);

// The sample nearest to a length, within the samples.
std::size_t NearestSample(const Analysis& analysis, double length);

// Each column's factor at the sample, whether it reaches the threshold, and the nearest
// suitable lengths on either side.
std::string CheckLineText(const Analysis& analysis, std::size_t sample, double threshold);

// The length under the pointer and each column's factor there, one per line.
std::string ReadoutText(const Analysis& analysis, std::size_t sample);

struct SeriesPoint {
    double length;
    double factor;
};

// The samples of one column between two lengths (and one beyond each end, so that the line
// reaches the edges); with more than two per bucket, each bucket keeps only its lowest and
// highest, in their order, which draws the same picture at that many pixels.
std::vector<SeriesPoint> ReduceSeries(const Analysis& analysis, std::size_t column,
                                      double fromLength, double toLength, std::size_t buckets);

// The ranges as a step curve for shading: the height over each range, from half a step
// (or the given margin, if wider) before its first sample to as far after its last, and 0
// between ranges.
std::vector<SeriesPoint> RangeShade(const Analysis& analysis, double height, double margin = 0.05);

// What one recalculation gives the window: the analysis and everything drawn from it, or
// the French message of why it cannot be made.
struct CourbesResult {
    std::shared_ptr<const Analysis> analysis;
    double threshold = 0.0;
    double maxLength = 0.0;  // the last sample's length
    std::vector<RangeRow> rows;
    std::string recommendation;
    std::string error;
    // Each column reduced over the whole line, for that many buckets.
    std::vector<std::vector<SeriesPoint>> wholeLine;
    std::size_t wholeLineBuckets = 0;
};

AnalysisRequest CourbesRequest(const MainInputs& inputs, const CourbesOptions& options);

// Never throws: the core's errors become the result's message.
CourbesResult ComputeCourbes(const MainInputs& inputs, const CourbesOptions& options,
                             std::size_t buckets = 1000);

}  // namespace levy::window
