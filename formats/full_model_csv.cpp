// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/full_model_csv.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/calculation_error.h"
#include "formats/fixed_decimals.h"

namespace levy {
namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
// Room past a piece for the cell that overfills it: a double in fixed notation and a comma.
constexpr std::size_t kMostCellBytes = 400;
// Points computed at once, 8 MiB of them: a whole number of the sweep's 64-length blocks
// whenever the frequencies allow it, so that the values are the same however the samples
// are cut (FullModelAnalysis::SamplePoints); never more than 4096 samples.
constexpr std::size_t kChunkCells = std::size_t{1} << 18;
constexpr std::size_t kSweepBlock = 64;
constexpr std::size_t kMostChunkSamples = 4096;

std::size_t ChunkSamples(std::size_t frequencies) {
    const std::size_t samples =
        std::min(kMostChunkSamples, kChunkCells / std::max<std::size_t>(frequencies, 1));
    if (samples >= kSweepBlock) {
        return samples / kSweepBlock * kSweepBlock;
    }
    return std::max<std::size_t>(samples, 1);
}

// The text, filled into one buffer and handed over whenever it holds a piece.
class PieceBuffer {
public:
    explicit PieceBuffer(const PieceWriter& write) : write_(write) {
        text_.reserve(kPieceBytes + kMostCellBytes);
    }

    std::string& Text() { return text_; }

    // After each cell, so that a row of any width never grows the buffer.
    bool HandOverWhenFull() { return text_.size() < kPieceBytes || HandOver(); }

    bool Finish() { return text_.empty() || HandOver(); }

private:
    bool HandOver() {
        const bool written = write_(text_);
        text_.clear();
        return written;
    }

    const PieceWriter& write_;
    std::string text_;
};

bool AppendHeader(const FullModelAnalysis& analysis, PieceBuffer& buffer) {
    buffer.Text() += "longueur_m";
    for (const EvaluatedFrequency& frequency : analysis.frequencies) {
        for (const char* quantity : {"_r_ohm", "_x_ohm", "_ros", "_pertes_db"}) {
            buffer.Text() += ',';
            buffer.Text() += frequency.name;
            buffer.Text() += quantity;
            if (!buffer.HandOverWhenFull()) {
                return false;
            }
        }
        if (!analysis.balunCore.IsIdeal()) {
            buffer.Text() += ',';
            buffer.Text() += frequency.name;
            buffer.Text() += "_pertes_balun_db";
        }
        if (analysis.network.IsNetwork()) {
            for (const char* quantity : {"_pertes_coupleur_db", "_pertes_totales_db"}) {
                buffer.Text() += ',';
                buffer.Text() += frequency.name;
                buffer.Text() += quantity;
            }
        }
    }
    buffer.Text() += ",toutes\n";
    return buffer.HandOverWhenFull();
}

void AppendPoint(std::string& csv, const TunerPoint& point, bool lossyBalun) {
    csv += ',';
    AppendFixedDecimals(csv, point.resistance, 1);
    csv += ',';
    AppendFixedDecimals(csv, point.reactance, 1);
    csv += ',';
    AppendFixedDecimals(csv, point.swr, 2);
    csv += ',';
    AppendFixedDecimals(csv, point.lossDb, 2);
    if (lossyBalun) {
        csv += ',';
        AppendFixedDecimals(csv, point.balunLossDb, 2);
    }
}

// A network's loss and the total, empty where it cannot match.
void AppendNetworkLosses(std::string& csv, const TunerPoint& point, double tunerLossDb) {
    csv += ',';
    if (!std::isnan(tunerLossDb)) {
        AppendFixedDecimals(csv, tunerLossDb, 2);
    }
    csv += ',';
    if (!std::isnan(tunerLossDb)) {
        AppendFixedDecimals(csv, point.LossBeforeTunerDb() + tunerLossDb, 2);
    }
}

// Each frequency's points over one chunk of samples, in one block: frequency f's k-th at
// f * samples + k; with a network, its loss at each from its map.
class ChunkPoints {
public:
    ChunkPoints(const FullModelAnalysis& analysis, std::size_t samples)
        : analysis_(analysis), samples_(samples), points_(analysis.frequencies.size() * samples) {}

