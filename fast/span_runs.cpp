// SPDX-License-Identifier: GPL-3.0-or-later
#include "fast/span_runs.h"

#include <algorithm>
#include <cmath>

#include "fast/boundary_zones.h"
#include "fast/line_lengths.h"

namespace levy {
namespace {

using boundary::kLargestMagnitude;
using boundary::kLargestSplit;
using boundary::kPiHigh;
using boundary::kSmallestMagnitude;
using boundary::MagnitudeReaches;
using boundary::MonotoneSequence;
using boundary::RunBuilder;
using boundary::WithinMagnitudes;

// Whether a multiple of pi lies in a span is decided on fl(phase / pi): below 2^36 its
// rounding stays under 2^-17, far inside the margin asin(0.01) / pi that keeps a span whose
// ends both reach the threshold away from every multiple.
const double kLargestSpanPhase = std::ldexp(1.0, 36);

// Where the phases cross more half turns than this share of the indices, a window costs
// more than computing its indices.
constexpr double kIndicesPerHalfTurn = 4.0;

// Every phase the prediction forms is bounded and finite before it starts: nothing to check.
constexpr auto kTrusted = [](double) {};

// The columns' phases at the examined lengths, formed as the analysis forms them.
class SpanGrid {
public:
    SpanGrid(std::span<const PhaseCorner> corners, double piValue, std::span<const double> lengths)
        : corners_(corners), doubledPi_(piValue + piValue), lengths_(lengths) {}

    PhaseSpan Span(std::size_t index, ColumnWavelengths wavelengths) const {
        const double length = lengths_.empty() ? LineLengthAt(index) : lengths_[index];
        return SpanOfPhases(corners_, doubledPi_, wavelengths, length, kTrusted);
    }

    // Every operation rounds monotonically, so each phase moves one way with the index: the
    // sign of the divisors and of the doubled constant decides which, the same for every
    // corner and edge once their signs agree.
    bool Growing(ColumnWavelengths wavelengths) const {
        return ((corners_.front().lineFactor > 0.0) == (doubledPi_ >= 0.0)) ==
               (wavelengths.low > 0.0);
    }

    double DoubledPi() const { return doubledPi_; }
    std::span<const PhaseCorner> Corners() const { return corners_; }

private:
    std::span<const PhaseCorner> corners_;
    double doubledPi_;
    std::span<const double> lengths_;
};

bool SameSign(double a, double b) {
    return (a > 0.0) == (b > 0.0);
}

bool TrustedCorners(const SpanGrid& grid) {
    if (grid.Corners().empty() ||
        !WithinMagnitudes(grid.DoubledPi(), kSmallestMagnitude, kLargestMagnitude)) {
        return false;
    }
    const double firstLine = grid.Corners().front().lineFactor;
    return std::all_of(
        grid.Corners().begin(), grid.Corners().end(), [firstLine](const PhaseCorner& corner) {
            return WithinMagnitudes(corner.armTerm, 0.0, kLargestMagnitude) &&
                   WithinMagnitudes(corner.lineFactor, kSmallestMagnitude, kLargestMagnitude) &&
                   SameSign(corner.lineFactor, firstLine);
        });
}

// Each phase is monotone in the length, so its values at the two ends bound it everywhere:
// within them, no phase can fault.
bool TrustedColumn(const SpanGrid& grid, ColumnWavelengths wavelengths, std::size_t count) {
    if (!WithinMagnitudes(wavelengths.low, kSmallestMagnitude, kLargestMagnitude) ||
        !WithinMagnitudes(wavelengths.high, kSmallestMagnitude, kLargestMagnitude) ||
        !SameSign(wavelengths.low, wavelengths.high)) {
        return false;
    }
    for (const std::size_t end : {std::size_t{0}, count - 1}) {
        const PhaseSpan span = grid.Span(end, wavelengths);
        if (!WithinMagnitudes(span.lowest, 0.0, kLargestSpanPhase) ||
            !WithinMagnitudes(span.highest, 0.0, kLargestSpanPhase)) {
            return false;
        }
    }
    return true;
}

// One column over one run of indices. With u = +-phase chosen so that it never decreases,
// the span's ends A <= B are two such sequences, and the column matches exactly where both
// lie in one interval (n pi + a, (n + 1) pi - a), a = asin(m): |sin| reaches m at both ends
// and no multiple of pi lies between them. That is where A has passed n pi + a while B has
// not yet passed (n + 1) pi - a: one window of indices per n, opened by A's crossing and
// closed by B's. Around each of these boundaries lies a zone where every index is computed
// exactly; elsewhere the answer is proven (inside a window it matches, outside every window
// it does not), and it is still computed next to the zones, as a check on the proof.
class SpanColumnPass {
public:
    SpanColumnPass(const SpanGrid& grid, ColumnWavelengths wavelengths, double threshold,
                   double smallest, RunBuilder& matches)
        : grid_(grid),
          wavelengths_(wavelengths),
          growing_(grid.Growing(wavelengths)),
          threshold_(threshold),
          entry_(std::asin(smallest)),
          sineZone_(boundary::SineZone(smallest)),
          matches_(matches) {}

