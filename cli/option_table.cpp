// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/option_table.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/analysis_columns.h"
#include "analysis/option_values.h"
#include "antenna/nec_deck.h"
#include "calc/bands.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"
#include "cli/argument_reading.h"
#include "cli/balun_options.h"
#include "cli/help_text.h"
#include "cli/power_options.h"
#include "present/arm_sweep.h"
#include "problems/problem.h"

namespace levy::cli {
namespace {

// A value's word on the command line; the help names the default by the same word.
template <typename T>
struct Keyed {
    std::string_view key;
    T value;
};

template <typename T, std::size_t N>
const Keyed<T>* Find(const std::array<Keyed<T>, N>& table, std::string_view key) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [key](const Keyed<T>& entry) { return entry.key == key; });
    return found == table.end() ? nullptr : &*found;
}

template <typename T, std::size_t N>
std::string KeyOf(const std::array<Keyed<T>, N>& table, T value) {
    const auto found = std::find_if(table.begin(), table.end(), [value](const Keyed<T>& entry) {
        return entry.value == value;
    });
    return found == table.end() ? std::string() : std::string(found->key);
}

constexpr std::array<Keyed<double>, 2> kImpedances = {{
    {"basse", kLowImpedanceThreshold},
    {"moyenne", kMediumImpedanceThreshold},
}};

constexpr std::array<Keyed<OutputFormat>, 3> kFormats = {{
    {"rapport", OutputFormat::Report},
    {"csv", OutputFormat::Csv},
    {"json", OutputFormat::Json},
}};

constexpr std::array<Keyed<Model>, 3> kModels = {{
    {"simple", Model::Simple},
    {"complet", Model::Full},
    {"mesure", Model::Measured},
}};

constexpr std::array<Keyed<Balun>, 2> kBaluns = {{
    {"1", Balun::OneToOne},
    {"4", Balun::FourToOne},
}};

// A band that is none of the 13, and the way to that frequency itself when it is one.
Problem UnknownBand(const std::string& text) {
    const std::optional<double> kilohertz = ReadStrictNumber(text);
    if (kilohertz && IsAdmissibleFrequency(*kilohertz)) {
        return {Issue::BandUnknownButAFrequency,
                Quantity::None,
                {*kilohertz, *kilohertz},
                {},
                {Quoted(text), BandList()}};
    }
    return {Issue::BandUnknown, Quantity::None, {}, {}, {Quoted(text), BandList()}};
}

void SelectBand(Reading& reading, const std::string& text) {
    const auto index = FindBand(text);
    if (!index) {
        throw UsageError(ProblemClause(UnknownBand(text)));
    }
    reading.request.bands.set(*index);
}

void SetImpedance(Reading& reading, const std::string& text) {
    const auto* found = Find(kImpedances, text);
    if (found == nullptr) {
        throw UsageError("impédance inconnue : " + Quoted(text) + " (basse ou moyenne)");
    }
    reading.request.threshold = found->value;
}

void SetFormat(Reading& reading, const std::string& text) {
    const auto* found = Find(kFormats, text);
    if (found == nullptr) {
        throw UsageError("format inconnu : " + Quoted(text) + " (rapport, csv ou json)");
    }
    reading.request.format = found->value;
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
    const present::ArmSweepOption option = present::ReadArmSweepOption(text);
    if (!option.sweep) {
        RejectArmSweep(text, option.why);
    }
    reading.request.armSweep = option.sweep;
}

