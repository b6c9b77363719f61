// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_request.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>

#include "analysis/analysis_columns.h"
#include "analysis/option_values.h"
#include "antenna/nec_deck.h"
#include "calc/bands.h"
#include "calc/calculation_error.h"
#include "cli/argument_reading.h"
#include "cli/balun_options.h"
#include "cli/exit_status.h"
#include "cli/help_text.h"
#include "cli/option_table.h"
#include "cli/power_options.h"
#include "present/box_reading.h"
#include "problems/problem.h"
#include "text/key_words.h"

namespace levy::cli {
namespace {

constexpr std::string_view kVersionText = "levyline-cli " LEVYLINE_VERSION "\n";

// The parts given, into the network chosen; a network's option with the box is refused,
// and so is an L's range that does not start at 0.
void ApplyNetworkParts(Reading& reading) {
    TunerChoice& network = reading.request.network;
    const bool given =
        reading.capacitorRanges > 0 || reading.lUh || reading.coilQ || reading.capacitorQ;
    if (network.kind == TunerKind::Box) {
        if (given) {
            throw UsageError(
                "--condensateurs, --self, --q-self et --q-condensateurs ne valent que pour un "
                "réseau (--coupleur t ou --coupleur l)");
        }
        return;
    }
    const std::size_t mostRanges = network.kind == TunerKind::L ? 1 : 2;
    if (reading.capacitorRanges > mostRanges) {
        throw UsageError(ProblemClause({network.kind == TunerKind::L
                                            ? Issue::LNetworkTakesOneCapacitorRange
                                            : Issue::TNetworkTakesAtMostTwoCapacitorRanges,
                                        Quantity::None,
                                        {},
                                        {reading.capacitorRanges}}));
    }
    if (network.kind == TunerKind::L) {
        if ((reading.c1Pf && (reading.c1Pf->min != 0.0 || !(*reading.c1Pf == *reading.c2Pf))) ||
            (reading.lUh && reading.lUh->min != 0.0)) {
            throw UsageError(
                "le réseau en L part de 0 : --condensateurs 0:MAX et --self 0:MAX, une seule "
                "plage de condensateurs");
        }
        network.l.cMaxPf = reading.c1Pf ? reading.c1Pf->max : network.l.cMaxPf;
        network.l.lMaxUh = reading.lUh ? reading.lUh->max : network.l.lMaxUh;
        network.l.coilQ = reading.coilQ.value_or(network.l.coilQ);
        network.l.capacitorQ = reading.capacitorQ.value_or(network.l.capacitorQ);
        return;
    }
    network.t.c1Pf = reading.c1Pf.value_or(network.t.c1Pf);
    network.t.c2Pf = reading.c2Pf.value_or(network.t.c2Pf);
    network.t.lUh = reading.lUh.value_or(network.t.lUh);
    network.t.coilQ = reading.coilQ.value_or(network.t.coilQ);
    network.t.capacitorQ = reading.capacitorQ.value_or(network.t.capacitorQ);
}

// The options whose value is a word among keys; their numbers, files and ranges are read as
// typed, since a plain "e" could turn "1é3" into a number.
constexpr std::array<std::string_view, 6> kKeyWordOptions = {"--impedance", "--format", "--plan",
                                                             "--modele",    "--sol",    "--ligne"};

bool TakesAKeyWord(const CliOption& option) {
    return std::find(kKeyWordOptions.begin(), kKeyWordOptions.end(), option.names) !=
           kKeyWordOptions.end();
}

bool LooksLikeOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

[[noreturn]] void RejectPositional(std::string_view argument) {
    throw UsageError("argument inattendu : " + ShownArgument(argument));
}

// Reads the arguments one by one, in order, so that the first fault is the one named.
class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    Reading ReadAll() {
        while (next_ < arguments_.size()) {
            const std::string& argument = arguments_[next_++];
            if (argument == "--") {
                RejectAnyAfterEnd();
            } else if (!LooksLikeOption(argument)) {
                RejectPositional(argument);
            } else {
                ReadOption(argument);
            }
        }
        return std::move(reading_);
    }

private:
    // After "--" nothing is an option any more, and this program takes no other argument.
    void RejectAnyAfterEnd() {
        if (next_ < arguments_.size()) {
            RejectPositional(arguments_[next_]);
        }
    }

