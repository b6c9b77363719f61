// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/full_model_bindings.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "antenna/antenna_error.h"
#include "antenna/doublet.h"
#include "antenna/nec_deck.h"
#include "antenna/nec_output.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"
#include "formats/full_model_csv.h"
#include "formats/full_model_json.h"
#include "formats/measured_model_json.h"
#include "fullmodel/full_model.h"
#include "present/engine_size.h"
#include "present/impedance_model.h"
#include "present/measured_source.h"
#include "present/smith_model.h"

namespace levy::web {
namespace {

using emscripten::val;

constexpr const char* kOutOfMemory =
    "Mémoire insuffisante pour ce calcul : choisissez une ligne plus courte ou moins de "
    "fréquences.";

val Doubles(const std::vector<double>& values) {
    val array = val::global("Float64Array").new_(values.size());
    array.call<void>("set", val(emscripten::typed_memory_view(values.size(), values.data())));
    return array;
}

std::string Text(const val& object, const char* key) {
    const val field = object[key];
    return field.isString() ? field.as<std::string>() : std::string();
}

// What this worker holds between the page's calls: the tab's options as last read (a field
// that does not read keeps its value), the request the decks were made for, the feed points
// read for it, and the result shown.
present::ImpedanceOptions own;
std::optional<FullModelRequest> asked;
std::vector<EvaluatedFrequency> askedFrequencies;
std::vector<FeedPoint> feedPoints;
present::ImpedanceResult shown;
// With the source "mesure": the file as read (kept by the page's number for it, so that it
// is read once), where and how well it was measured, and its name for the messages.
struct PageMeasurement {
    double id = -1.0;
    std::string name;
    present::LoadedMeasurement loaded;
};
PageMeasurement measurement;
std::optional<MeasuredSource> measuredSource;

val Failure(const std::string& message) {
    val result = val::object();
    result.set("erreur", message);
    return result;
}

// --- Choices and defaults ---------------------------------------------------------------

val Choix() {
    val choices = val::object();
    val defaults = val::array();
    for (const std::string& text : present::DefaultImpedanceTexts()) {
        defaults.call<void>("push", text);
    }
    choices.set("defauts", defaults);
    val grounds = val::array();
    for (const GroundChoice& choice : GroundChoices()) {
        val item = val::object();
        item.set("cle", std::string(choice.key));
        item.set("titre", std::string(choice.title));
        grounds.call<void>("push", item);
    }
    choices.set("sols", grounds);
    val lines = val::array();
    for (const LinePreset& preset : LinePresets()) {
        val item = val::object();
        item.set("cle", std::string(preset.key));
        item.set("titre", std::string(preset.title));
        // The placeholders of Z0 and of the loss: the preset's own values.
        item.set("z0", present::ShortNumber(preset.impedance));
        item.set("pertes", present::ShortNumber(preset.loss.TotalDb(kCustomLossMhz)));
        lines.call<void>("push", item);
    }
    choices.set("lignes", lines);
    // Each network's preset, written out in its fields when it is chosen.
    val presets = val::object();
    for (const auto& [key, kind] : {std::pair{"t", TunerKind::T}, std::pair{"l", TunerKind::L}}) {
        val texts = val::array();
        for (const std::string& text : present::NetworkPresetTexts(kind)) {
            texts.call<void>("push", text);
        }
        presets.set(key, texts);
    }
    choices.set("reseaux", presets);
    // The ratings' presets, written out in their three fields when one is chosen.
    val ratings = val::array();
    for (const present::RatingsChoice& choice : present::RatingsChoices()) {
        val item = val::object();
        item.set("cle", std::string(choice.key));
        item.set("titre", std::string(choice.title));
        val texts = val::array();
        for (const std::string& text : choice.texts) {
            texts.call<void>("push", text);
        }
        item.set("textes", texts);
        ratings.call<void>("push", item);
    }
    choices.set("tenues", ratings);
    return choices;
}

// --- The decks ------------------------------------------------------------------------

void ReadChoices(const val& chosen) {
    if (const auto ground = GroundPresetOfKey(Text(chosen, "sol"))) {
        own.antenna.ground = *ground;
    }
    if (const auto kind = LineKindOfKey(Text(chosen, "ligne"))) {
        own.line.kind = *kind;
    }
    const present::BalunChoice& balun =
        present::BalunChoices()[present::BalunChoiceIndex(Text(chosen, "balun"))];
    own.balun = balun.ratio;
    own.balunCore = balun.core;
}

// The tuner's kind, "t", "l" or "rx" (the box, also when none is named); another kind starts
// from its preset's parts, as the desktop's selector does.
TunerKind TunerKindOf(const val& chosen) {
    const std::string key = Text(chosen, "coupleur");
    return key == "t" ? TunerKind::T : key == "l" ? TunerKind::L : TunerKind::Box;
}

val ReadNetwork(const val& chosen) {
    const TunerKind kind = TunerKindOf(chosen);
    if (kind != own.network.kind) {
        own.network = {};
        own.network.kind = kind;
    }
    val hints = val::array();
    if (!own.network.IsNetwork()) {
        return hints;
    }
    present::NetworkTexts texts;
    const val typed = chosen["reseau"];
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const val text = typed.isUndefined() || typed.isNull() ? val::undefined() : typed[i];
        texts[i] = text.isString() ? text.as<std::string>() : std::string();
    }
    for (const std::string& hint : present::ReadNetworkTexts(texts, own.network)) {
        hints.call<void>("push", hint);
    }
    return hints;
}

present::ImpedanceTexts TextsOf(const val& texts) {
    present::ImpedanceTexts read;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const val text = texts[i];
        read[i] = text.isString() ? text.as<std::string>() : std::string();
    }
    return read;
}