void SetModel(Reading& reading, const std::string& text) {
    const auto* found = Find(kModels, text);
    if (found == nullptr) {
        throw UsageError("modèle inconnu : " + Quoted(text) + " (simple, complet ou mesure)");
    }
    reading.request.model = found->value;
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

// As NumberWithin, the span told from its own limits: "un nombre de mm, de 0.05 à 100", or
// "…, plus de 0 et 10000 au plus" when the low end is excluded.
double NumberInSpan(std::string_view what, const std::string& text, double low, double high,
                    bool lowIncluded, std::string_view number) {
    const std::string span =
        lowIncluded ? ", de " + NumberInText(low) + " à " + NumberInText(high)
                    : ", plus de " + NumberInText(low) + " et " + NumberInText(high) + " au plus";
    return NumberWithin(what, text, low, high, lowIncluded, std::string(number) + span);
}

void SetWireDiameter(Reading& reading, const std::string& text) {
    reading.request.antenna.wireDiameterMm =
        NumberInSpan("diamètre du fil incorrect", text, kThinnestWireDiameterMm,
                     kLargestWireDiameterMm, true, "un nombre de mm");
}

void SetHeight(Reading& reading, const std::string& text) {
    reading.request.antenna.height =
        NumberInSpan("hauteur incorrecte", text, 0.0, kHighestHeight, false, "un nombre de m");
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
        NumberInSpan("impédance de ligne incorrecte", text, kLowestLineImpedance,
                     kHighestLineImpedance, true, "un nombre d'ohms");
}

void SetLineLoss(Reading& reading, const std::string& text) {
    reading.request.line.lossAt10Mhz =
        NumberInSpan("pertes de ligne incorrectes", text, 0.0, kHighestLineLossDb, true,
                     "un nombre de dB par 100 m à 10 MHz");
}

void SetBalun(Reading& reading, const std::string& text) {
    const auto* found = Find(kBaluns, text);
    if (found == nullptr) {
        throw UsageError("balun inconnu : " + Quoted(text) + " (1 pour 1:1, 4 pour 4:1)");
    }
    reading.request.balun = found->value;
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
    // Counted by their colons, a comma being a decimal one too; the network says how many it
    // takes once it is known.
    reading.capacitorRanges = static_cast<std::size_t>(std::count(text.begin(), text.end(), ':'));
    if (reading.capacitorRanges > 2) {
        return;
    }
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

void SetCutLength(Reading& reading, const std::string& text) {
    reading.request.cutLength = NumberInSpan("longueur de ligne coupée incorrecte", text, 0.0,
                                             kMaxAdmittedLineLength, true, "un nombre de mètres");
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
        NumberInSpan("longueur de ligne de la mesure incorrecte", text, 0.0, kMaxAdmittedLineLength,
                     true, "un nombre de m");
}

void SetReflectionUncertainty(Reading& reading, const std::string& text) {
    reading.request.reflectionUncertainty = NumberWithin("écart de mesure incorrect", text, 0.0,
                                                         1.0, true, "|ΔS11|, un nombre de 0 à 1");
}

void SetLineImpedanceUncertainty(Reading& reading, const std::string& text) {
    reading.request.lineImpedanceUncertainty =
        NumberInSpan("écart d'impédance de ligne incorrect", text, 0.0, kHighestLineImpedance, true,
                     "un nombre d'ohms");
}

// The defaults, each from what a request holds when no option is given.
const CliRequest& Untouched() {
    static const CliRequest request;
    return request;
}

std::string ArmLengthDefault() {
    return Untouched().armLength;
}

std::string WireFactorDefault() {
    return Untouched().wireVelocityFactor;
}

std::string LineFactorDefault() {
    return Untouched().lineVelocityFactor;
}

std::string MaxLengthDefault() {
    return Untouched().maxLineLength;
}

std::string ImpedanceDefault() {
    return KeyOf(kImpedances, Untouched().threshold);
}

std::string FormatDefault() {
    return KeyOf(kFormats, Untouched().format);
}

std::string PlanDefault() {
    return std::string(PlanKey(Untouched().plan));
}

std::string WireUncertaintyDefault() {
    return NumberInText(Untouched().wireFactorUncertainty);
}

std::string LineUncertaintyDefault() {
    return NumberInText(Untouched().lineFactorUncertainty);
}

std::string ModelDefault() {
    return KeyOf(kModels, Untouched().model);
}

std::string WireDiameterDefault() {
    return NumberInText(Untouched().antenna.wireDiameterMm);
}

std::string HeightDefault() {
    return NumberInText(Untouched().antenna.height);
}

std::string GroundDefault() {
    return std::string(ChoiceOf(Untouched().antenna.ground).key);
}

std::string LineDefault() {
    return std::string(PresetOf(Untouched().line.kind).key);
}

std::string BalunDefault() {
    return KeyOf(kBaluns, Untouched().balun);
}

std::string RangeText(PartRange range) {
    return NumberInText(range.min) + ":" + NumberInText(range.max);
}

// Each network's own: the T's and, from 0, the L's.
std::string CapacitorsDefault() {
    const TunerChoice& networks = Untouched().network;
    return "T : " + RangeText(networks.t.c1Pf) + ", L : " + RangeText({0.0, networks.l.cMaxPf});
}

std::string CoilDefault() {
    const TunerChoice& networks = Untouched().network;
    return "T : " + RangeText(networks.t.lUh) + ", L : " + RangeText({0.0, networks.l.lMaxUh});
}

std::string CoilQDefault() {
    return NumberInText(Untouched().network.t.coilQ);
}

std::string CapacitorQDefault() {
    return NumberInText(Untouched().network.t.capacitorQ);
}

// No limit unless one is given.
std::string NoSwrLimit() {
    return Untouched().tuner.swrMax ? NumberInText(*Untouched().tuner.swrMax) : "aucun";
}

std::string NoLossLimit() {
    return Untouched().tuner.lossMaxDb ? NumberInText(*Untouched().tuner.lossMaxDb) : "aucune";
}

std::string MeasuredThroughDefault() {
    return NumberInText(Untouched().measuredThrough);
}

std::string ReflectionUncertaintyDefault() {
    return NumberInText(Untouched().reflectionUncertainty);
}

std::string LineImpedanceUncertaintyDefault() {
    return NumberInText(Untouched().lineImpedanceUncertainty);
}

void SetHelp(Reading& reading, const std::string&) {
    reading.help = true;
}

}  // namespace

namespace {

constexpr std::string_view kPerNetwork;  // the parts' defaults, which differ by network

const std::array<CliOption, 45> kOptions = {{
    {.names = "-h,--help",
     .kind = OptionKind::Flag,
     .help = "Affiche cette aide et quitte",
     .apply = SetHelp},
    {.names = "--version",
     .kind = OptionKind::Flag,
     .help = "Affiche la version et quitte",
     .apply = [](Reading& r, const std::string&) { r.version = true; }},
    {.names = "--bras",
     .valueLabel = "TEXTE",
     .help = "Longueur du bras en m",
     .defaultText = ArmLengthDefault,
     .apply = [](Reading& r, const std::string& v) { r.request.armLength = v; }},
    {.names = "--coef-fil",
     .valueLabel = "TEXTE",
     .help = "Coefficient de vélocité du fil d'antenne",
     .defaultText = WireFactorDefault,
     .apply = [](Reading& r, const std::string& v) { r.request.wireVelocityFactor = v; }},
    {.names = "--coef-ligne",
     .valueLabel = "TEXTE",
     .help = "Coefficient de vélocité de la ligne",
     .defaultText = LineFactorDefault,
     .helpAfter = " ; complet ou mesure : de 0.1 à 1",
     .apply = [](Reading& r, const std::string& v) { r.request.lineVelocityFactor = v; }},
    {.names = "--max",
     .valueLabel = "TEXTE",
     .help = "Longueur de ligne maximale en m, 10000 au plus",
     .defaultText = MaxLengthDefault,
     .apply = [](Reading& r, const std::string& v) { r.request.maxLineLength = v; }},
    {.names = "--impedance",
     .valueLabel = "basse|moyenne",
     .help = "Impédance au bout de la ligne : basse ou moyenne",
     .defaultText = ImpedanceDefault,
     .apply = SetImpedance},
    {.names = "--bande",
     .kind = OptionKind::RepeatableValue,
     .valueLabel = "KHZ",
     .help = "Bande choisie en kHz ; à répéter pour plusieurs bandes",
     .apply = SelectBand},
    {.names = "--toutes-bandes",
     .kind = OptionKind::Flag,
     .help = "Choisit les 13 bandes",
     .apply = [](Reading& r, const std::string&) { r.request.bands.set(); }},
    {.names = "--crlf",
     .kind = OptionKind::Flag,
     .help = "Termine les lignes par CR LF, comme la fenêtre",
     .apply = [](Reading& r, const std::string&) { r.request.crlf = true; }},
    {.names = "--format",
     .valueLabel = "rapport|csv|json",
     .help = "Forme de la sortie",
     .defaultText = FormatDefault,
     .apply = SetFormat},
    {.names = "--frequence",
     .kind = OptionKind::RepeatableValue,
     .valueLabel = "KHZ",
     .help = "Fréquence de plus, en kHz (de 1e-300 à 1000000) ; à répéter",
     .apply = AddFrequency},
    {.names = "--bande-entiere",
     .kind = OptionKind::Flag,
     .help = "Chaque fréquence vaut pour toute la bande amateur qui la contient",
     .apply = [](Reading& r, const std::string&) { r.request.wholeBand = true; }},
    {.names = "--plan",
     .valueLabel = "france|iaru1",
     .help = "Plan de bandes du mode bande entière",
     .defaultText = PlanDefault,
     .apply = SetPlan},
    {.names = "--ecart-coef-fil",
     .valueLabel = "DELTA",
     .help = "Incertitude du coefficient du fil, ≥ 0 et < lui",
     .defaultText = WireUncertaintyDefault,
     .apply = SetWireUncertainty},
    {.names = "--ecart-coef-ligne",
     .valueLabel = "DELTA",
     .help = "Incertitude du coefficient de la ligne, ≥ 0 et < lui",
     .defaultText = LineUncertaintyDefault,
     .apply = SetLineUncertainty},
    {.names = "--carte-bras",
     .valueLabel = "MIN:MAX:PAS",
     .help = "Bras de MIN à MAX par PAS en m, au cm, 1000000 au plus ; 10000 bras au plus, et 150 "
             "millions de facteurs (bras × longueurs × colonnes, ou fréquences en complet)",
     .apply = SetArmSweep},
    {.names = "--modele",
     .valueLabel = "simple|complet|mesure",
     .help = "Modèle : simple (facteur |sin|), complet (NEC-2) ou mesure (fichier d'analyseur)",
     .defaultText = ModelDefault,
     .helpAfter = " ; complet : 10000 fréquences et 150 millions de cellules (fréquences × "
                  "longueurs) au plus",
     .apply = SetModel},
    {.names = "--diametre-fil",
     .valueLabel = "MM",
     .help = "Complet : diamètre du fil en mm, de 0.05 à 100",
     .defaultText = WireDiameterDefault,
     .apply = SetWireDiameter},
    {.names = "--hauteur",
     .valueLabel = "M",
     .help = "Complet : hauteur de l'antenne en m",
     .defaultText = HeightDefault,
     .apply = SetHeight},
    {.names = "--sol",
     .valueLabel = "libre|parfait|pauvre|moyen|bon|mer",
     .help = "Complet : le sol sous l'antenne",
     .defaultText = GroundDefault,
     .apply = SetGround},
    {.names = "--ligne",
     .valueLabel = "echelle|twin|ouverte",
     .help = "Complet : échelle 450 Ω, twin-lead 300 Ω ou ligne ouverte 600 Ω",
     .defaultText = LineDefault,
     .apply = SetLine},
    {.names = "--impedance-ligne",
     .valueLabel = "OHMS",
     .help = "Complet : impédance de la ligne, de 10 à 2000 Ω (défaut : son type)",
     .apply = SetLineImpedance},
    {.names = "--pertes-ligne",
     .valueLabel = "DB",
     .help = "Complet : pertes adaptées, dB/100 m à 10 MHz, de 0 à 100 (0 : aucune)",
     .apply = SetLineLoss},
    {.names = "--balun",
     .valueLabel = "1|4",
     .help = "Complet : balun 1:1 ou 4:1 au coupleur",
     .defaultText = BalunDefault,
     .apply = SetBalun},
    {.names = "--balun-modele",
     .valueLabel = "courant-1-1|tension-4-1",
     .help = "Complet : balun réel typique sur ferrite, 1:1 de courant ou 4:1 de tension, avec "
             "ses pertes",
     .defaultText = NoBalunModel,
     .apply = SetBalunPreset},
    {.names = "--balun-self",
     .valueLabel = "UH",
     .help = "Complet : self magnétisante du balun en µH, en parallèle côté ligne",
     .defaultText = NoBalunSelf,
     .apply = SetBalunSelf},
    {.names = "--balun-q",
     .valueLabel = "Q",
     .help = "Complet : Q de la self magnétisante du balun",
     .defaultText = NoBalunModel,
     .apply = SetBalunQ},
    {.names = "--coupleur",
     .valueLabel = "t|l|R_MIN:R_MAX:X_MAX",
     .help = "Complet : réseau en T (défaut), réseau en L à relais, ou plage R/X en Ω",
     .apply = SetTuner},
    {.names = "--condensateurs",
     .valueLabel = "MIN:MAX",
     .help = "Complet : condensateurs en pF, MIN:MAX,MIN:MAX pour C1 puis C2",
     .defaultText = CapacitorsDefault,
     .defaultCaption = kPerNetwork,
     .apply = SetCapacitors},
    {.names = "--self",
     .valueLabel = "MIN:MAX",
     .help = "Complet : self en µH",
     .defaultText = CoilDefault,
     .defaultCaption = kPerNetwork,
     .apply = SetCoil},
    {.names = "--q-self",
     .valueLabel = "Q",
     .help = "Complet : Q de la self",
     .defaultText = CoilQDefault,
     .apply =
         [](Reading& r, const std::string& v) {
             r.coilQ = PositiveNumber("Q de la self incorrect", v, "un nombre");
         }},
    {.names = "--q-condensateurs",
     .valueLabel = "Q",
     .help = "Complet : Q des condensateurs",
     .defaultText = CapacitorQDefault,
     .apply =
         [](Reading& r, const std::string& v) {
             r.capacitorQ = PositiveNumber("Q des condensateurs incorrect", v, "un nombre");
         }},
    {.names = "--ligne-coupee",
     .valueLabel = "M",
     .help = "Complet : vérifie une ligne déjà coupée, fréquence par fréquence",
     .apply = SetCutLength},
    {.names = "--ros-max",
     .valueLabel = "N",
     .help = "Complet : ROS maximal au coupleur, pour 50 Ω",
     .defaultText = NoSwrLimit,
     .apply = SetSwrLimit},
    {.names = "--pertes-max",
     .valueLabel = "DB",
     .help = "Complet : pertes maximales en dB, ligne et réseau ensemble",
     .defaultText = NoLossLimit,
     .apply = SetLossLimit},
    {.names = "--puissance",
     .valueLabel = "W",
     .help = "Complet : puissance entrant dans le réseau, de 1 à 10000 W",
     .defaultText = PowerDefault,
     .apply = SetPower},
    {.names = "--tenues",
     .valueLabel = "t-air|l-relais",
     .help = "Complet : tenues typiques des pièces, T à condensateurs à air (1000 V) ou L à "
             "relais (500 V)",
     .defaultText = NoRating,
     .apply = SetRatingsPreset},
    {.names = "--tension-max-condensateurs",
     .valueLabel = "V",
     .help = "Complet : tension crête maximale des condensateurs",
     .defaultText = NoRating,
     .apply = SetCapacitorRating},
    {.names = "--tension-max-self",
     .valueLabel = "V",
     .help = "Complet : tension crête maximale de la self",
     .defaultText = NoRating,
     .apply = SetCoilVoltageRating},
    {.names = "--courant-max-self",
     .valueLabel = "A",
     .help = "Complet : courant crête maximal de la self",
     .defaultText = NoRating,
     .apply = SetCoilCurrentRating},
    // The measured model's; the full model's line and tuner options apply too.
    {.names = "--mesure",
     .valueLabel = "FICHIER",
     .help = "Mesure : fichier Touchstone (.s1p, ou S11 d'un .s2p) de l'analyseur",
     .apply = SetMeasurementFile},
    {.names = "--mesure-au-bout",
     .valueLabel = "M",
     .help = "Mesure : prise au bout de M m de la ligne, 10000 au plus",
     .defaultText = MeasuredThroughDefault,
     .apply = SetMeasuredThrough},
    {.names = "--ecart-mesure",
     .valueLabel = "D",
     .help = "Mesure : incertitude |ΔS11|, de 0 à 1",
     .defaultText = ReflectionUncertaintyDefault,
     .apply = SetReflectionUncertainty},
    {.names = "--ecart-impedance-ligne",
     .valueLabel = "OHMS",
     .help = "Mesure : incertitude de l'impédance de la ligne en Ω",
     .defaultText = LineImpedanceUncertaintyDefault,
     .apply = SetLineImpedanceUncertainty},
}};

}  // namespace

std::span<const CliOption> CliOptions() {
    return kOptions;
}

std::vector<std::string_view> NamesOf(const CliOption& option) {
    std::vector<std::string_view> names;
    std::string_view rest = option.names;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        names.push_back(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return names;
}

const CliOption* FindOption(std::string_view name) {
    for (const CliOption& option : kOptions) {
        for (const std::string_view each : NamesOf(option)) {
            if (each == name) {
                return &option;
            }
        }
    }
    return nullptr;
}

std::string OptionHelp(const CliOption& option) {
    std::string text(option.help);
    if (option.defaultText != nullptr) {
        text += " (" + std::string(option.defaultCaption) + option.defaultText() + ")";
    }
    return text + std::string(option.helpAfter);
}

}  // namespace levy::cli
