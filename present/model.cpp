// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>
#include <stdexcept>

#include "analysis/option_values.h"
#include "calc/calculation_error.h"
#include "formats/fixed_decimals.h"
#include "problems/problem.h"

namespace levy::present {
namespace {

std::vector<std::string_view> FrequencyWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || IsBlank(text[i]) || text[i] == ';') {
            if (i > start) {
                words.push_back(text.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return words;
}

std::string Quoted(std::string_view word) {
    return "« " + std::string(word) + " »";
}

std::string Metres(double length) {
    return FrenchDecimal(length, 1) + " m";
}

std::string FactorsAt(const Analysis& analysis, std::size_t sample, double threshold) {
    std::string reaching;
    std::string missing;
    for (std::size_t column = 0; column < analysis.columns.size(); ++column) {
        const double factor = analysis.Factor(sample, column);
        std::string& list = factor >= threshold ? reaching : missing;
        list += (list.empty() ? "" : ", ") + ColumnTitle(analysis.columns[column]) + " (" +
                FrenchDecimal(factor, 2) + ")";
    }
    std::string text =
        "À " + Metres(analysis.lengths[sample]) + ", seuil " + FrenchDecimal(threshold, 2) + " ";
    if (!reaching.empty()) {
        text += "atteint par " + reaching;
    }
    if (!missing.empty()) {
        text += std::string(reaching.empty() ? "" : " ; ") + "pas atteint par " + missing;
    }
    return text + ".";
}

}  // namespace

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<double> ReadOptionNumber(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) {
        return 0.0;
    }
    return ReadStrictNumber(text);
}

std::string UncertaintyHint(std::string_view text) {
    const std::optional<double> value = ReadOptionNumber(text);
    if (!value && !Trimmed(text).starts_with('-')) {
        switch (WhyNotAStrictNumber(Trimmed(text))) {
            case StrictNumberFault::TooCloseToZero:
                return ProblemSentence(Issue::TooCloseToZeroToRead);
            case StrictNumberFault::TooLarge:
                return ProblemSentence(Issue::TooLargeToRead);
            case StrictNumberFault::Unreadable:
                break;
        }
    }
    if (!value) {
        return ProblemSentence({Issue::UnreadableNumber, Quantity::None, {0.02}});
    }
    if (*value < 0.0) {
        return ProblemSentence(Issue::UncertaintyNegative);
    }
    return {};
}

FrequencyList ReadFrequencyList(std::string_view text) {
    FrequencyList list;
    for (std::string_view word : FrequencyWords(text)) {
        const std::optional<double> khz = ReadOptionNumber(word);
        const bool negative = word.starts_with('-');
        const StrictNumberFault fault =
            khz || negative ? StrictNumberFault::Unreadable : WhyNotAStrictNumber(word);
        if (!khz && fault == StrictNumberFault::Unreadable) {
            list.hint =
                ProblemSentence({Issue::NotAFrequency, Quantity::None, {}, {}, {Quoted(word)}});
            return list;
        }
        const bool tooLow = fault == StrictNumberFault::TooCloseToZero ||
                            (khz && *khz > 0.0 && *khz < kLowestFrequencyKhz);
        if (!khz || !IsAdmissibleFrequency(*khz)) {
            list.hint =
                ProblemSentence({tooLow ? Issue::FrequencyTooLow : Issue::FrequencyOutOfSpan,
                                 Quantity::None,
                                 {kLowestFrequencyKhz, kHighestFrequencyKhz},
                                 {},
                                 {Quoted(word)}});
            return list;
        }
        list.khz.push_back(*khz);
    }
    return list;
}

std::string FrenchDecimal(double value, int decimals) {
    std::string text = FixedDecimals(value, decimals);
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);  // no "-0,0" for a length that drifted below zero
    }
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string ColumnTitle(const Column& column) {
    return column.name + " kHz";
}