// One deck per engine run of each evaluated frequency, the wire cut for that frequency
// alone, as the native solver makes them: the same decks give the same feed point.
val DecksOf(const FullModelRequest& request) {
    const Doublet doublet = DoubletOf(request);
    val decks = val::array();
    for (const EvaluatedFrequency& frequency : askedFrequencies) {
        const double khz = frequency.khz;
        for (const int segments : ConvergenceCounts(doublet, khz)) {
            val deck = val::object();
            deck.set("khz", khz);
            deck.set("segments", segments);
            deck.set("sujet", present::FrequencyTitle(frequency));
            deck.set("carte", NecDeck(doublet, segments, std::span(&khz, 1)));
            decks.call<void>("push", deck);
        }
    }
    return decks;
}

// The file the page read, { id, nom, octets }: its bytes as they are, never sent anywhere.
void ReadMeasurementFile(const val& file) {
    if (file.isUndefined() || file.isNull()) {
        measurement = {};
        measurement.loaded.error = "Choisissez le fichier de mesure de l'analyseur (.s1p ou .s2p).";
        return;
    }
    const double id = file["id"].isNumber() ? file["id"].as<double>() : -2.0;
    if (id == measurement.id) {
        return;
    }
    const val bytes = file["octets"];
    const auto size = bytes.isUndefined() ? 0u : bytes["length"].as<unsigned>();
    std::string text(size, '\0');
    if (size > 0) {
        val(emscripten::typed_memory_view(text.size(),
                                          reinterpret_cast<unsigned char*>(text.data())))
            .call<void>("set", bytes);
    }
    measurement.id = id;
    measurement.name = Text(file, "nom");
    measurement.loaded = present::MeasurementOfText(measurement.name, text);
}

// The source and, for a measurement, its file and fields: the fields' hints, and the
// measurement ready, or the message of why not.
val ReadSource(const val& chosen, val& result) {
    measuredSource.reset();
    val hints = val::array();
    if (Text(chosen, "source") != "mesure") {
        return hints;
    }
    static MeasuredSource read;
    present::MeasuredTexts texts;
    const val typed = chosen["mesureTextes"];
    if (!typed.isUndefined() && !typed.isNull()) {
        texts.through = typed[0].isString() ? typed[0].as<std::string>() : std::string();
        texts.reflectionUncertainty = typed[1].isString() ? typed[1].as<std::string>() : "";
        texts.lineImpedanceUncertainty = typed[2].isString() ? typed[2].as<std::string>() : "";
    }
    for (const std::string& hint : present::ReadMeasuredTexts(texts, read)) {
        hints.call<void>("push", hint);
    }
    ReadMeasurementFile(chosen["mesure"]);
    if (measurement.loaded.measurement) {
        read.measurement = *measurement.loaded.measurement;
        measuredSource = read;
        result.set("etatMesure",
                   "Mesure lue : " + present::MeasurementSummary(read.measurement) + ".");
    } else {
        result.set("etatMesure", measurement.loaded.error);
    }
    return hints;
}

