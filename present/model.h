// SPDX-License-Identifier: GPL-3.0-or-later
// What the Courbes window shows, computed without a display: the request made of the main
// window's inputs and the window's own options, the table's rows, the texts, and the
// series reduced to what a chart's pixels can show.
#pragma once

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/band_plan.h"
#include "calc/line_scan.h"

namespace levy::present {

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

// The table's rows for ranges over these lengths, the weakest column named by its title.
std::vector<RangeRow> RangeRowsOf(const std::vector<double>& lengths,
                                  const std::vector<LineRange>& ranges,
                                  std::optional<std::size_t> recommended,
                                  const std::function<std::string(std::size_t)>& columnTitle);

// "Longueur conseillée : 17,7 m (± 2,2 m)".
std::string RecommendedLengthText(const std::vector<double>& lengths, const LineRange& range);

// "Longueur conseillée : 17,7 m (± 2,2 m) — bande la plus faible : 7100 kHz (0,95)".
std::string RecommendationText(const Analysis& analysis);

// The sample nearest to a length, within the samples.
std::size_t NearestSample(const Analysis& analysis, double length);

// The same within the first sampleCount of these ascending lengths.
std::size_t NearestLengthSample(const std::vector<double>& lengths, std::size_t sampleCount,
                                double length);

// Each column's factor at the sample, whether it reaches the threshold, and the nearest
// suitable lengths on either side.
std::string CheckLineText(const Analysis& analysis, std::size_t sample, double threshold);

// The length under the pointer and each column's factor there, one per line.
std::string ReadoutText(const Analysis& analysis, std::size_t sample);

struct SeriesPoint {
    double length;
    double factor;
};

// The samples between two lengths (and one beyond each end, so that the line reaches the
// edges), lengths[i] with valueAt(i) for the first count lengths; with more than two per
// bucket, each bucket keeps only its lowest and highest, in their order, which draws the
// same picture at that many pixels.
template <typename ValueAt>
std::vector<SeriesPoint> ReduceSamples(std::span<const double> lengths, std::size_t count,
                                       const ValueAt& valueAt, double fromLength, double toLength,
                                       std::size_t buckets);

// One column's factors, reduced so.
std::vector<SeriesPoint> ReduceSeries(const Analysis& analysis, std::size_t column,
                                      double fromLength, double toLength, std::size_t buckets);

// The ranges as a step curve for shading: the height over each range, from half a step
// (or the given margin, if wider) before its first sample to as far after its last, and 0
// between ranges.
std::vector<SeriesPoint> RangeShade(const Analysis& analysis, double height, double margin = 0.05);

// The same for any runs of samples over those lengths.
std::vector<SeriesPoint> RunShade(std::span<const double> lengths, std::span<const MatchRun> runs,
                                  double height, double margin = 0.05);

// Where to cut a line already cut at the sample: within a run of samples that suit, the run;
// otherwise how far to lengthen or shorten it to the nearest run, or that none suits.
std::string WhereToCut(std::span<const double> lengths, std::size_t sampleCount,
                       std::span<const MatchRun> sampleRuns, std::size_t sample,
                       std::string_view every = "toutes les bandes");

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

template <typename ValueAt>
std::vector<SeriesPoint> ReduceSamples(std::span<const double> lengths, std::size_t count,
                                       const ValueAt& valueAt, double fromLength, double toLength,
                                       std::size_t buckets) {
    const auto begin = lengths.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(count);
    std::size_t lo = static_cast<std::size_t>(std::lower_bound(begin, end, fromLength) - begin);
    std::size_t hi = static_cast<std::size_t>(std::upper_bound(begin, end, toLength) - begin);
    lo = lo > 0 ? lo - 1 : 0;
    hi = std::min(hi, count - 1);
    std::vector<SeriesPoint> points;
    const auto add = [&](std::size_t i) { points.push_back({lengths[i], valueAt(i)}); };
    if (hi < lo) {
        return points;
    }
    const std::size_t span = hi - lo + 1;
    if (buckets == 0 || span <= 2 * buckets + 2) {
        for (std::size_t i = lo; i <= hi; ++i) {
            add(i);
        }
        return points;
    }
    points.reserve(2 * buckets + 2);
    add(lo);
    for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
        const std::size_t first = lo + 1 + bucket * (span - 2) / buckets;
        const std::size_t stop = lo + 1 + (bucket + 1) * (span - 2) / buckets;
        std::size_t lowest = first;
        std::size_t highest = first;
        for (std::size_t i = first; i < stop; ++i) {
            const double value = valueAt(i);
            lowest = value < valueAt(lowest) ? i : lowest;
            highest = value > valueAt(highest) ? i : highest;
        }
        add(std::min(lowest, highest));
        if (lowest != highest) {
            add(std::max(lowest, highest));
        }
    }
    add(hi);
    return points;
}

}  // namespace levy::present