std::string WhereToCut(std::span<const double> lengths, std::size_t sampleCount,
                       std::span<const MatchRun> sampleRuns, std::size_t sample,
                       std::string_view every) {
    std::optional<std::size_t> longer;
    std::optional<std::size_t> shorter;
    for (const MatchRun& run : sampleRuns) {
        if (run.first <= sample && sample <= run.last) {
            return Metres(lengths[sample]) + " convient à " + std::string(every) + " (plage de " +
                   Metres(lengths[run.first]) + " à " + Metres(lengths[run.last]) + ").";
        }
        if (run.last < sample) {
            shorter = run.last;
        } else if (!longer) {
            longer = run.first;
        }
    }
    const double here = lengths[sample];
    const std::string cut = "déjà coupée à " + Metres(here) + " ? ";
    const auto by = [&](std::size_t other) { return Metres(std::fabs(lengths[other] - here)); };
    if (longer && shorter) {
        return cut + "Rallonger de " + by(*longer) + " ou raccourcir de " + by(*shorter);
    }
    if (longer) {
        return cut + "Rallonger de " + by(*longer) + " (aucune longueur plus courte ne convient)";
    }
    if (shorter) {
        return cut + "Raccourcir de " + by(*shorter) + " (aucune longueur plus longue ne convient)";
    }
    return "Aucune longueur de " + Metres(lengths[0]) + " à " + Metres(lengths[sampleCount - 1]) +
           " ne convient à " + std::string(every) + ".";
}

