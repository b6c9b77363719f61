// SPDX-License-Identifier: GPL-3.0-or-later
#include "fast/boundary_scan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "calc/band_factor.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"
#include "fast/boundary_zones.h"
#include "fast/line_lengths.h"

namespace levy {
namespace {

using boundary::kLargestMagnitude;
using boundary::kLargestSplit;
using boundary::kPiHigh;
using boundary::kSmallestMagnitude;
using boundary::MagnitudeReaches;
using boundary::MagnitudeSplit;
using boundary::RunBuilder;
using boundary::WithinMagnitudes;

// Phases beyond 2^45 leave ulps of 1/128 and more: the exact scan takes them over.
const double kLargestPhase = std::ldexp(1.0, 45);

bool FactorReaches(double phase, double threshold) {
    return MagnitudeReaches(std::fabs(std::sin(phase)), threshold);
}

// The band pass's phases for the examined lengths, formed as the band pass forms them.
class PhaseGrid {
public:
    PhaseGrid(double armTerm, double lineVelocityFactor, double piValue,
              std::span<const double> lengths)
        : armTerm_(armTerm),
          line_(lineVelocityFactor),
          twoPi_(piValue + piValue),
          lengths_(lengths) {}

    double Phase(std::size_t index, double wavelength) const {
        const double length = lengths_.empty() ? LineLengthAt(index) : lengths_[index];
        const double electrical = armTerm_ + length / line_;
        const double scaled = electrical * twoPi_;
        return scaled / wavelength;
    }

    // Every operation rounds monotonically, so the phase moves one way with the index:
    // the sign of each divisor and of the doubled constant decides which.
    double Orientation(double wavelength) const {
        const bool growing = ((line_ > 0.0) == (twoPi_ >= 0.0)) == (wavelength > 0.0);
        return growing ? 1.0 : -1.0;
    }

private:
    double armTerm_;
    double line_;
    double twoPi_;
    std::span<const double> lengths_;
};

std::optional<PhaseGrid> TrustedGrid(const PointColumnsInputs& inputs, std::size_t count,
                                     std::span<const double> lengths) {
    if (!lengths.empty() && lengths.size() < count) {
        return std::nullopt;
    }
    if (!std::isfinite(inputs.armLength) || !std::isfinite(inputs.wireVelocityFactor) ||
        inputs.wireVelocityFactor == 0.0 || !std::isfinite(inputs.piValue) ||
        !WithinMagnitudes(inputs.lineVelocityFactor, kSmallestMagnitude, kLargestMagnitude)) {
        return std::nullopt;
    }
    const double armTerm = inputs.armLength / inputs.wireVelocityFactor;
    if (!WithinMagnitudes(armTerm, 0.0, kLargestMagnitude) ||
        !std::isfinite(inputs.piValue + inputs.piValue)) {
        return std::nullopt;
    }
    const PhaseGrid grid(armTerm, inputs.lineVelocityFactor, inputs.piValue, lengths);
    for (const double wavelength : inputs.wavelengths) {
        if (!WithinMagnitudes(wavelength, kSmallestMagnitude, kLargestMagnitude)) {
            return std::nullopt;
        }
        // The phase is monotone in the length, so its two ends bound it everywhere.
        for (const std::size_t end : {std::size_t{0}, count - 1}) {
            if (!WithinMagnitudes(grid.Phase(end, wavelength), 0.0, kLargestPhase)) {
                return std::nullopt;
            }
        }
    }
    return grid;
}

// One column over one run of indices. Along the run u = orientation * phase never
// decreases. The column matches where |sin u| >= m, m the smallest reaching magnitude,
// that is on [n pi + a, (n + 1) pi - a] with a = asin(m). Around each boundary lies a zone
// where every index is computed exactly; between zones the answer is proven constant, and
// it is still computed at the indices next to each zone, as a check on the proof.
// The zones are placed by comparing the computed phases themselves with the boundaries,
// so the rounding of the phase needs no bound: only the boundary's and the sine's do.
class ColumnPass {
public:
    ColumnPass(const PhaseGrid& grid, double wavelength, double threshold, double smallest,
               RunBuilder& matches)
        : grid_(grid),
          wavelength_(wavelength),
          orientation_(grid.Orientation(wavelength)),
          threshold_(threshold),
          entry_(std::asin(smallest)),
          sineZone_(boundary::SineZone(smallest)),
          matches_(matches) {}