// A measurement runs no engine: no deck, only its checks.
val MeasuredDemand(const FullModelRequest& request, val& result) {
    result.set("cartes", val::array());
    if (!measuredSource) {
        result.set("erreur", measurement.loaded.error);
        return result;
    }
    try {
        CheckMeasuredModel(request, *measuredSource);
        asked = request;
        askedFrequencies = EvaluatedFrequencies(asked->columns);
        result.set("erreur", val::null());
    } catch (const std::bad_alloc&) {
        result.set("erreur", std::string(kOutOfMemory));
    } catch (const std::exception& error) {
        asked.reset();
        result.set("erreur", present::ImpedanceErrorText(error));
    }
    return result;
}

val Demande(const val& inputs, const val& options, const val& texts, const val& chosen) {
    ReadChoices(chosen);
    const present::ImpedanceHints hints = present::ReadImpedanceTexts(TextsOf(texts), own);
    val result = val::object();
    val hintList = val::array();
    for (const std::string& hint : hints) {
        hintList.call<void>("push", hint);
    }
    result.set("indices", hintList);
    result.set("indicesReseau", ReadNetwork(chosen));
    result.set("indicesMesure", ReadSource(chosen, result));
    asked.reset();
    feedPoints.clear();
    shown = present::ImpedanceFailure({});
    const present::ImpedanceRequestOrError made =
        present::ImpedanceRequest(MainInputsFromPage(inputs), CourbesOptionsFromPage(options), own);
    if (!made.request) {
        result.set("erreur", made.error);
        return result;
    }
    if (Text(chosen, "source") == "mesure") {
        return MeasuredDemand(*made.request, result);
    }
    try {
        CheckFullModel(*made.request);
        present::CheckEngineSize(*made.request);
        asked = made.request;
        askedFrequencies = EvaluatedFrequencies(asked->columns);
        result.set("cartes", DecksOf(*asked));
        result.set("erreur", val::null());
    } catch (const std::bad_alloc&) {
        result.set("erreur", std::string(kOutOfMemory));
    } catch (const std::exception& error) {
        asked.reset();
        result.set("erreur", present::ImpedanceErrorText(error));
    }
    return result;
}

// --- Reading the engine's runs ----------------------------------------------------------