std::vector<RangeRow> RangeRowsOf(const std::vector<double>& lengths,
                                  const std::vector<LineRange>& ranges,
                                  std::optional<std::size_t> recommended,
                                  const std::function<std::string(std::size_t)>& columnTitle) {
    std::vector<RangeRow> rows;
    rows.reserve(ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const LineRange& range = ranges[i];
        RangeRow row;
        row.start = FrenchDecimal(lengths[range.first], 1);
        row.end = FrenchDecimal(lengths[range.last], 1);
        row.centre = FrenchDecimal(lengths[range.centre], 1);
        row.tolerance = FrenchDecimal(range.tolerance, 1);
        row.weakestBand = range.weakestColumn ? columnTitle(*range.weakestColumn) : "—";
        row.weakestFactor = range.weakestColumn ? FrenchDecimal(range.weakestFactor, 2) : "—";
        row.recommended = recommended == i;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<RangeRow> RangeRows(const Analysis& analysis) {
    return RangeRowsOf(analysis.lengths, analysis.ranges, analysis.recommended,
                       [&](std::size_t column) { return ColumnTitle(analysis.columns[column]); });
}

std::string RecommendedLengthText(const std::vector<double>& lengths, const LineRange& range) {
    return "Longueur conseillée : " + Metres(lengths[range.centre]) + " (± " +
           Metres(range.tolerance) + ")";
}

std::string RecommendationText(const Analysis& analysis) {
    if (!analysis.recommended) {
        return "Aucune longueur ne convient à toutes les bandes.";
    }
    const LineRange& range = analysis.ranges[*analysis.recommended];
    std::string text = RecommendedLengthText(analysis.lengths, range);
    if (range.weakestColumn) {
        text += " — bande la plus faible : " + ColumnTitle(analysis.columns[*range.weakestColumn]) +
                " (" + FrenchDecimal(range.weakestFactor, 2) + ")";
    }
    return text;
}

std::size_t NearestLengthSample(const std::vector<double>& lengths, std::size_t sampleCount,
                                double length) {
    const auto begin = lengths.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(sampleCount);
    const auto above = std::lower_bound(begin, end, length);
    if (above == begin) {
        return 0;
    }
    if (above == end || length - *(above - 1) <= *above - length) {
        return static_cast<std::size_t>(above - 1 - begin);
    }
    return static_cast<std::size_t>(above - begin);
}

std::size_t NearestSample(const Analysis& analysis, double length) {
    return NearestLengthSample(analysis.lengths, analysis.sampleCount, length);
}

std::string CheckLineText(const Analysis& analysis, std::size_t sample, double threshold) {
    if (analysis.columns.empty()) {
        return "À " + Metres(analysis.lengths[sample]) +
               " : aucune bande choisie, toute longueur convient.";
    }
    return FactorsAt(analysis, sample, threshold) + "\n" +
           WhereToCut(analysis.lengths, analysis.sampleCount, analysis.SampleRuns(), sample);
}

std::string ReadoutText(const Analysis& analysis, std::size_t sample) {
    std::string text = Metres(analysis.lengths[sample]);
    for (std::size_t column = 0; column < analysis.columns.size(); ++column) {
        // Appended piece by piece: GCC 12 at -O3 misreads "literal" + string as overlapping.
        text += '\n';
        text += ColumnTitle(analysis.columns[column]);
        text += " : ";
        text += FrenchDecimal(analysis.Factor(sample, column), 2);
    }
    return text;
}

std::vector<SeriesPoint> ReduceSeries(const Analysis& analysis, std::size_t column,
                                      double fromLength, double toLength, std::size_t buckets) {
    return ReduceSamples(
        analysis.lengths, analysis.sampleCount,
        [&analysis, column](std::size_t i) { return analysis.Factor(i, column); }, fromLength,
        toLength, buckets);
}

std::vector<SeriesPoint> RangeShade(const Analysis& analysis, double height, double margin) {
    return RunShade(analysis.lengths, analysis.SampleRuns(), height, margin);
}

std::vector<SeriesPoint> RunShade(std::span<const double> lengths, std::span<const MatchRun> runs,
                                  double height, double margin) {
    margin = std::max(margin, 0.05);
    std::vector<SeriesPoint> steps;
    for (const MatchRun& run : runs) {
        const double start = lengths[run.first] - margin;
        const double end = lengths[run.last] + margin;
        if (!steps.empty() && start <= steps.back().length) {
            steps.back().length = end;  // margins that meet make one shade
        } else {
            steps.push_back({start, height});
            steps.push_back({end, 0.0});
        }
    }
    return steps;
}

AnalysisRequest CourbesRequest(const MainInputs& inputs, const CourbesOptions& options) {
    AnalysisRequest request;
    request.inputs = ReadLineInputs(inputs.texts);
    request.threshold = inputs.threshold;
    request.uncertainty = options.uncertainty;
    ColumnChoice choice;
    choice.listItems = inputs.bands;
    choice.extraKhz = options.extraKhz;
    if (options.wholeBand) {
        choice.wholeBandOf = options.plan;
    }
    request.columns = ChooseColumns(choice);
    return request;
}

CourbesResult ComputeCourbes(const MainInputs& inputs, const CourbesOptions& options,
                             std::size_t buckets) {
    CourbesResult result;
    result.threshold = inputs.threshold;
    try {
        auto analysis = std::make_shared<Analysis>(Analyse(CourbesRequest(inputs, options)));
        result.maxLength = analysis->lengths[analysis->sampleCount - 1];
        result.rows = RangeRows(*analysis);
        result.recommendation = RecommendationText(*analysis);
        for (std::size_t column = 0; column < analysis->columns.size(); ++column) {
            result.wholeLine.push_back(
                ReduceSeries(*analysis, column, 0.0, result.maxLength, buckets));
        }
        result.wholeLineBuckets = buckets;
        result.analysis = std::move(analysis);
    } catch (const CalculationError& error) {
        result.error = error.what();
    } catch (const ChoiceError& error) {
        result.error = ProblemSentence(error.problem());
    } catch (const std::bad_alloc&) {
        result = {};
        result.error = kNotEnoughMemory;
    } catch (const std::length_error&) {
        result = {};
        result.error = kNotEnoughMemory;
    }
    return result;
}

}  // namespace levy::present