    // False when a computed factor contradicts the prediction.
    bool Scan(MatchRun run) {
        lo_ = run.first;
        hi_ = run.last;
        const auto ordered = [this](std::size_t index) { return Ordered(index); };
        const boundary::MonotoneSequence<decltype(ordered)> phases(ordered, lo_, hi_);
        if (phases.First() == phases.Last()) {
            // Equal ends: every phase of the run is the same double.
            if (Exact(lo_)) {
                matches_.Add(lo_, hi_);
            }
            return true;
        }
        const auto indices = static_cast<double>(hi_ - lo_);
        if ((phases.Last() - phases.First()) / kPiHigh > indices) {
            return ScanEveryIndex();
        }
        return ScanBoundaries(phases);
    }

private:
    double Ordered(std::size_t index) const {
        return orientation_ * grid_.Phase(index, wavelength_);
    }
    bool Exact(std::size_t index) const {
        return FactorReaches(grid_.Phase(index, wavelength_), threshold_);
    }

    bool ScanEveryIndex() {
        for (std::size_t index = lo_; index <= hi_; ++index) {
            if (Exact(index)) {
                matches_.Add(index, index);
            }
        }
        return true;
    }

    template <typename Phases>
    bool ScanBoundaries(const Phases& phases) {
        // Two half turns below the first phase: the stretch before the first entry is
        // then certainly outside every match interval.
        double halfTurns = std::floor(phases.First() / kPiHigh) - 2.0;
        std::size_t cursor = lo_;
        while (cursor <= hi_ && trusted_) {
            cursor = CrossBoundary(phases, boundary::Boundary(halfTurns, entry_), cursor, false);
            if (cursor > hi_ || !trusted_) {
                break;
            }
            cursor =
                CrossBoundary(phases, boundary::Boundary(halfTurns + 1.0, -entry_), cursor, true);
            halfTurns += 1.0;
        }
        return trusted_;
    }

    // Settles the indices from cursor up to the end of the boundary's zone: those before
    // the zone take the answer `before`, those inside are computed. Returns the index
    // after the zone.
    template <typename Phases>
    std::size_t CrossBoundary(const Phases& phases, double at, std::size_t cursor, bool before) {
        const double halfWidth = boundary::ZoneHalfWidth(at, sineZone_);
        const std::size_t zoneFirst = std::max(cursor, phases.FirstReaching(at - halfWidth));
        if (zoneFirst > cursor) {
            Settle(cursor, zoneFirst - 1, before);
        }
        // Zones are far narrower than a step: most hold no index, and one look settles it.
        const bool zoneEmpty = zoneFirst > hi_ || phases.At(zoneFirst) > at + halfWidth;
        const std::size_t zoneEnd =
            zoneEmpty ? zoneFirst : std::max(zoneFirst, phases.FirstBeyond(at + halfWidth));
        for (std::size_t index = zoneFirst; index < zoneEnd; ++index) {
            if (Exact(index)) {
                matches_.Add(index, index);
            }
        }
        return zoneEnd;
    }

    // The ends of the stretch that lie next to a boundary (not at the run's own ends)
    // are computed and must agree.
    void Settle(std::size_t first, std::size_t last, bool matching) {
        if ((first > lo_ && Exact(first) != matching) || (last < hi_ && Exact(last) != matching)) {
            trusted_ = false;
            return;
        }
        if (matching) {
            matches_.Add(first, last);
        }
    }

