// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuner/tuner_choice.h"

#include <cmath>
#include <string>

#include "text/number_text.h"

namespace levy {
namespace {

bool Finite(double value) {
    return std::isfinite(value);
}

std::optional<std::string> RangeFault(const PartRange& range, std::string_view part,
                                      std::string_view unit, bool zeroAllowed) {
    if (!(Finite(range.min) && Finite(range.max) && range.min >= 0.0)) {
        return std::string(part) + " doit aller d'une valeur positive à une autre (" +
               NumberInText(range.min) + " à " + NumberInText(range.max) + " " + std::string(unit) +
               ")";
    }
    if (!zeroAllowed && range.min == 0.0) {
        return std::string(part) + " ne peut pas commencer à 0 " + std::string(unit) +
               " dans un réseau en T";
    }
    if (range.min > range.max) {
        return std::string(part) + " : le minimum (" + NumberInText(range.min) +
               ") dépasse le maximum (" + NumberInText(range.max) + " " + std::string(unit) + ")";
    }
    return std::nullopt;
}

std::optional<std::string> QFault(double q, std::string_view part) {
    if (!(q > 0.0) || std::isnan(q)) {
        return "le Q " + std::string(part) + " doit être plus grand que 0 (" + NumberInText(q) +
               ")";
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
        result.c2PeakVolts = TC2Voltage(choice.t, mhz, match->setting, load, kReferenceWatts);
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
        result.lossDb = match->lossDb;
        return result;
    }
    return std::nullopt;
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
        return [solver = TSolver(choice.t, mhz)](Impedance load) -> std::optional<double> {
            const std::optional<TMatch> match = solver.Match(load);
            return match ? std::optional<double>(match->lossDb) : std::nullopt;
        };
    }
    return [choice, mhz](Impedance load) { return NetworkLossDb(choice, mhz, load); };
}

std::optional<std::string> NetworkFault(const TunerChoice& choice) {
    std::optional<std::string> fault;
    if (choice.kind == TunerKind::T) {
        const TNetwork& t = choice.t;
        (fault = RangeFault(t.c1Pf, "C1", "pF", false)) ||
            (fault = RangeFault(t.c2Pf, "C2", "pF", false)) ||
            (fault = RangeFault(t.lUh, "la self", "µH", true)) ||
            (fault = QFault(t.coilQ, "de la self")) ||
            (fault = QFault(t.capacitorQ, "des condensateurs"));
        if (!fault && !(t.lUh.max > 0.0)) {
            fault = "la self d'un réseau en T doit pouvoir dépasser 0 µH";
        }
        return fault;
    }
    if (choice.kind == TunerKind::L) {
        const LNetwork& l = choice.l;
        (fault = RangeFault({0.0, l.lMaxUh}, "la self", "µH", true)) ||
            (fault = RangeFault({0.0, l.cMaxPf}, "le condensateur", "pF", true)) ||
            (fault = QFault(l.coilQ, "de la self")) ||
            (fault = QFault(l.capacitorQ, "des condensateurs"));
    }
    return fault;
}

}  // namespace levy
