// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/analysis_csv.h"

#include <cmath>

#include "formats/fixed_decimals.h"

namespace levy {
namespace {

// Quoted only when a field needs it; column names never do today.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// A factor is a whole number of hundredths from 0 to 1, so its two decimals are those of
// that whole number; written without a general conversion, which would cost most of the time.
void AppendFactor(std::string& csv, double factor) {
    const long hundredths = std::lround(factor * 100.0);
    csv += static_cast<char>('0' + hundredths / 100);
    csv += '.';
    csv += static_cast<char>('0' + hundredths / 10 % 10);
    csv += static_cast<char>('0' + hundredths % 10);
}

void AppendHeader(const Analysis& analysis, std::string& csv) {
    csv += "longueur_m";
    for (const Column& column : analysis.columns) {
        csv += ',';
        csv += CsvField(column.name);
    }
    csv += ",toutes\n";
}

}  // namespace

std::string AnalysisCsv(const Analysis& analysis) {
    std::string csv;
    csv.reserve(analysis.sampleCount * (8 + 5 * analysis.columns.size()));
    AppendHeader(analysis, csv);
    std::size_t run = 0;
    for (std::size_t sample = 0; sample < analysis.sampleCount; ++sample) {
        AppendFixedDecimals(csv, analysis.lengths[sample], 1);
        for (std::size_t column = 0; column < analysis.columns.size(); ++column) {
            csv += ',';
            AppendFactor(csv, analysis.Factor(sample, column));
        }
        while (run < analysis.runs.size() && analysis.runs[run].last < sample) {
            ++run;
        }
        const bool suits = run < analysis.runs.size() && analysis.runs[run].first <= sample;
        csv += suits ? ",1\n" : ",0\n";
    }
    return csv;
}

}  // namespace levy