    const PhaseGrid& grid_;
    double wavelength_;
    double orientation_;
    double threshold_;
    double entry_;
    double sineZone_;
    RunBuilder& matches_;
    std::size_t lo_ = 0;
    std::size_t hi_ = 0;
    bool trusted_ = true;
};

// The selected bands' wavelengths in list order, or nothing when one of them would fault.
std::optional<std::vector<double>> ReadWavelengths(const BandSource& bands) {
    std::vector<double> wavelengths;
    for (const SelectedBand& band : SelectedBands(bands)) {
        if (band.unreadable || !std::isfinite(band.wavelength)) {
            return std::nullopt;
        }
        wavelengths.push_back(band.wavelength);
    }
    return wavelengths;
}

// The report RunScan writes for these runs, and the state its last pass leaves.
void WriteReport(CalculationState& state, const std::vector<MatchRun>& runs, std::size_t count,
                 std::string& report) {
    report = ReportOfRuns(runs, count, state.maxLineLength);
    const bool lastMatches = !runs.empty() && runs.back().last + 1 == count;
    state.reportValue = RoundReport(state.maxLineLength);
    state.allBandsMatch = lastMatches;
    state.previousMatch = lastMatches;
    state.anyMatch = !runs.empty();
    state.bandIndex = kBandCount;
    state.lineLength = LineLengthAt(count);
}

// The last band's factor at the last length examined, as the last band pass leaves it.
void LeaveLastFactor(CalculationState& state, const std::vector<double>& wavelengths,
                     std::size_t count) {
    if (wavelengths.empty()) {
        return;
    }
    const double armTerm = state.armLength / state.wireVelocityFactor;
    const double electrical = armTerm + LineLengthAt(count - 1) / state.lineVelocityFactor;
    const double scaled = electrical * (state.piValue + state.piValue);
    state.wavelength = wavelengths.back();
    state.factor = TruncatedFactor(state, scaled / state.wavelength);
}

}  // namespace

std::optional<std::vector<MatchRun>> PredictMatchRuns(const PointColumnsInputs& inputs,
                                                      std::size_t count,
                                                      std::span<const double> lengths) {
    if (count == 0) {
        return std::vector<MatchRun>{};
    }
    const std::vector<MatchRun> everything{{0, count - 1}};
    if (inputs.wavelengths.empty()) {
        return everything;
    }
    if (count > kLineLengthIndexLimit) {
        return std::nullopt;
    }
    const std::optional<PhaseGrid> grid = TrustedGrid(inputs, count, lengths);
    const MagnitudeSplit split = boundary::SplitMagnitudes(inputs.threshold);
    if (!grid || split.smallest > kLargestSplit) {
        return std::nullopt;
    }
    if (split.always || split.never) {
        return split.always ? everything : std::vector<MatchRun>{};
    }
    // The longest wavelength has the fewest boundaries: it goes first, and each later
    // column is scanned only where all earlier ones match.
    std::vector<double> columns = inputs.wavelengths;
    std::sort(columns.begin(), columns.end(),
              [](double a, double b) { return std::fabs(a) > std::fabs(b); });
    std::vector<MatchRun> runs = everything;
    for (const double wavelength : columns) {
        RunBuilder matches;
        ColumnPass pass(*grid, wavelength, inputs.threshold, split.smallest, matches);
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

void RunBoundaryScan(CalculationState& state, const BandSource& bands, std::string& report) {
    // A maximum that is too large or not a number faults, and a negative one leaves the
    // loop out: both belong to the exact scan, and the latter costs it a single pass.
    const std::size_t count = state.maxLineLength <= kMaxAdmittedLineLength
                                  ? ExaminedLengthCount(state.maxLineLength)
                                  : 0;
    const std::optional<std::vector<double>> wavelengths =
        count > 0 ? ReadWavelengths(bands) : std::nullopt;
    std::optional<std::vector<MatchRun>> runs;
    if (wavelengths) {
        runs = PredictMatchRuns({.armLength = state.armLength,
                                 .wireVelocityFactor = state.wireVelocityFactor,
                                 .lineVelocityFactor = state.lineVelocityFactor,
                                 .piValue = state.piValue,
                                 .threshold = state.threshold,
                                 .wavelengths = *wavelengths},
                                count);
    }
    if (!runs) {
        RunScan(state, bands, report);
        return;
    }
    WriteReport(state, *runs, count, report);
    LeaveLastFactor(state, *wavelengths, count);
}

}  // namespace levy