    void Compute(std::size_t first, std::size_t count) {
        for (std::size_t f = 0; f < analysis_.frequencies.size(); ++f) {
            const std::span<TunerPoint> chunk = std::span(points_).subspan(f * samples_, count);
            analysis_.sweeps[f].PointsAlong(std::span(analysis_.lengths).subspan(first, count),
                                            chunk);
            if (analysis_.network.IsNetwork()) {
                const std::vector<double> losses = analysis_.SampleTunerLosses(f, chunk);
                tunerLosses_.resize(points_.size());
                std::copy(losses.begin(), losses.end(), tunerLosses_.begin() + f * samples_);
            }
        }
    }

    const TunerPoint& At(std::size_t frequency, std::size_t k) const {
        return points_[frequency * samples_ + k];
    }

    double TunerLossAt(std::size_t frequency, std::size_t k) const {
        return tunerLosses_[frequency * samples_ + k];
    }

private:
    const FullModelAnalysis& analysis_;
    std::size_t samples_;
    std::vector<TunerPoint> points_;
    std::vector<double> tunerLosses_;
};

class RowWriter {
public:
    RowWriter(const FullModelAnalysis& analysis, PieceBuffer& buffer)
        : analysis_(analysis), buffer_(buffer) {}

    // The points' samples from first on; false once a piece could not be handed over.
    // Throws CalculationError for a point that is not a number, which AnalyseAtTuner rules
    // out: it is never written as one.
    bool Rows(const ChunkPoints& points, std::size_t first, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t sample = first + k;
            AppendFixedDecimals(buffer_.Text(), analysis_.lengths[sample], 1);
            for (std::size_t f = 0; f < analysis_.frequencies.size(); ++f) {
                const TunerPoint& point = points.At(f, k);
                if (!IsFinite(point)) {
                    throw CalculationError(Fault::NotFinite);
                }
                AppendPoint(buffer_.Text(), point, !analysis_.balunCore.IsIdeal());
                if (analysis_.network.IsNetwork()) {
                    AppendNetworkLosses(buffer_.Text(), point, points.TunerLossAt(f, k));
                }
                if (!buffer_.HandOverWhenFull()) {
                    return false;
                }
            }
            buffer_.Text() += Suits(sample) ? ",1\n" : ",0\n";
            if (!buffer_.HandOverWhenFull()) {
                return false;
            }
        }
        return true;
    }

private:
    bool Suits(std::size_t sample) {
        const std::vector<MatchRun>& runs = analysis_.runs;
        while (run_ < runs.size() && runs[run_].last < sample) {
            ++run_;
        }
        return run_ < runs.size() && runs[run_].first <= sample;
    }

    const FullModelAnalysis& analysis_;
    PieceBuffer& buffer_;
    std::size_t run_ = 0;
};

}  // namespace

bool WriteFullModelCsv(const FullModelAnalysis& analysis, const PieceWriter& write) {
    const std::size_t chunk = ChunkSamples(analysis.frequencies.size());
    PieceBuffer buffer(write);
    ChunkPoints points(analysis, std::min(chunk, analysis.sampleCount));
    RowWriter rows(analysis, buffer);
    for (std::size_t first = 0; first < analysis.sampleCount; first += chunk) {
        const std::size_t count = std::min(chunk, analysis.sampleCount - first);
        points.Compute(first, count);
        if ((first == 0 && !AppendHeader(analysis, buffer)) || !rows.Rows(points, first, count)) {
            return false;
        }
    }
    return buffer.Finish();
}

std::string FullModelCsv(const FullModelAnalysis& analysis) {
    std::string csv;
    WriteFullModelCsv(analysis, [&csv](std::string_view piece) {
        csv += piece;
        return true;
    });
    return csv;
}

}  // namespace levy
