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
#include "cli/exit_status.h"
#include "cli/help_text.h"
#include "present/arm_sweep.h"

namespace levy::cli {
namespace {

constexpr std::string_view kVersionText = "levyline-cli " LEVYLINE_VERSION "\n";

// The length of the UTF-8 sequence that the text begins with, 0 if it begins with none.
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    // The range the second byte must fall in, by lead byte, so that no sequence is overlong,
    // a surrogate or beyond U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

std::string Quoted(std::string_view text) {
    return "« " + ShownArgument(text) + " »";
}

// Everything read so far; the request is complete once every argument is read.
struct Reading {
    CliRequest request;
    bool help = false;
    bool version = false;
    std::set<std::string_view> valuesGiven;
    std::vector<std::string_view> optionsGiven;  // in the order given
    // The parts as given, applied to the network once every argument is read.
    std::optional<PartRange> c1Pf;
    std::optional<PartRange> c2Pf;
    std::optional<PartRange> lUh;
    std::optional<double> coilQ;
    std::optional<double> capacitorQ;
};

using ApplyValue = void (*)(Reading&, const std::string& value);

enum class OptionKind { Flag, Value, RepeatableValue };

struct OptionRule {
    std::string_view name;
    OptionKind kind;
    ApplyValue apply;  // given an empty value for a flag
};

void SelectBand(Reading& reading, const std::string& text) {
    const auto index = FindBand(text);
    if (!index) {
        throw UsageError("bande inconnue : " + Quoted(text) + " (bandes en kHz : " + BandList() +
                         ")");
    }
    reading.request.bands.set(*index);
}

void SetImpedance(Reading& reading, const std::string& text) {
    if (text == "basse") {
        reading.request.threshold = kLowImpedanceThreshold;
    } else if (text == "moyenne") {
        reading.request.threshold = kMediumImpedanceThreshold;
    } else {
        throw UsageError("impédance inconnue : " + Quoted(text) + " (basse ou moyenne)");
    }
}

void SetFormat(Reading& reading, const std::string& text) {
    constexpr std::array<std::pair<std::string_view, OutputFormat>, 3> kFormats = {{
        {"rapport", OutputFormat::Report},
        {"csv", OutputFormat::Csv},
        {"json", OutputFormat::Json},
    }};
    const auto found = std::find_if(kFormats.begin(), kFormats.end(),
                                    [&text](const auto& format) { return format.first == text; });
    if (found == kFormats.end()) {
        throw UsageError("format inconnu : " + Quoted(text) + " (rapport, csv ou json)");
    }
    reading.request.format = found->second;
}

void SetPlan(Reading& reading, const std::string& text) {
    const std::optional<BandPlan> plan = PlanOfKey(text);
    if (!plan) {
        throw UsageError("plan de bandes inconnu : " + Quoted(text) + " (france ou iaru1)");
    }
    reading.request.plan = *plan;
}

// Above 0, yet so low that its wavelength is beyond any number.
bool TooLowAFrequency(const std::string& text, std::optional<double> kilohertz) {
    if (kilohertz) {
        return *kilohertz > 0.0 && *kilohertz < kLowestFrequencyKhz;
    }
    return !text.starts_with('-') && WhyNotAStrictNumber(text) == StrictNumberFault::TooCloseToZero;
}

void AddFrequency(Reading& reading, const std::string& text) {
    const std::optional<double> kilohertz = ReadStrictNumber(text);
    if (TooLowAFrequency(text, kilohertz)) {
        throw UsageError("fréquence incorrecte : " + Quoted(text) +
                         " (trop basse : " + KilohertzText(kLowestFrequencyKhz) + " kHz au moins)");
    }
    if (!kilohertz || !IsAdmissibleFrequency(*kilohertz)) {
        throw UsageError("fréquence incorrecte : " + Quoted(text) +
                         " (un nombre de kHz, plus de 0 et 1000000 au plus)");
    }
    reading.request.extraFrequencies.push_back(*kilohertz);
}

// A number written right whose size no double holds is told as such; anything else that
// does not read, or reads below 0, is not an uncertainty.
std::string WhyNotAnUncertainty(const std::string& text) {
    switch (text.starts_with('-') ? StrictNumberFault::Unreadable : WhyNotAStrictNumber(text)) {
        case StrictNumberFault::TooCloseToZero:
            return "trop près de 0 pour être lu : écrivez 0 ou un écart plus grand";
        case StrictNumberFault::TooLarge:
            return "trop grand pour être lu";
        case StrictNumberFault::Unreadable:
            break;
    }
    return "un nombre positif ou nul";
}

double Uncertainty(std::string_view option, const std::string& text) {
    const std::optional<double> delta = ReadStrictNumber(text);
    if (!delta || *delta < 0.0) {
        throw UsageError("écart incorrect pour " + std::string(option) + " : " + Quoted(text) +
                         " (" + WhyNotAnUncertainty(text) + ")");
    }
    return *delta + 0.0;  // -0 reads as 0
}

void SetWireUncertainty(Reading& reading, const std::string& text) {
    reading.request.wireFactorUncertainty = Uncertainty("--ecart-coef-fil", text);
}

void SetLineUncertainty(Reading& reading, const std::string& text) {
    reading.request.lineFactorUncertainty = Uncertainty("--ecart-coef-ligne", text);
}

[[noreturn]] void RejectArmSweep(const std::string& text, std::string_view why) {
    throw UsageError("carte des bras incorrecte : " + Quoted(text) + " (" + std::string(why) + ")");
}

void SetArmSweep(Reading& reading, const std::string& text) {
    const window::ArmSweepOption option = window::ReadArmSweepOption(text);
    if (!option.sweep) {
        RejectArmSweep(text, option.why);
    }
    reading.request.armSweep = option.sweep;
}

void SetModel(Reading& reading, const std::string& text) {
    if (text == "simple") {
        reading.request.model = Model::Simple;
    } else if (text == "complet") {
        reading.request.model = Model::Full;
    } else if (text == "mesure") {
        reading.request.model = Model::Measured;
    } else {
        throw UsageError("modèle inconnu : " + Quoted(text) + " (simple, complet ou mesure)");
    }
}

// A strict number within [low, high], or (low, high] when the low end is excluded; what
// names the fault ("hauteur incorrecte").
double NumberWithin(std::string_view what, const std::string& text, double low, double high,
                    bool lowIncluded, std::string_view range) {
    const std::optional<double> value = ReadStrictNumber(text);
    if (!value || *value > high || *value < low || (!lowIncluded && *value == low)) {
        throw UsageError(std::string(what) + " : " + Quoted(text) + " (" + std::string(range) +
                         ")");
    }
    return *value + 0.0;  // -0 reads as 0
}

void SetWireDiameter(Reading& reading, const std::string& text) {
    reading.request.antenna.wireDiameterMm =
        NumberWithin("diamètre du fil incorrect", text, kThinnestWireDiameterMm,
                     kLargestWireDiameterMm, true, "un nombre de mm, de 0.05 à 100");
}

void SetHeight(Reading& reading, const std::string& text) {
    reading.request.antenna.height =
        NumberWithin("hauteur incorrecte", text, 0.0, kHighestHeight, false,
                     "un nombre de m, plus de 0 et 10000 au plus");
}

void SetGround(Reading& reading, const std::string& text) {
    const std::optional<GroundPreset> ground = GroundPresetOfKey(text);
    if (!ground) {
        throw UsageError("sol inconnu : " + Quoted(text) +
                         " (libre, parfait, pauvre, moyen, bon ou mer)");
    }
    reading.request.antenna.ground = *ground;
}

void SetLine(Reading& reading, const std::string& text) {
    const std::optional<LineKind> kind = LineKindOfKey(text);
    if (!kind) {
        throw UsageError("ligne inconnue : " + Quoted(text) + " (echelle, twin ou ouverte)");
    }
    reading.request.line.kind = *kind;
}

void SetLineImpedance(Reading& reading, const std::string& text) {
    reading.request.line.impedance =
        NumberWithin("impédance de ligne incorrecte", text, kLowestLineImpedance,
                     kHighestLineImpedance, true, "un nombre d'ohms, de 10 à 2000");
}

void SetLineLoss(Reading& reading, const std::string& text) {
    reading.request.line.lossAt10Mhz =
        NumberWithin("pertes de ligne incorrectes", text, 0.0, kHighestLineLossDb, true,
                     "un nombre de dB par 100 m à 10 MHz, de 0 à 100");
}

void SetBalun(Reading& reading, const std::string& text) {
    if (text == "1") {
        reading.request.balun = Balun::OneToOne;
    } else if (text == "4") {
        reading.request.balun = Balun::FourToOne;
    } else {
        throw UsageError("balun inconnu : " + Quoted(text) + " (1 pour 1:1, 4 pour 4:1)");
    }
}

[[noreturn]] void RejectTuner(const std::string& text, std::string_view why) {
    throw UsageError("coupleur incorrect : " + Quoted(text) + " (" + std::string(why) + ")");
}

void SetTuner(Reading& reading, const std::string& text) {
    if (text == "t" || text == "l") {
        reading.request.network.kind = text == "t" ? TunerKind::T : TunerKind::L;
        return;
    }
    reading.request.network.kind = TunerKind::Box;
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos || text.find(':', second + 1) != std::string::npos) {
        RejectTuner(text, first == std::string::npos ? "t, l ou R_MIN:R_MAX:X_MAX en Ω"
                                                     : "R_MIN:R_MAX:X_MAX attendu, en Ω");
    }
    const std::string_view whole(text);
    const auto low = ReadStrictNumber(whole.substr(0, first));
    const auto high = ReadStrictNumber(whole.substr(first + 1, second - first - 1));
    const auto reactance = ReadStrictNumber(whole.substr(second + 1));
    if (!low || !high || !reactance) {
        RejectTuner(text, "trois nombres d'ohms");
    }
    if (!HoldsAsRange(TunerLimits{*low, *high, *reactance, {}, {}})) {
        RejectTuner(text, "0 ≤ R_MIN < R_MAX et X_MAX > 0");
    }
    reading.request.tuner.rMin = *low + 0.0;
    reading.request.tuner.rMax = *high;
    reading.request.tuner.xMax = *reactance;
}

// "MIN:MAX", both numbers, 0 ≤ MIN ≤ MAX.
std::optional<PartRange> ReadPartRange(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const auto low = ReadStrictNumber(text.substr(0, colon));
    const auto high = ReadStrictNumber(text.substr(colon + 1));
    if (!low || !high || !(*low >= 0.0 && *low <= *high)) {
        return std::nullopt;
    }
    return PartRange{*low + 0.0, *high};
}

// One range for both capacitors, or C1's and C2's separated by a comma.
void SetCapacitors(Reading& reading, const std::string& text) {
    const std::string_view whole(text);
    const std::size_t comma = whole.find(',');
    const auto c1 = ReadPartRange(whole.substr(0, comma));
    const auto c2 = comma == std::string_view::npos ? c1 : ReadPartRange(whole.substr(comma + 1));
    if (!c1 || !c2) {
        throw UsageError("condensateurs incorrects : " + Quoted(text) +
                         " (MIN:MAX en pF, ou MIN:MAX,MIN:MAX pour C1 puis C2, 0 ≤ MIN ≤ MAX)");
    }
    reading.c1Pf = c1;
    reading.c2Pf = c2;
}

void SetCoil(Reading& reading, const std::string& text) {
    reading.lUh = ReadPartRange(text);
    if (!reading.lUh) {
        throw UsageError("self incorrecte : " + Quoted(text) + " (MIN:MAX en µH, 0 ≤ MIN ≤ MAX)");
    }
}

double ReadQ(const std::string& text, std::string_view what) {
    const std::optional<double> q = ReadStrictNumber(text);
    if (!q || !(*q > 0.0)) {
        throw UsageError(std::string(what) + " incorrect : " + Quoted(text) +
                         " (un nombre plus grand que 0)");
    }
    return *q;
}

void SetCutLength(Reading& reading, const std::string& text) {
    reading.request.cutLength =
        NumberWithin("longueur de ligne coupée incorrecte", text, 0.0, kMaxAdmittedLineLength, true,
                     "un nombre de mètres, de 0 à 10000");
}

// The parts given, into the network chosen; a network's option with the box is refused,
// and so is an L's range that does not start at 0.
void ApplyNetworkParts(Reading& reading) {
    TunerChoice& network = reading.request.network;
    const bool given = reading.c1Pf || reading.lUh || reading.coilQ || reading.capacitorQ;
    if (network.kind == TunerKind::Box) {
        if (given) {
            throw UsageError(
                "--condensateurs, --self, --q-self et --q-condensateurs ne valent que pour un "
                "réseau (--coupleur t ou --coupleur l)");
        }
        return;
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

void SetSwrLimit(Reading& reading, const std::string& text) {
    const std::optional<double> swr = ReadStrictNumber(text);
    if (!swr || !(*swr > 1.0)) {
        throw UsageError("ROS maximal incorrect : " + Quoted(text) +
                         " (un nombre plus grand que 1)");
    }
    reading.request.tuner.swrMax = *swr;
}

void SetLossLimit(Reading& reading, const std::string& text) {
    reading.request.tuner.lossMaxDb =
        NumberWithin("pertes maximales incorrectes", text, 0.0, INFINITY, true,
                     "un nombre de dB, positif ou nul");
}

void SetMeasurementFile(Reading& reading, const std::string& text) {
    if (text.empty()) {
        throw UsageError(
            "fichier de mesure manquant : --mesure attend le chemin d'un fichier "
            "Touchstone (.s1p ou .s2p)");
    }
    reading.request.measurementFile = text;
}

void SetMeasuredThrough(Reading& reading, const std::string& text) {
    reading.request.measuredThrough =
        NumberWithin("longueur de ligne de la mesure incorrecte", text, 0.0, kMaxAdmittedLineLength,
                     true, "un nombre de m, de 0 à 10000");
}

void SetReflectionUncertainty(Reading& reading, const std::string& text) {
    reading.request.reflectionUncertainty = NumberWithin("écart de mesure incorrect", text, 0.0,
                                                         1.0, true, "|ΔS11|, un nombre de 0 à 1");
}

void SetLineImpedanceUncertainty(Reading& reading, const std::string& text) {
    reading.request.lineImpedanceUncertainty =
        NumberWithin("écart d'impédance de ligne incorrect", text, 0.0, kHighestLineImpedance, true,
                     "un nombre d'ohms, de 0 à 2000");
}

const std::array<OptionRule, 38> kOptionRules = {{
    {"--bras", OptionKind::Value,
     [](Reading& r, const std::string& v) { r.request.armLength = v; }},
    {"--coef-fil", OptionKind::Value,
     [](Reading& r, const std::string& v) { r.request.wireVelocityFactor = v; }},
    {"--coef-ligne", OptionKind::Value,
     [](Reading& r, const std::string& v) { r.request.lineVelocityFactor = v; }},
    {"--max", OptionKind::Value,
     [](Reading& r, const std::string& v) { r.request.maxLineLength = v; }},
    {"--impedance", OptionKind::Value, SetImpedance},
    {"--bande", OptionKind::RepeatableValue, SelectBand},
    {"--toutes-bandes", OptionKind::Flag,
     [](Reading& r, const std::string&) { r.request.bands.set(); }},
    {"--crlf", OptionKind::Flag, [](Reading& r, const std::string&) { r.request.crlf = true; }},
    {"--format", OptionKind::Value, SetFormat},
    {"--frequence", OptionKind::RepeatableValue, AddFrequency},
    {"--bande-entiere", OptionKind::Flag,
     [](Reading& r, const std::string&) { r.request.wholeBand = true; }},
    {"--plan", OptionKind::Value, SetPlan},
    {"--ecart-coef-fil", OptionKind::Value, SetWireUncertainty},
    {"--ecart-coef-ligne", OptionKind::Value, SetLineUncertainty},
    {"--carte-bras", OptionKind::Value, SetArmSweep},
    {"--modele", OptionKind::Value, SetModel},
    {"--diametre-fil", OptionKind::Value, SetWireDiameter},
    {"--hauteur", OptionKind::Value, SetHeight},
    {"--sol", OptionKind::Value, SetGround},
    {"--ligne", OptionKind::Value, SetLine},
    {"--impedance-ligne", OptionKind::Value, SetLineImpedance},
    {"--pertes-ligne", OptionKind::Value, SetLineLoss},
    {"--balun", OptionKind::Value, SetBalun},
    {"--coupleur", OptionKind::Value, SetTuner},
    {"--ros-max", OptionKind::Value, SetSwrLimit},
    {"--pertes-max", OptionKind::Value, SetLossLimit},
    {"--mesure", OptionKind::Value, SetMeasurementFile},
    {"--mesure-au-bout", OptionKind::Value, SetMeasuredThrough},
    {"--ecart-mesure", OptionKind::Value, SetReflectionUncertainty},
    {"--ecart-impedance-ligne", OptionKind::Value, SetLineImpedanceUncertainty},
    {"--condensateurs", OptionKind::Value, SetCapacitors},
    {"--self", OptionKind::Value, SetCoil},
    {"--q-self", OptionKind::Value,
     [](Reading& r, const std::string& v) { r.coilQ = ReadQ(v, "Q de la self"); }},
    {"--q-condensateurs", OptionKind::Value,
     [](Reading& r, const std::string& v) { r.capacitorQ = ReadQ(v, "Q des condensateurs"); }},
    {"--ligne-coupee", OptionKind::Value, SetCutLength},
    {"--help", OptionKind::Flag, [](Reading& r, const std::string&) { r.help = true; }},
    {"-h", OptionKind::Flag, [](Reading& r, const std::string&) { r.help = true; }},
    {"--version", OptionKind::Flag, [](Reading& r, const std::string&) { r.version = true; }},
}};

const OptionRule* FindRule(std::string_view name) {
    const auto found = std::find_if(kOptionRules.begin(), kOptionRules.end(),
                                    [name](const OptionRule& rule) { return rule.name == name; });
    return found == kOptionRules.end() ? nullptr : &*found;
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
        const OptionRule* rule = FindRule(name);
        if (rule == nullptr) {
            throw UsageError("option inconnue : " + ShownArgument(argument));
        }
        if (rule->kind == OptionKind::Flag) {
            if (equals != std::string::npos) {
                throw UsageError("l'option " + std::string(name) +
                                 " ne prend pas de valeur : " + Quoted(argument));
            }
            rule->apply(reading_, {});
            return;
        }
        const std::string value =
            equals == std::string::npos ? NextArgumentAsValue(name) : argument.substr(equals + 1);
        if (rule->kind == OptionKind::Value && !reading_.valuesGiven.insert(rule->name).second) {
            throw UsageError("l'option " + std::string(name) + " est donnée deux fois");
        }
        reading_.optionsGiven.push_back(rule->name);
        rule->apply(reading_, value);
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

const std::array<ModelOption, 18> kModelOptions = {{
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
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string shown;
    while (!argument.empty()) {
        const std::size_t length = Utf8SequenceLength(argument);
        if (length > 0) {
            shown += argument.substr(0, length);
            argument.remove_prefix(length);
            continue;
        }
        const auto byte = static_cast<unsigned char>(argument.front());
        shown += "\\x";
        shown += kHexDigits[byte / 16];
        shown += kHexDigits[byte % 16];
        argument.remove_prefix(1);
    }
    return shown;
}

std::vector<std::string_view> OptionNames() {
    std::vector<std::string_view> names;
    for (const OptionRule& rule : kOptionRules) {
        names.push_back(rule.name);
    }
    return names;
}

std::string UsageErrorText(std::string_view message) {
    return "levyline-cli : " + std::string(message) + "\nPour l'aide : levyline-cli --help\n";
}

CliRequest ParseArguments(const std::vector<std::string>& arguments) {
    Reading reading = ArgumentReader(arguments).ReadAll();
    RejectOtherModelsOptions(reading);
    ApplyNetworkParts(reading);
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
    } catch (const EarlyExit& exit) {
        interpretation.out = exit.text;
    } catch (const UsageError& error) {
        interpretation.status = kExitUsageError;
        interpretation.err = UsageErrorText(error.what());
    }
    return interpretation;
}

}  // namespace levy::cli
