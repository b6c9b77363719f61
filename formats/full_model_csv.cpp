// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/full_model_csv.h"

#include <algorithm>
#include <cmath>

#include "formats/fixed_decimals.h"

namespace levy {
namespace {

// Samples computed at once: a multiple of 64, and a few megabytes of points at most.
constexpr std::size_t kChunk = 4096;

void AppendHeader(const FullModelAnalysis& analysis, std::string& csv) {
    csv += "longueur_m";
    for (const EvaluatedFrequency& frequency : analysis.frequencies) {
        for (const char* quantity : {"_r_ohm", "_x_ohm", "_ros", "_pertes_db"}) {
            csv += ',';
            csv += frequency.name;
            csv += quantity;
        }
        if (analysis.network.IsNetwork()) {
            for (const char* quantity : {"_pertes_coupleur_db", "_pertes_totales_db"}) {
                csv += ',';
                csv += frequency.name;
                csv += quantity;
            }
        }
    }
    csv += ",toutes\n";
}

void AppendPoint(std::string& csv, const TunerPoint& point) {
    csv += ',';
    AppendFixedDecimals(csv, point.resistance, 1);
    csv += ',';
    AppendFixedDecimals(csv, point.reactance, 1);
    csv += ',';
    AppendFixedDecimals(csv, point.swr, 2);
    csv += ',';
    AppendFixedDecimals(csv, point.lossDb, 2);
}

// A network's loss and the total, empty where it cannot match.
void AppendNetworkLosses(std::string& csv, const TunerPoint& point, double tunerLossDb) {
    csv += ',';
    if (!std::isnan(tunerLossDb)) {
        AppendFixedDecimals(csv, tunerLossDb, 2);
    }
    csv += ',';
    if (!std::isnan(tunerLossDb)) {
        AppendFixedDecimals(csv, point.lossDb + tunerLossDb, 2);
    }
}

}  // namespace

std::string FullModelCsv(const FullModelAnalysis& analysis) {
    std::string csv;
    AppendHeader(analysis, csv);
    const std::size_t frequencies = analysis.frequencies.size();
    std::vector<std::vector<TunerPoint>> points(frequencies);
    std::vector<std::vector<double>> tunerLosses(frequencies);
    const bool network = analysis.network.IsNetwork();
    std::size_t run = 0;
    for (std::size_t first = 0; first < analysis.sampleCount; first += kChunk) {
        const std::size_t count = std::min(kChunk, analysis.sampleCount - first);
        for (std::size_t frequency = 0; frequency < frequencies; ++frequency) {
            points[frequency] = analysis.SamplePoints(frequency, first, count);
            tunerLosses[frequency] = analysis.SampleTunerLosses(frequency, points[frequency]);
        }
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t sample = first + k;
            AppendFixedDecimals(csv, analysis.lengths[sample], 1);
            for (std::size_t frequency = 0; frequency < frequencies; ++frequency) {
                AppendPoint(csv, points[frequency][k]);
                if (network) {
                    AppendNetworkLosses(csv, points[frequency][k], tunerLosses[frequency][k]);
                }
            }
            while (run < analysis.runs.size() && analysis.runs[run].last < sample) {
                ++run;
            }
            const bool suits = run < analysis.runs.size() && analysis.runs[run].first <= sample;
            csv += suits ? ",1\n" : ",0\n";
        }
    }
    return csv;
}

}  // namespace levy