// The last line that says something, for a failure's message.
std::string LastWords(const std::string& text) {
    std::size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos) {
        return {};
    }
    const std::size_t start = text.find_last_of('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

EngineRun EngineRunOf(const val& run, const EvaluatedFrequency& frequency, int segments) {
    const int status = run["statut"].as<int>();
    const std::string output = Text(run, "sortie");
    const std::string subject = present::FrequencyTitle(frequency);
    if (status != 0) {
        std::string reason = LastWords(Text(run, "erreurs"));
        if (reason.empty()) {
            reason = LastWords(output);
        }
        throw NecFailure(EngineFailure(subject, status, reason));
    }
    const double khz = frequency.khz;
    return {segments, ReadFeedImpedances(output, std::span(&khz, 1)).front()};
}

val Polylines(const std::vector<present::Polyline>& traces) {
    val list = val::array();
    for (const present::Polyline& trace : traces) {
        std::vector<double> xy;
        xy.reserve(2 * trace.size());
        for (const present::PlanePoint& point : trace) {
            xy.push_back(point.x);
            xy.push_back(point.y);
        }
        list.call<void>("push", Doubles(xy));
    }
    return list;
}

val Curves(const std::vector<std::vector<present::SeriesPoint>>& curves) {
    val list = val::array();
    for (const std::vector<present::SeriesPoint>& curve : curves) {
        std::vector<double> lengths;
        std::vector<double> values;
        for (const present::SeriesPoint& point : curve) {
            lengths.push_back(point.length);
            values.push_back(point.factor);
        }
        val item = val::object();
        item.set("longueurs", Doubles(lengths));
        item.set("valeurs", Doubles(values));
        list.call<void>("push", item);
    }
    return list;
}

val RowsOf(const std::vector<present::RangeRow>& rows) {
    val list = val::array();
    for (const present::RangeRow& row : rows) {
        val item = val::object();
        item.set("debut", row.start);
        item.set("fin", row.end);
        item.set("centre", row.centre);
        item.set("tolerance", row.tolerance);
        item.set("plusJuste", row.weakestBand);
        item.set("marge", row.weakestFactor);
        item.set("conseillee", row.recommended);
        list.call<void>("push", item);
    }
    return list;
}

val Limits(const TunerLimits& limits) {
    val tuner = val::object();
    tuner.set("rMin", limits.rMin);
    tuner.set("rMax", limits.rMax);
    tuner.set("xMax", limits.xMax);
    tuner.set("rosMax", limits.swrMax ? val(*limits.swrMax) : val::null());
    return tuner;
}

val ShadeOf(const FullModelAnalysis& analysis, const std::vector<MatchRun>& runs, double step) {
    std::vector<double> shade;
    for (const present::SeriesPoint& point : present::RunShade(analysis.lengths, runs, 1.0, step)) {
        shade.push_back(point.length);
    }
    return Doubles(shade);
}

val Shown(const present::ImpedanceResult& result, double smithCells) {
    const FullModelAnalysis& analysis = *result.analysis;
    const present::ImpedanceDrawing& drawing = *result.drawing;
    val view = val::object();
    view.set("erreur", val::null());
    val titles = val::array();
    for (const std::string& title : result.titles) {
        titles.call<void>("push", title);
    }
    view.set("titres", titles);
    val roles = val::array();
    for (const present::FrequencyRole role : result.roles) {
        roles.call<void>("push", static_cast<int>(role));
    }
    view.set("roles", roles);
    view.set("lignes", RowsOf(result.rows));
    view.set("conseil", result.recommendation);
    view.set("longueurMax", result.maxLength);
    if (analysis.recommended) {
        const double centre = analysis.lengths[analysis.ranges[*analysis.recommended].centre];
        view.set("conseillee", centre);
        view.set("conseilleeTexte", "Conseillée : " + present::FrenchDecimal(centre, 1) + " m");
    } else {
        view.set("conseillee", val::null());
    }
    std::vector<double> centres;
    for (const LineRange& range : analysis.ranges) {
        centres.push_back(analysis.lengths[range.centre]);
    }
    view.set("centres", Doubles(centres));
    view.set("modules", Curves(drawing.wholeMagnitudes));
    view.set("ros", Curves(drawing.wholeSwrs));
    view.set("moduleEtendue",
             Doubles({double(drawing.magnitudeSpan[0]), double(drawing.magnitudeSpan[1])}));
    view.set("rosEtendue", Doubles({double(drawing.swrSpan[0]), double(drawing.swrSpan[1])}));
    // From a measurement, the lengths that suit whatever its uncertainty, and those whose
    // verdict it may change, shaded lighter.
    const double step = result.maxLength / 1000.0;
    view.set("plages",
             ShadeOf(analysis, result.measured ? result.certainRuns : analysis.SampleRuns(), step));
    view.set("incertaines", ShadeOf(analysis, result.uncertainRuns, step));
    view.set("mesure", result.measured);
    std::vector<double> dots;
    for (const present::PlanePoint& point : result.measuredPoints) {
        dots.push_back(point.x);
        dots.push_back(point.y);
    }
    view.set("pointsMesures", Doubles(dots));
    view.set("smith", Polylines(drawing.smithTraces));
    const TunerLimits& limits = analysis.limits;
    view.set("coupleur", Limits(limits));
    view.set("reseau", analysis.network.IsNetwork());
    if (analysis.network.IsNetwork()) {
        // A network's region hangs on the frequency: the page asks for each (completRegion).
        view.set("regionCote", 0.0);
        view.set("region", Doubles({}));
    } else {
        const auto cells = static_cast<std::size_t>(std::clamp(smithCells, 20.0, 400.0));
        view.set("regionCote", static_cast<double>(cells));
        view.set("region", Doubles(present::SmithRegionCells(
                               {limits.rMin, limits.rMax, limits.xMax, limits.swrMax}, cells)));
    }
    val antenna = val::array();
    for (const FeedPoint& point : analysis.feedPoints) {
        val z = val::object();
        z.set("r", point.impedance.real());
        z.set("x", point.impedance.imag());
        z.set("segments", point.segments);
        antenna.call<void>("push", z);
    }
    view.set("antenne", antenna);
    return view;
}

present::ImpedanceResolution ResolutionOf(double buckets, double smithPixels) {
    present::ImpedanceResolution resolution;
    resolution.buckets = static_cast<std::size_t>(std::clamp(buckets, 50.0, 4000.0));
    resolution.smithPixels = static_cast<std::size_t>(std::clamp(smithPixels, 100.0, 2000.0));
    return resolution;
}

val MeasuredAnalysis(double buckets, double smithPixels) {
    feedPoints.clear();
    try {
        shown = present::ComputeMeasuredImpedance(*asked, *measuredSource,
                                                  ResolutionOf(buckets, smithPixels));
    } catch (const std::bad_alloc&) {
        shown = present::ImpedanceFailure(kOutOfMemory);
    }
    if (!shown.analysis) {
        return Failure(shown.error);
    }
    return Shown(shown, std::min(smithPixels / 2.0, 200.0));
}

// The runs in the order of the decks: { statut, sortie, erreurs } each.
val Analyse(const val& runs, double buckets, double smithPixels) {
    if (!asked) {
        return Failure("Aucune demande en cours.");
    }
    if (measuredSource) {
        return MeasuredAnalysis(buckets, smithPixels);
    }
    try {
        const Doublet doublet = DoubletOf(*asked);
        feedPoints.clear();
        unsigned next = 0;
        for (const EvaluatedFrequency& frequency : askedFrequencies) {
            std::vector<EngineRun> engineRuns;
            for (const int segments : ConvergenceCounts(doublet, frequency.khz)) {
                engineRuns.push_back(EngineRunOf(runs[next++], frequency, segments));
            }
            feedPoints.push_back(ConvergedFeedPoint(engineRuns));
        }
    } catch (const std::bad_alloc&) {
        return Failure(kOutOfMemory);
    } catch (const std::exception& error) {
        feedPoints.clear();
        return Failure(present::ImpedanceErrorText(error));
    }
    present::ImpedanceResolution resolution;
    resolution.buckets = static_cast<std::size_t>(std::clamp(buckets, 50.0, 4000.0));
    resolution.smithPixels = static_cast<std::size_t>(std::clamp(smithPixels, 100.0, 2000.0));
    try {
        shown = present::ComputeImpedance(*asked, feedPoints, resolution);
    } catch (const std::bad_alloc&) {
        shown = present::ImpedanceFailure(kOutOfMemory);
    }
    if (!shown.analysis) {
        return Failure(shown.error);
    }
    return Shown(shown, std::min(smithPixels / 2.0, 200.0));
}

// --- What is read from the result -------------------------------------------------------

val Lecture(double length) {
    if (!shown.analysis) {
        return val::null();
    }
    const std::size_t sample = present::NearestImpedanceSample(*shown.analysis, length);
    val reading = val::object();
    reading.set("longueur", shown.analysis->lengths[sample]);
    reading.set("longueurTexte", present::FrenchDecimal(shown.analysis->lengths[sample], 1));
    val rows = val::array();
    for (const present::PointRow& row : present::PointRows(*shown.analysis, sample)) {
        val item = val::object();
        item.set("frequence", row.frequency);
        item.set("impedance", row.impedance);
        item.set("ros", row.swr);
        item.set("pertes", row.loss);
        item.set("pertesBalun", row.balunLoss);
        item.set("pertesReseau", row.tunerLoss);
        item.set("pertesTotales", row.totalLoss);
        item.set("reglage", row.setting);
        item.set("accordable", row.verdict);
        item.set("cretes", row.stress);
        item.set("x", row.smith.x);
        item.set("y", row.smith.y);
        rows.call<void>("push", item);
    }
    reading.set("lignes", rows);
    return reading;
}

// A line cut beyond the chart is judged on an analysis at the tuner that reaches past it,
// from the same feed points: the antenna does not hang on the line.
val Verifier(double length) {
    if (!shown.analysis || !asked) {
        return val::null();
    }
    val check = val::object();
    const FullModelAnalysis& analysis = *shown.analysis;
    if (length <= analysis.lengths[analysis.sampleCount - 1] + 0.05) {
        const std::size_t sample = present::NearestImpedanceSample(analysis, length);
        check.set("longueur", analysis.lengths[sample]);
        check.set("texte", present::ImpedanceCheckText(analysis, sample));
        return check;
    }
    check.set("longueur", val::null());
    if (length > kMaxAdmittedLineLength) {
        check.set("texte", "Au-delà de " + present::FrenchDecimal(kMaxAdmittedLineLength, 0) +
                               " m, une ligne n'est pas jugée.");
        return check;
    }
    try {
        FullModelRequest wider = *asked;
        wider.inputs.maxLineLength =
            std::min(std::ceil(length + std::max(length / 2.0, 10.0)), kMaxAdmittedLineLength);
        const FullModelAnalysis far = measuredSource
                                          ? AnalyseMeasuredModel(wider, *measuredSource).model
                                          : AnalyseAtTuner(wider, feedPoints);
        const std::size_t sample = present::NearestImpedanceSample(far, length);
        check.set("texte", present::ImpedanceCheckText(far, sample));
    } catch (const std::bad_alloc&) {
        check.set("texte", std::string(kOutOfMemory));
    } catch (const std::exception& error) {
        check.set("texte", present::ImpedanceErrorText(error));
    }
    return check;
}

// What the network can match at one evaluated frequency, within its parts and the limits, as
// the desktop shades it; null for the box, whose region comes with the result.
val Region(double frequency) {
    if (!shown.analysis || !shown.analysis->network.IsNetwork() ||
        !(frequency >= 0.0 && frequency < double(shown.analysis->frequencies.size()))) {
        return val::null();
    }
    const FullModelAnalysis& analysis = *shown.analysis;
    const std::size_t cells = present::NetworkRegionSize(analysis.network);
    val region = val::object();
    region.set("cote", static_cast<double>(cells));
    region.set("titre",
               "Ce que le réseau accorde à " + shown.titles[static_cast<std::size_t>(frequency)]);
    try {
        region.set("cellules",
                   Doubles(present::NetworkRegionCells(
                       analysis.network,
                       analysis.frequencies[static_cast<std::size_t>(frequency)].khz / 1000.0,
                       analysis.limits, cells)));
    } catch (const std::bad_alloc&) {
        return val::null();
    }
    return region;
}

std::string Csv() {
    if (shown.analysis && shown.measured && measuredSource && asked) {
        return MeasuredModelCsv(AnalyseMeasuredModel(*asked, *measuredSource));
    }
    return shown.analysis ? FullModelCsv(*shown.analysis) : std::string();
}

std::string Json(const val& options) {
    if (!shown.analysis || !shown.request) {
        return {};
    }
    const present::CourbesOptions courbes = CourbesOptionsFromPage(options);
    if (shown.measured && measuredSource && asked) {
        return MeasuredModelJson(*asked, *measuredSource, measurement.name,
                                 AnalyseMeasuredModel(*asked, *measuredSource),
                                 courbes.wholeBand ? std::optional(courbes.plan) : std::nullopt);
    }
    return FullModelJson(*shown.request, *shown.analysis,
                         courbes.wholeBand ? std::optional(courbes.plan) : std::nullopt);
}

}  // namespace

const present::ImpedanceOptions& ImpedanceOptionsFromPage(const val& texts, const val& chosen) {
    ReadChoices(chosen);
    present::ReadImpedanceTexts(TextsOf(texts), own);
    ReadNetwork(chosen);
    return own;
}

}  // namespace levy::web

EMSCRIPTEN_BINDINGS(levyline_complet) {
    using namespace levy::web;
    emscripten::function("completChoix", &Choix);
    emscripten::function("completDemande", &Demande);
    emscripten::function("completAnalyse", &Analyse);
    emscripten::function("completLecture", &Lecture);
    emscripten::function("completVerifier", &Verifier);
    emscripten::function("completRegion", &Region);
    emscripten::function("completCsv", &Csv);
    emscripten::function("completJson", &Json);
}