    // False when a computed factor contradicts the prediction.
    bool Scan(MatchRun run) {
        lo_ = run.first;
        hi_ = run.last;
        const auto low = [this](std::size_t index) { return OrderedLow(index); };
        const auto high = [this](std::size_t index) { return OrderedHigh(index); };
        const MonotoneSequence<decltype(low)> lows(low, lo_, hi_);
        const MonotoneSequence<decltype(high)> highs(high, lo_, hi_);
        if (lows.First() == lows.Last() && highs.First() == highs.Last()) {
            // Equal ends: both ends of the span are the same doubles all along the run.
            if (Exact(lo_)) {
                matches_.Add(lo_, hi_);
            }
            return true;
        }
        const double halfTurns =
            std::max(lows.Last() - lows.First(), highs.Last() - highs.First()) / kPiHigh;
        if (halfTurns * kIndicesPerHalfTurn > static_cast<double>(hi_ - lo_)) {
            ComputeEach(lo_, hi_ + 1);
            return true;
        }
        ScanWindows(lows, highs);
        FlushFalse();
        return trusted_;
    }

private:
    PhaseSpan Span(std::size_t index) const { return grid_.Span(index, wavelengths_); }
    double OrderedLow(std::size_t index) const {
        const PhaseSpan span = Span(index);
        return growing_ ? span.lowest : -span.highest;
    }
    double OrderedHigh(std::size_t index) const {
        const PhaseSpan span = Span(index);
        return growing_ ? span.highest : -span.lowest;
    }
    bool Exact(std::size_t index) const {
        const PhaseSpan span = Span(index);
        return MagnitudeReaches(LeastSineMagnitude(span.lowest, span.highest), threshold_);
    }

    void ComputeEach(std::size_t first, std::size_t end) {
        if (first < end) {
            FlushFalse();
        }
        for (std::size_t index = first; index < end; ++index) {
            if (Exact(index)) {
                matches_.Add(index, index);
            }
        }
    }

    template <typename Lows, typename Highs>
    void ScanWindows(const Lows& lows, const Highs& highs) {
        // Two half turns below the first phase: the stretch before the first entry is then
        // certainly outside every window.
        double halfTurns = std::floor(lows.First() / kPiHigh) - 2.0;
        const double lastHalfTurn = std::floor(highs.Last() / kPiHigh) + 2.0;
        std::size_t cursor = lo_;
        while (cursor <= hi_ && trusted_) {
            if (halfTurns > lastHalfTurn) {
                trusted_ = false;  // every index lies below the last window: never here
                return;
            }
            cursor = CrossWindow(lows, highs, halfTurns, cursor);
            halfTurns += 1.0;
        }
    }

    // Settles the indices from cursor to the end of window n: those before A's entry zone do
    // not match, those between the two zones match, those inside either zone are computed.
    // Returns the index after the window.
    template <typename Lows, typename Highs>
    std::size_t CrossWindow(const Lows& lows, const Highs& highs, double n, std::size_t cursor) {
        const double entry = boundary::Boundary(n, entry_);
        const double exit = boundary::Boundary(n + 1.0, -entry_);
        const double entryWidth = boundary::ZoneHalfWidth(entry, sineZone_);
        const double exitWidth = boundary::ZoneHalfWidth(exit, sineZone_);
        const std::size_t entryFirst = std::max(cursor, lows.FirstReaching(entry - entryWidth));
        if (entryFirst > cursor) {
            SettleFalse(cursor, entryFirst - 1);
        }
        if (entryFirst > hi_) {
            return entryFirst;
        }
        const std::size_t entryEnd = ZoneEnd(lows, entryFirst, entry + entryWidth);
        // B's exit before A's entry leaves the window empty: at A's entry B is already past.
        const std::size_t exitFirst = std::max(entryFirst, highs.FirstReaching(exit - exitWidth));
        const std::size_t exitEnd = ZoneEnd(highs, exitFirst, exit + exitWidth);
        ComputeEach(entryFirst, entryEnd);
        if (entryEnd < exitFirst) {
            SettleTrue(entryEnd, exitFirst - 1);
        }
        ComputeEach(std::max(exitFirst, entryEnd), exitEnd);
        return std::max(entryEnd, exitEnd);
    }