    void ReadOption(const std::string& argument) {
        const std::size_t equals = argument.find('=');
        const std::string_view name = std::string_view(argument).substr(0, equals);
        const CliOption* option = FindOption(WithoutFrenchAccents(name));
        if (option == nullptr) {
            throw UsageError("option inconnue : " + ShownArgument(argument));
        }
        if (option->kind == OptionKind::Flag) {
            if (equals != std::string::npos) {
                throw UsageError("l'option " + std::string(name) +
                                 " ne prend pas de valeur : " + Quoted(argument));
            }
            option->apply(reading_, {});
            return;
        }
        const std::string value =
            equals == std::string::npos ? NextArgumentAsValue(name) : argument.substr(equals + 1);
        // A value's option has one name, by which the model's rules know it.
        if (option->kind == OptionKind::Value &&
            !reading_.valuesGiven.insert(option->names).second) {
            throw UsageError("l'option " + std::string(name) + " est donnée deux fois");
        }
        reading_.optionsGiven.push_back(option->names);
        if (TakesAKeyWord(*option)) {
            ApplyKeyWord(*option, value);
        } else {
            option->apply(reading_, value);
        }
    }

    // A word is taken accented as the screens write it ("échelle") or plain as the keys are;
    // one that is no key either way is refused as typed.
    void ApplyKeyWord(const CliOption& option, const std::string& typed) {
        const std::string plain = WithoutFrenchAccents(typed);
        if (plain == typed) {
            option.apply(reading_, typed);
            return;
        }
        try {
            option.apply(reading_, plain);
        } catch (const UsageError&) {
            option.apply(reading_, typed);
        }
    }

    // Any next argument is the value, empty or beginning with a minus sign, except one
    // that begins with "--": that is far likelier a forgotten value than a box text.
    std::string NextArgumentAsValue(std::string_view option) {
        const std::string missing = "l'option " + std::string(option) + " attend une valeur";
        if (next_ == arguments_.size()) {
            throw UsageError(missing);
        }
        const std::string& next = arguments_[next_];
        if (next.starts_with("--")) {
            throw UsageError(missing + ", pas " + Quoted(next) + " (une valeur qui commence par " +
                             "-- s'écrit " + std::string(option) + "=VALEUR)");
        }
        ++next_;
        return next;
    }

    const std::vector<std::string>& arguments_;
    std::size_t next_ = 0;
    Reading reading_;
};

// The options that belong to one model only, and why the other cannot take them.
struct ModelOption {
    std::string_view name;
    Model model;
    std::string_view why;
};

constexpr std::string_view kFullOnly = "(--modele complet)";

const std::array<ModelOption, 26> kModelOptions = {{
    {"--impedance", Model::Simple,
     "le modèle complet juge chaque longueur par les limites du coupleur (--coupleur, "
     "--ros-max, --pertes-max)"},
    {"--coef-fil", Model::Simple, "le modèle complet calcule l'antenne elle-même, avec NEC-2"},
    {"--ecart-coef-fil", Model::Simple,
     "le modèle complet calcule l'antenne elle-même, avec NEC-2"},
    {"--diametre-fil", Model::Full, kFullOnly},
    {"--hauteur", Model::Full, kFullOnly},
    {"--sol", Model::Full, kFullOnly},
    {"--ligne", Model::Full, kFullOnly},
    {"--impedance-ligne", Model::Full, kFullOnly},
    {"--pertes-ligne", Model::Full, kFullOnly},
    {"--balun", Model::Full, kFullOnly},
    {"--coupleur", Model::Full, kFullOnly},
    {"--ros-max", Model::Full, kFullOnly},
    {"--pertes-max", Model::Full, kFullOnly},
    {"--condensateurs", Model::Full, kFullOnly},
    {"--self", Model::Full, kFullOnly},
    {"--q-self", Model::Full, kFullOnly},
    {"--q-condensateurs", Model::Full, kFullOnly},
    {"--ligne-coupee", Model::Full, kFullOnly},
    {"--puissance", Model::Full, kFullOnly},
    {"--tenues", Model::Full, kFullOnly},
    {"--tension-max-condensateurs", Model::Full, kFullOnly},
    {"--tension-max-self", Model::Full, kFullOnly},
    {"--courant-max-self", Model::Full, kFullOnly},
    {"--balun-modele", Model::Full, kFullOnly},
    {"--balun-self", Model::Full, kFullOnly},
    {"--balun-q", Model::Full, kFullOnly},
}};

// What the measured model refuses, and why; it takes the full model's line and tuner.
constexpr std::string_view kMeasurementIsTheAntenna =
    "avec --modele mesure, le fichier de mesure tient lieu d'antenne";

const std::array<ModelOption, 8> kMeasuredRefusals = {{
    {"--bras", Model::Measured, kMeasurementIsTheAntenna},
    {"--coef-fil", Model::Measured, kMeasurementIsTheAntenna},
    {"--ecart-coef-fil", Model::Measured, kMeasurementIsTheAntenna},
    {"--diametre-fil", Model::Measured, kMeasurementIsTheAntenna},
    {"--hauteur", Model::Measured, kMeasurementIsTheAntenna},
    {"--sol", Model::Measured, kMeasurementIsTheAntenna},
    {"--impedance", Model::Measured,
     "le modèle mesuré juge chaque longueur par les limites du coupleur (--coupleur, "
     "--ros-max, --pertes-max)"},
    {"--carte-bras", Model::Measured, "une carte demanderait une mesure par bras"},
}};

constexpr std::array<std::string_view, 4> kMeasuredOnly = {
    "--mesure", "--mesure-au-bout", "--ecart-mesure", "--ecart-impedance-ligne"};

void RejectMeasuredModelsRefusals(const Reading& reading) {
    for (const std::string_view given : reading.optionsGiven) {
        const auto rule = std::find_if(kMeasuredRefusals.begin(), kMeasuredRefusals.end(),
                                       [given](const ModelOption& o) { return o.name == given; });
        if (rule != kMeasuredRefusals.end()) {
            throw UsageError(std::string(given) +
                             " ne vaut pas pour le modèle mesuré : " + std::string(rule->why));
        }
    }
}

// The first option, in the order given, that the chosen model cannot take.
void RejectOtherModelsOptions(const Reading& reading) {
    if (reading.request.model == Model::Measured) {
        RejectMeasuredModelsRefusals(reading);
        return;
    }
    for (const std::string_view given : reading.optionsGiven) {
        if (std::find(kMeasuredOnly.begin(), kMeasuredOnly.end(), given) != kMeasuredOnly.end()) {
            throw UsageError(std::string(given) +
                             " ne vaut que pour le modèle mesuré (--modele mesure)");
        }
        const auto rule = std::find_if(kModelOptions.begin(), kModelOptions.end(),
                                       [given](const ModelOption& o) { return o.name == given; });
        if (rule == kModelOptions.end() || rule->model == reading.request.model) {
            continue;
        }
        if (rule->model == Model::Simple) {
            throw UsageError(std::string(given) +
                             " ne vaut que pour le modèle simple : " + std::string(rule->why));
        }
        throw UsageError(std::string(given) + " ne vaut que pour le modèle complet " +
                         std::string(rule->why));
    }
}

}  // namespace

