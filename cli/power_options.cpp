// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/power_options.h"

#include "analysis/option_values.h"
#include "calc/decimal_text.h"
#include "cli/argument_reading.h"

namespace levy::cli {
namespace {

// The presets' ratings, as tuner/lossy_parts.h holds them.
std::optional<PartRatings> PresetOf(std::string_view key) {
    const RatingsPreset* preset = FindRatingsPreset(key);
    return preset == nullptr ? std::nullopt : std::optional<PartRatings>(preset->ratings);
}

}  // namespace

void SetPower(Reading& reading, const std::string& text) {
    const std::optional<double> watts = ReadStrictNumber(text);
    if (!watts || !(*watts >= kLeastWatts && *watts <= kMostWatts)) {
        throw UsageError("puissance incorrecte : " + Quoted(text) + " (un nombre de W, de " +
                         NumberInText(kLeastWatts) + " à " + NumberInText(kMostWatts) + ")");
    }
    reading.watts = *watts;
}

void SetCapacitorRating(Reading& reading, const std::string& text) {
    reading.ratings.capacitorVolts = PositiveNumber("tension maximale des condensateurs incorrecte",
                                                    text, "un nombre de V crête");
}

void SetCoilVoltageRating(Reading& reading, const std::string& text) {
    reading.ratings.coilVolts =
        PositiveNumber("tension maximale de la self incorrecte", text, "un nombre de V crête");
}

void SetCoilCurrentRating(Reading& reading, const std::string& text) {
    reading.ratings.coilAmps =
        PositiveNumber("intensité maximale de la self incorrecte", text, "un nombre de A crête");
}

void SetRatingsPreset(Reading& reading, const std::string& text) {
    reading.ratingsPreset = PresetOf(text);
    if (!reading.ratingsPreset) {
        throw UsageError("tenues inconnues : " + Quoted(text) +
                         " (t-air : condensateurs 1000 V ; l-relais : condensateurs et self "
                         "500 V)");
    }
}

std::string PowerDefault() {
    return NumberInText(kDefaultWatts);
}

std::string NoRating() {
    return "aucune";
}

void ApplyPower(Reading& reading) {
    PartRatings ratings = reading.ratings;
    if (reading.ratingsPreset) {
        ratings.capacitorVolts =
            ratings.capacitorVolts ? ratings.capacitorVolts : reading.ratingsPreset->capacitorVolts;
        ratings.coilVolts =
            ratings.coilVolts ? ratings.coilVolts : reading.ratingsPreset->coilVolts;
        ratings.coilAmps = ratings.coilAmps ? ratings.coilAmps : reading.ratingsPreset->coilAmps;
    }
    TunerChoice& network = reading.request.network;
    if (network.kind == TunerKind::Box) {
        if (reading.watts || ratings.Any()) {
            throw UsageError(
                "--puissance, --tenues, --tension-max-condensateurs, --tension-max-self et "
                "--courant-max-self ne valent que pour un réseau (--coupleur t ou --coupleur l)");
        }
        return;
    }
    const PowerSent power{reading.watts.value_or(kDefaultWatts), ratings};
    network.t.power = power;
    network.l.power = power;
}

}  // namespace levy::cli
