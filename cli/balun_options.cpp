// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/balun_options.h"

#include <algorithm>

#include "analysis/option_values.h"
#include "cli/argument_reading.h"

namespace levy::cli {

// Stores a balun's figures in the Reading as each option is met, then merges them into the request
// in ApplyBalun once the whole command line is read, so the options may come in any order. The
// setters check a value on its own; the rules between options wait for ApplyBalun.
void SetBalunSelf(Reading& reading, const std::string& text) {
    reading.balunSelfUh = PositiveNumber("self du balun incorrecte", text, "un nombre de µH");
}

void SetBalunQ(Reading& reading, const std::string& text) {
    reading.balunQ = PositiveNumber("Q du balun incorrect", text, "un nombre");
}

void SetBalunPreset(Reading& reading, const std::string& text) {
    reading.balunPreset = FindBalunPreset(text);
    if (reading.balunPreset == nullptr) {
        throw UsageError("balun réel inconnu : " + Quoted(text) + " (courant-1-1 ou tension-4-1)");
    }
}

std::string NoBalunModel() {
    return "aucun";
}

std::string NoBalunSelf() {
    return "aucune";
}

void ApplyBalun(Reading& reading) {
    // request.balun holds a ratio whether or not one was typed, so only optionsGiven can tell a
    // real contradiction from an untouched default.
    const bool ratioGiven = std::find(reading.optionsGiven.begin(), reading.optionsGiven.end(),
                                      "--balun") != reading.optionsGiven.end();
    BalunCore core;
    if (const BalunPreset* preset = reading.balunPreset) {
        if (ratioGiven && reading.request.balun != preset->ratio) {
            throw UsageError("--balun-modele " + std::string(preset->key) + " est un balun " +
                             (preset->ratio == Balun::FourToOne ? "4:1" : "1:1") +
                             " : --balun le contredit");
        }
        reading.request.balun = preset->ratio;
        core = preset->core;
    }
    if (reading.balunQ && !reading.balunSelfUh && reading.balunPreset == nullptr) {
        throw UsageError("--balun-q demande --balun-self ou --balun-modele");
    }
    // Figures typed by the user go over the preset's, each on its own: --balun-q alone changes a
    // preset's Q and keeps its inductance.
    core.selfUh = reading.balunSelfUh.value_or(core.selfUh);
    core.q = reading.balunQ.value_or(core.q);
    reading.request.balunCore = core;
}

}  // namespace levy::cli