std::string ShownArgument(std::string_view argument) {
    return ShownText(argument);
}

std::string Quoted(std::string_view text) {
    return "« " + ShownArgument(text) + " »";
}

double PositiveNumber(std::string_view refusal, const std::string& text, std::string_view what) {
    const std::optional<double> value = ReadStrictNumber(text);
    if (!value || !(*value > 0.0)) {
        throw UsageError(std::string(refusal) + " : " + Quoted(text) + " (" + std::string(what) +
                         " plus grand que 0)");
    }
    return *value;
}

std::vector<std::string_view> OptionNames() {
    std::vector<std::string_view> names;
    for (const CliOption& option : CliOptions()) {
        for (const std::string_view name : NamesOf(option)) {
            names.push_back(name);
        }
    }
    return names;
}

std::string BoxTextNotes(const CliRequest& request) {
    const std::pair<std::string_view, const std::string*> boxes[] = {
        {"--bras", &request.armLength},
        {"--coef-fil", &request.wireVelocityFactor},
        {"--coef-ligne", &request.lineVelocityFactor},
        {"--max", &request.maxLineLength}};
    std::string notes;
    for (const auto& [option, text] : boxes) {
        if (const std::optional<Problem> problem = present::PartlyReadBoxText(*text, Quoted)) {
            notes += "levyline-cli : attention : " + std::string(option) + " : " +
                     ProblemClause(*problem) + "\n";
        }
    }
    return notes;
}

std::string UsageErrorText(std::string_view message) {
    return "levyline-cli : " + std::string(message) + "\nPour l'aide : levyline-cli --help\n";
}

CliRequest ParseArguments(const std::vector<std::string>& arguments) {
    Reading reading = ArgumentReader(arguments).ReadAll();
    RejectOtherModelsOptions(reading);
    ApplyNetworkParts(reading);
    ApplyPower(reading);
    ApplyBalun(reading);
    if (reading.help) {
        throw EarlyExit{HelpText()};
    }
    if (reading.version) {
        throw EarlyExit{std::string(kVersionText)};
    }
    if (reading.request.model == Model::Measured && reading.request.measurementFile.empty()) {
        throw UsageError("le modèle mesuré demande un fichier de mesure : --mesure FICHIER");
    }
    return std::move(reading.request);
}

Interpretation InterpretArguments(const std::vector<std::string>& arguments) {
    Interpretation interpretation;
    try {
        interpretation.request = ParseArguments(arguments);
        interpretation.notes = BoxTextNotes(*interpretation.request);
    } catch (const EarlyExit& exit) {
        interpretation.out = exit.text;
    } catch (const UsageError& error) {
        interpretation.status = kExitUsageError;
        interpretation.err = UsageErrorText(error.what());
    }
    return interpretation;
}

}  // namespace levy::cli