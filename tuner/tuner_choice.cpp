// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuner/tuner_choice.h"

#include "problems/problem.h"

#include <cmath>
#include <string>

namespace levy {
namespace {

bool Finite(double value) {
    return std::isfinite(value);
}

// Tests run from the ends' values to their order, and the first fault is the one returned. NaN and
// infinite ends stop at the first test, so the later comparisons see finite numbers of 0 or more.
// A range of one value, such as 100 to 100, passes.
std::optional<Problem> RangeFault(const PartRange& range, Quantity part, bool zeroAllowed) {
    if (!(Finite(range.min) && Finite(range.max) && range.min >= 0.0)) {
        return Problem{Issue::RangeNotPositive, part, {range.min, range.max}};
    }
    // The T solver takes the logarithm of C2's minimum and divides by C1's, so a capacitor
    // starting at 0 pF would give it infinite bounds.
    if (!zeroAllowed && range.min == 0.0) {
        return Problem{Issue::RangeStartsAtZeroInT, part};
    }
    if (range.min > range.max) {
        return Problem{Issue::RangeMinAboveMax, part, {range.min, range.max}};
    }
    return std::nullopt;
}

// An infinite Q passes: ProblemOf uses 1/Q, which is then 0, a part without loss.
std::optional<Problem> QFault(double q, Quantity part) {
    if (!(q > 0.0) || std::isnan(q)) {
        return Problem{Issue::QNotPositive, part, {q}};
    }
    return std::nullopt;
}

std::optional<Problem> PowerFault(const PowerSent& power) {
    // Both ends of the span are admitted. The negated form also refuses a NaN power, for which
    // each comparison is false.
    if (!(power.watts >= kLeastWatts && power.watts <= kMostWatts)) {
        return Problem{
            Issue::PowerOutOfSpan, Quantity::None, {kLeastWatts, kMostWatts, power.watts}};
    }
    // An absent rating sets no limit and is skipped. A present one must be above 0 because the
    // solver divides each peak by it.
    for (const std::optional<double>& rating :
         {power.ratings.capacitorVolts, power.ratings.coilVolts, power.ratings.coilAmps}) {
        if (rating && !(Finite(*rating) && *rating > 0.0)) {
            return Problem{Issue::RatingNotPositive, Quantity::None, {*rating}};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<NetworkMatch> MatchNetwork(const TunerChoice& choice, double mhz, Impedance load) {
    if (choice.kind == TunerKind::T) {
        const std::optional<TMatch> match = MatchT(choice.t, mhz, load);
        if (!match) {
            return std::nullopt;
        }
        NetworkMatch result;
        result.kind = TunerKind::T;
        result.t = match->setting;
        const double watts = choice.t.power.watts;
        // The stresses are computed at the setting just found and at the same power the match was
        // judged by, so they agree with the ratings test.
        result.c2PeakVolts = TC2Voltage(choice.t, mhz, match->setting, load, watts);
        result.tStress = StressT(choice.t, mhz, match->setting, load, watts);
        result.lossDb = match->lossDb;
        return result;
    }
    if (choice.kind == TunerKind::L) {
        const std::optional<LMatch> match = MatchL(choice.l, mhz, load);
        if (!match) {
            return std::nullopt;
        }
        NetworkMatch result;
        result.kind = TunerKind::L;
        result.l = *match;
        result.lStress = StressL(choice.l, mhz, match->setting, load, choice.l.power.watts);
        result.lossDb = match->lossDb;
        return result;
    }
    return std::nullopt;
}

RatedPart LimitingPart(const TunerChoice& choice, double mhz, Impedance load) {
    // The match comes last because it runs a whole search, which the two cheaper tests can spare.
    if (!choice.IsNetwork() || !choice.Power().ratings.Any() || MatchNetwork(choice, mhz, load)) {
        return RatedPart::None;
    }
    // Ratings are cleared in a copy, for both networks whichever is chosen; `choice` keeps them
    // for the comparison below.
    TunerChoice unrated = choice;
    unrated.t.power.ratings = {};
    unrated.l.power.ratings = {};
    const std::optional<NetworkMatch> match = MatchNetwork(unrated, mhz, load);
    // No match even without ratings means that the parts' ranges are what stops it, so no rating
    // is named.
    if (!match) {
        return RatedPart::None;
    }
    const PartRatings& ratings = choice.Power().ratings;
    return (choice.kind == TunerKind::T ? WorstExcess(match->tStress, ratings)
                                        : WorstExcess(match->lStress, ratings))
        .part;
}

std::optional<double> NetworkLossDb(const TunerChoice& choice, double mhz, Impedance load) {
    if (choice.kind == TunerKind::T) {
        const std::optional<TMatch> match = MatchT(choice.t, mhz, load);
        return match ? std::optional<double>(match->lossDb) : std::nullopt;
    }
    const std::optional<LMatch> match = MatchL(choice.l, mhz, load);
    return match ? std::optional<double>(match->lossDb) : std::nullopt;
}

LossSolver NetworkLossSolver(const TunerChoice& choice, double mhz) {
    if (choice.kind == TunerKind::T) {
        // The solver is held by value in the returned function, which can therefore outlive
        // `choice`. Copies of it share one set of constants through the solver's shared pointer.
        return [solver = TSolver(choice.t, mhz)](Impedance load) -> std::optional<double> {
            const std::optional<TMatch> match = solver.Match(load);
            return match ? std::optional<double>(match->lossDb) : std::nullopt;
        };
    }
    // Nothing is prepared ahead here: the function keeps its own copy of the choice and goes
    // through NetworkLossDb at each load.
    return [choice, mhz](Impedance load) { return NetworkLossDb(choice, mhz, load); };
}

std::optional<Problem> NetworkFault(const TunerChoice& choice) {
    // Each assignment below yields an optional that tests true when it holds a fault, so || stops
    // at the first one and `fault` keeps it. The order of the calls is thus the order of
    // reporting.
    std::optional<Problem> fault;
    if (choice.kind == TunerKind::T) {
        const TNetwork& t = choice.t;
        (fault = RangeFault(t.c1Pf, Quantity::C1, false)) ||
            (fault = RangeFault(t.c2Pf, Quantity::C2, false)) ||
            (fault = RangeFault(t.lUh, Quantity::Coil, true)) ||
            (fault = QFault(t.coilQ, Quantity::Coil)) ||
            (fault = QFault(t.capacitorQ, Quantity::Capacitors)) || (fault = PowerFault(t.power));
        // RangeFault lets a coil of 0 to 0 µH through, since a zero minimum is allowed. The T
        // needs some inductance, hence this further test.
        if (!fault && !(t.lUh.max > 0.0)) {
            fault = Problem{Issue::TCoilCannotPassZero};
        }
        return fault;
    }
    // The L has only maxima, checked as ranges from 0: a maximum of −5 becomes 0 to −5 and is
    // reported as a minimum above its maximum, while 0 passes. For the box neither branch runs and
    // the result is empty.
    if (choice.kind == TunerKind::L) {
        const LNetwork& l = choice.l;
        (fault = RangeFault({0.0, l.lMaxUh}, Quantity::Coil, true)) ||
            (fault = RangeFault({0.0, l.cMaxPf}, Quantity::Capacitor, true)) ||
            (fault = QFault(l.coilQ, Quantity::Coil)) ||
            (fault = QFault(l.capacitorQ, Quantity::Capacitors)) || (fault = PowerFault(l.power));
    }
    return fault;
}

}  // namespace levy