    // The index after the zone that begins at first and ends where u passes limit. Zones are
    // far narrower than a step: most hold no index, and one look settles it.
    template <typename Sequence>
    std::size_t ZoneEnd(const Sequence& sequence, std::size_t first, double limit) const {
        if (first > hi_ || sequence.At(first) > limit) {
            return first;
        }
        return std::max(first, sequence.FirstBeyond(limit));
    }

    // The ends of each stretch that lie next to a zone (not at the run's own ends) are
    // computed and must agree. Stretches that do not match and follow each other without an
    // index between them are checked as one.
    void SettleFalse(std::size_t first, std::size_t last) {
        if (!pendingFalse_ || pendingLast_ + 1 != first) {
            FlushFalse();
            pendingFirst_ = first;
            pendingFalse_ = true;
        }
        pendingLast_ = last;
    }

    void FlushFalse() {
        if (pendingFalse_) {
            pendingFalse_ = false;
            Check(pendingFirst_, pendingLast_, false);
        }
    }

    void SettleTrue(std::size_t first, std::size_t last) {
        FlushFalse();
        Check(first, last, true);
        if (trusted_) {
            matches_.Add(first, last);
        }
    }

    void Check(std::size_t first, std::size_t last, bool matching) {
        if ((first > lo_ && Exact(first) != matching) || (last < hi_ && Exact(last) != matching)) {
            trusted_ = false;
        }
    }

    const SpanGrid& grid_;
    ColumnWavelengths wavelengths_;
    bool growing_;
    double threshold_;
    double entry_;
    double sineZone_;
    RunBuilder& matches_;
    std::size_t lo_ = 0;
    std::size_t hi_ = 0;
    bool pendingFalse_ = false;
    std::size_t pendingFirst_ = 0;
    std::size_t pendingLast_ = 0;
    bool trusted_ = true;
};

}  // namespace

std::optional<std::vector<MatchRun>> PredictSpanMatchRuns(const SpanColumnsInputs& inputs,
                                                          std::size_t count,
                                                          std::span<const double> lengths) {
    if (count == 0) {
        return std::vector<MatchRun>{};
    }
    const std::vector<MatchRun> everything{{0, count - 1}};
    if (inputs.columns.empty()) {
        return everything;
    }
    if (count > kLineLengthIndexLimit || (!lengths.empty() && lengths.size() < count)) {
        return std::nullopt;
    }
    const SpanGrid grid(inputs.corners, inputs.piValue, lengths);
    if (!TrustedCorners(grid) ||
        !std::all_of(inputs.columns.begin(), inputs.columns.end(), [&](ColumnWavelengths column) {
            return TrustedColumn(grid, column, count);
        })) {
        return std::nullopt;
    }
    const boundary::MagnitudeSplit split = boundary::SplitMagnitudes(inputs.threshold);
    if (split.smallest > kLargestSplit) {
        return std::nullopt;
    }
    if (split.always || split.never) {
        return split.always ? everything : std::vector<MatchRun>{};
    }
    // The longest wavelength has the fewest boundaries: it goes first, and each later
    // column is scanned only where all earlier ones match.
    std::vector<ColumnWavelengths> columns = inputs.columns;
    std::stable_sort(columns.begin(), columns.end(), [](ColumnWavelengths a, ColumnWavelengths b) {
        return std::fabs(a.high) > std::fabs(b.high);
    });
    std::vector<MatchRun> runs = everything;
    for (const ColumnWavelengths& column : columns) {
        RunBuilder matches;
        SpanColumnPass pass(grid, column, inputs.threshold, split.smallest, matches);
        for (const MatchRun& run : runs) {
            if (!pass.Scan(run)) {
                return std::nullopt;
            }
        }
        runs = matches.Take();
        if (runs.empty()) {
            break;
        }
    }
    return runs;
}

}  // namespace levy
