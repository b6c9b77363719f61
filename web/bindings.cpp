// SPDX-License-Identifier: GPL-3.0-or-later
// The page's view of the core: the press of "Calculer" as the window makes it, what the
// Courbes window computes and writes (its model, without a display), and the command line's
// outputs, each called with plain JavaScript objects. No exception leaves: every failure
// comes back as the French message the desktop shows.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "analysis/band_plan.h"
#include "analysis/option_values.h"
#include "calc/bands.h"
#include "calc/calculation_error.h"
#include "calc/report_text.h"
#include "fast/calculate.h"
#include "formats/analysis_csv.h"
#include "present/calculer.h"
#include "present/map_model.h"
#include "present/model.h"
#include "present/request.h"
#include "present/request_output.h"
#include "problems/problem.h"
#include "text/number_text.h"
#include "web/box_hint.h"
#include "web/full_model_bindings.h"

namespace levy::web {
namespace {

using emscripten::val;

constexpr const char* kOutOfMemory = "Mémoire insuffisante pour ce calcul.";
constexpr const char* kNoBandChosen = "Aucune bande choisie : cochez au moins une bande.";

// A missing field, or one that is not a string, reads as empty text; a number given here is not
// converted.
std::string Text(const val& object, const char* key) {
    const val field = object[key];
    return field.isString() ? field.as<std::string>() : std::string();
}

// Undefined and null are tested before the conversion, so a key the page leaves out counts as
// false.
bool Flag(const val& object, const char* key) {
    const val field = object[key];
    return !field.isUndefined() && !field.isNull() && field.as<bool>();
}

// Only a JavaScript number is taken: the string "3" gives 0, as a missing field does. NaN is of
// number type too and goes through as it is.
double Number(const val& object, const char* key) {
    const val field = object[key];
    return field.isNumber() ? field.as<double>() : 0.0;
}

// Anything with a length and indexed elements will do, a plain array or a Float64Array. An absent
// list gives an empty vector, the same as an empty one.
std::vector<double> Numbers(const val& array) {
    std::vector<double> numbers;
    if (array.isUndefined() || array.isNull()) {
        return numbers;
    }
    const auto length = array["length"].as<unsigned>();
    for (unsigned i = 0; i < length; ++i) {
        numbers.push_back(array[i].as<double>());
    }
    return numbers;
}

// Band indices into the list, 0 for 1840 kHz to 12 for 29200 kHz.
std::bitset<kBandCount> Bands(const val& object) {
    std::bitset<kBandCount> bands;
    for (const double index : Numbers(object["bandes"])) {
        // The range is tested on the double, before the cast, because converting a negative or too
        // large value to an unsigned type is not defined. NaN fails the test and is dropped. A
        // fraction is cut, 3.7 setting band 3, and a repeated index sets the same bit again.
        if (index >= 0 && index < static_cast<double>(kBandCount)) {
            bands.set(static_cast<std::size_t>(index));
        }
    }
    return bands;
}

double Threshold(const val& object) {
    return Flag(object, "moyenne") ? kMediumImpedanceThreshold : kLowImpedanceThreshold;
}

BandPlan Plan(const val& object) {
    // An unknown or missing key falls back to the French plan without a message.
    return PlanOfKey(Text(object, "plan")).value_or(BandPlan::France);
}

val Strings(const std::vector<std::string>& texts) {
    val array = val::array();
    for (const std::string& text : texts) {
        array.call<void>("push", text);
    }
    return array;
}

val Doubles(const std::vector<double>& values) {
    val array = val::global("Float64Array").new_(values.size());
    // The memory view is only a window on the module's own heap, valid while `values` lives and
    // the heap does not move. `set` copies it at once into an array owned by JavaScript, created
    // beforehand so that no allocation comes between the view and the copy.
    array.call<void>("set", val(emscripten::typed_memory_view(values.size(), values.data())));
    return array;
}

// Null stands for no value, which keeps it apart from a true 0.
val OptionalNumber(const std::optional<double>& value) {
    return value ? val(*value) : val::null();
}

// --- The main window ---------------------------------------------------------------

// The four boxes as they read after the press (commas turned into points), and the report
// box as the window fills it, a fault's message on a line of its own after what was found.
val Calculer(const val& inputs) {
    // The texts are read before the try block because the handler below needs them to give the
    // boxes back as typed.
    const present::BoxTexts texts{Text(inputs, "coefFil"), Text(inputs, "bras"),
                                  Text(inputs, "coefLigne"), Text(inputs, "max")};
    val result = val::object();
    // The key is set from the start, so the page finds null and not undefined when nothing fails.
    result.set("erreur", val::null());
    present::CalculerResult press;
    try {
        press = present::PressCalculer(texts, Threshold(inputs), Bands(inputs));
        // A fault does not replace the report: both are returned, the message under "erreur" and
        // what was written before it under "rapport".
        if (press.fault) {
            result.set("erreur", std::string(FaultMessage(*press.fault)));
        }
    } catch (const std::bad_alloc&) {
        // The assignment above did not take place, so the whole result is rebuilt in the order of
        // its members: the message as the report, the four texts unchanged, and no fault.
        press = {kOutOfMemory,          {texts.wireVelocityFactor},
                 {texts.armLength},     {texts.lineVelocityFactor},
                 {texts.maxLineLength}, std::nullopt};
        result.set("erreur", std::string(kOutOfMemory));
    }
    result.set("rapport", WithLfLineEnds(press.report));
    val boxes = val::object();
    boxes.set("coefFil", press.wireVelocityFactor.text);
    boxes.set("bras", press.armLength.text);
    boxes.set("coefLigne", press.lineVelocityFactor.text);
    boxes.set("max", press.maxLineLength.text);
    result.set("textes", boxes);
    return result;
}

// --- The command line's outputs ------------------------------------------------------

cli::CliRequest CliRequestOf(const val& request) {
    cli::CliRequest cli;
    cli.armLength = Text(request, "bras");
    cli.wireVelocityFactor = Text(request, "coefFil");
    cli.lineVelocityFactor = Text(request, "coefLigne");
    cli.maxLineLength = Text(request, "max");
    cli.threshold = Threshold(request);
    cli.bands = Bands(request);
    cli.crlf = Flag(request, "crlf");
    const std::string format = Text(request, "format");
    // Any text other than "csv" or "json", an empty one included, selects the report.
    cli.format = format == "csv"    ? cli::OutputFormat::Csv
                 : format == "json" ? cli::OutputFormat::Json
                                    : cli::OutputFormat::Report;
    cli.extraFrequencies = Numbers(request["frequences"]);
    cli.wholeBand = Flag(request, "bandeEntiere");
    cli.plan = Plan(request);
    cli.wireFactorUncertainty = Number(request, "ecartFil");
    cli.lineFactorUncertainty = Number(request, "ecartLigne");
    const val sweep = request["carteBras"];
    // Without "carteBras" the sweep stays unset, which differs from a sweep of zeros. Inside a
    // sweep that is given, a missing bound reads as 0, and fractions of a centimetre are cut:
    // 250.9 becomes 250.
    if (!sweep.isUndefined() && !sweep.isNull()) {
        cli.armSweep = ArmSweep{static_cast<long long>(Number(sweep, "deCm")),
                                static_cast<long long>(Number(sweep, "aCm")),
                                static_cast<long long>(Number(sweep, "pasCm"))};
    }
    return cli;
}

// What levyline-cli writes for the same request: its standard output, or the message of a
// calculation that fails (status 1) or of a choice it refuses (status 2).
val Sortie(const val& request) {
    val result = val::object();
    // These are the values of a success with empty output. Each handler below changes only the
    // message and the status, so "sortie" stays empty whenever RequestOutput throws.
    result.set("sortie", std::string());
    result.set("erreur", val::null());
    result.set("statut", 0);
    try {
        result.set("sortie", cli::RequestOutput(CliRequestOf(request)));
    } catch (const CalculationError& error) {
        result.set("erreur", std::string(error.what()));
        // Running out of memory shares this status: it is a calculation that failed, whereas
        // status 2 says that the request itself was refused.
        result.set("statut", 1);
    } catch (const ChoiceError& error) {
        result.set("erreur", ProblemClause(error.problem()));
        result.set("statut", 2);
    } catch (const std::bad_alloc&) {
        result.set("erreur", std::string(kOutOfMemory));
        result.set("statut", 1);
    }
    return result;
}

val LireNombreStrict(const std::string& text) {
    return OptionalNumber(ReadStrictNumber(text));
}

// --- The Courbes window's options ----------------------------------------------------

val LireEcart(const std::string& text) {
    val result = val::object();
    const std::string hint = present::UncertaintyHint(text);
    result.set("indice", hint);
    // The value is given only when there is no hint, so the page cannot use a number that the hint
    // objects to. A null value beside an empty hint means that no number was read.
    result.set("valeur",
               hint.empty() ? OptionalNumber(present::ReadOptionNumber(text)) : val::null());
    return result;
}

val LireFrequences(const std::string& text) {
    const present::FrequencyList list = present::ReadFrequencyList(text);
    val result = val::object();
    result.set("indice", list.hint);
    // Null marks a list that was refused. An accepted list with nothing in it comes back as an
    // array of length 0.
    result.set("khz", list.hint.empty() ? Doubles(list.khz) : val::null());
    return result;
}

val LireBras(const std::string& from, const std::string& to, const std::string& step) {
    const present::ArmSweepReading reading = present::ReadArmSweep(from, to, step);
    val result = val::object();
    result.set("indiceDe", reading.fromHint);
    result.set("indiceA", reading.toHint);
    result.set("indicePas", reading.stepHint);
    // The three hints are returned whether or not there is a sweep, one for each field. The
    // sweep's keys are those that Carte and CliRequestOf read, so the page can hand the object
    // back unchanged.
    if (reading.sweep) {
        val sweep = val::object();
        // Centimetres leave as doubles, hence as ordinary JavaScript numbers, not as 64-bit
        // integers.
        sweep.set("deCm", static_cast<double>(reading.sweep->firstCm));
        sweep.set("aCm", static_cast<double>(reading.sweep->lastCm));
        sweep.set("pasCm", static_cast<double>(reading.sweep->stepCm));
        result.set("bras", sweep);
    } else {
        result.set("bras", val::null());
    }
    return result;
}

// The four texts are passed on unread, in the same order as Calculer gives them, so that the model
// does its own reading of what was typed.
present::MainInputs MainInputsOf(const val& inputs) {
    present::MainInputs main;
    main.texts = {Text(inputs, "coefFil"), Text(inputs, "bras"), Text(inputs, "coefLigne"),
                  Text(inputs, "max")};
    main.bands = Bands(inputs);
    main.threshold = Threshold(inputs);
    return main;
}

// Options already read from their fields: numbers, as the window keeps them.
present::CourbesOptions OptionsOf(const val& options) {
    present::CourbesOptions courbes;
    courbes.wholeBand = Flag(options, "bandeEntiere");
    courbes.plan = Plan(options);
    // A missing deviation counts as 0, through Number.
    courbes.uncertainty = {Number(options, "ecartFil"), Number(options, "ecartLigne")};
    courbes.extraKhz = Numbers(options["frequences"]);
    return courbes;
}

// --- The chart and its table -----------------------------------------------------------

// The last analysis shown, for the pointer's readout, a click and the views of a zoom.
std::shared_ptr<const Analysis> shownAnalysis;
// Kept with the analysis so that Verifier judges a length by the threshold the chart was computed
// with, even if the page's choice has changed since.
double shownThreshold = kLowImpedanceThreshold;

val RangeRowsOf(const std::vector<present::RangeRow>& rows) {
    val array = val::array();
    for (const present::RangeRow& row : rows) {
        val item = val::object();
        item.set("debut", row.start);
        item.set("fin", row.end);
        item.set("centre", row.centre);
        item.set("tolerance", row.tolerance);
        item.set("bandeFaible", row.weakestBand);
        item.set("coefficient", row.weakestFactor);
        item.set("conseillee", row.recommended);
        array.call<void>("push", item);
    }
    return array;
}

// Titles follow the order of the analysis's columns, as the curves of Series do, so one index
// serves for both.
val ColumnTitles(const Analysis& analysis) {
    std::vector<std::string> titles;
    for (const Column& column : analysis.columns) {
        titles.push_back(present::ColumnTitle(column));
    }
    return Strings(titles);
}

val Courbes(const val& inputs, const val& options) {
    present::CourbesResult result;
    try {
        result = present::ComputeCourbes(MainInputsOf(inputs), OptionsOf(options));
    } catch (const std::bad_alloc&) {
        // The failed call assigned nothing, so `result` still has its default values and gains
        // only the message.
        result.error = kOutOfMemory;
    }
    // The shared state is replaced before the result is tested. A failed calculation therefore
    // clears the previous chart: Lecture and Verifier then return null, Series an object without
    // curves, and CourbesCsv an empty text.
    shownAnalysis = result.analysis;
    shownThreshold = result.threshold;
    val shown = val::object();
    // On failure this is the only key of the object, so the page must look at it before reading
    // the others.
    shown.set("erreur", result.analysis ? val::null() : val(result.error));
    if (!result.analysis) {
        return shown;
    }
    const Analysis& analysis = *result.analysis;
    shown.set("seuil", result.threshold);
    shown.set("seuilTexte", "Seuil " + present::FrenchDecimal(result.threshold, 2));
    shown.set("longueurMax", result.maxLength);
    shown.set("colonnes", ColumnTitles(analysis));
    shown.set("lignes", RangeRowsOf(result.rows));
    // Without a column every length suits, and a "recommended" length would mean nothing.
    const bool noBand = analysis.columns.empty();
    shown.set("conseil", noBand ? std::string(kNoBandChosen) : result.recommendation);
    shown.set("aucuneBande", noBand);
    std::vector<double> centres;
    // A range holds the index of its central sample, turned into metres here. One centre is pushed
    // for each range, in the ranges' order.
    for (const LineRange& range : analysis.ranges) {
        centres.push_back(analysis.lengths[range.centre]);
    }
    shown.set("centres", Doubles(centres));
    // `recommended` is an index into the ranges and so into `centres`: for 2, the length is that
    // of the sample at ranges[2].centre. When there is none, or no band, "conseillee" is null and
    // "conseilleeTexte" is not set at all.
    if (analysis.recommended && !noBand) {
        const double centre = centres[*analysis.recommended];
        shown.set("conseillee", centre);
        shown.set("conseilleeTexte", "Conseillée : " + present::FrenchDecimal(centre, 1) + " m");
    } else {
        shown.set("conseillee", val::null());
    }
    return shown;
}

// The curves between two lengths for that many pixels: for each column, the samples its
// reduction keeps, which draw the same picture as every sample at that width.
val Series(double fromLength, double toLength, double pixels) {
    val series = val::object();
    if (!shownAnalysis) {
        return series;
    }
    const Analysis& analysis = *shownAnalysis;
    // The width is bounded before the cast, which keeps the number of buckets above 0 and the work
    // limited: 20 pixels count as 50, 1200.7 as 1200, and 10000 as 4000.
    const auto buckets = static_cast<std::size_t>(std::clamp(pixels, 50.0, 4000.0));
    val columns = val::array();
    // An entry is pushed for each column even if its curve has no point, so positions match the
    // titles sent by Courbes.
    for (std::size_t column = 0; column < analysis.columns.size(); ++column) {
        std::vector<double> lengths;
        std::vector<double> factors;
        for (const present::SeriesPoint& point :
             present::ReduceSeries(analysis, column, fromLength, toLength, buckets)) {
            lengths.push_back(point.length);
            factors.push_back(point.factor);
        }
        val curve = val::object();
        curve.set("longueurs", Doubles(lengths));
        curve.set("coefficients", Doubles(factors));
        columns.call<void>("push", curve);
    }
    series.set("colonnes", columns);
    // The shade of the ranges where every band suits, widened to a pixel at least.
    const double metresPerPixel = (toLength - fromLength) / static_cast<double>(buckets);
    std::vector<double> shade;
    for (const present::SeriesPoint& step : present::RangeShade(analysis, 1.0, metresPerPixel)) {
        // Only the positions are sent; the steps' factors are dropped.
        shade.push_back(step.length);
    }
    series.set("plages", Doubles(shade));
    return series;
}

val Lecture(double length) {
    if (!shownAnalysis) {
        return val::null();
    }
    // The pointer is brought to the nearest sample, and the length returned is that sample's, so
    // that the figure and the text speak of the same point.
    const std::size_t sample = present::NearestSample(*shownAnalysis, length);
    val reading = val::object();
    reading.set("longueur", shownAnalysis->lengths[sample]);
    reading.set("texte", present::ReadoutText(*shownAnalysis, sample));
    return reading;
}

// The analysis and threshold are parameters, not the shared ones, because CheckBeyondChart calls
// this on an analysis that is never shown.
val CheckAt(const Analysis& analysis, double length, double threshold) {
    const std::size_t sample = present::NearestSample(analysis, length);
    val check = val::object();
    check.set("longueur", analysis.lengths[sample]);
    check.set("texte", present::CheckLineText(analysis, sample, threshold));
    return check;
}

// Same keys as CheckAt, with a null length, so the page reads a refusal and a verdict alike.
val CheckMessage(const std::string& text) {
    val check = val::object();
    check.set("longueur", val::null());
    check.set("texte", text);
    return check;
}

// A line cut beyond the chart is judged on an analysis of its own that reaches past it, so
// that the advice is for the length typed and never for the chart's last sample.
val CheckBeyondChart(const val& inputs, const val& options, double length) {
    // A length exactly at the limit is still judged; only beyond it is the answer a plain message.
    if (length > kMaxAdmittedLineLength) {
        return CheckMessage("Au-delà de " + present::FrenchDecimal(kMaxAdmittedLineLength, 0) +
                            " m, une ligne n'est pas jugée.");
    }
    present::MainInputs main = MainInputsOf(inputs);
    // The analysis goes past the length by half of it or by 10 m, whichever is more, up to the
    // admitted maximum: 12 m is judged on 22 m, and 60 m on 90 m.
    const double reach = std::min(length + std::max(length / 2.0, 10.0), kMaxAdmittedLineLength);
    // Only the maximum typed by the user is replaced, in the text form that the model reads; the
    // other inputs stay as the page gave them.
    main.texts.maxLineLength = NumberInText(std::ceil(reach));
    // This result stays local. The chart shown, and what Lecture or Series read from it, do not
    // change.
    present::CourbesResult wider;
    try {
        wider = present::ComputeCourbes(main, OptionsOf(options), 1);
    } catch (const std::bad_alloc&) {
        return CheckMessage(kOutOfMemory);
    }
    if (!wider.analysis) {
        return CheckMessage(wider.error);
    }
    // The threshold is the one this calculation used, from the inputs just passed, not the one
    // kept for the chart.
    return CheckAt(*wider.analysis, length, wider.threshold);
}

val Verifier(double length, const val& inputs, const val& options) {
    if (!shownAnalysis) {
        return val::null();
    }
    const Analysis& analysis = *shownAnalysis;
    const double last = analysis.lengths[analysis.sampleCount - 1];
    // The margin of 0.05 m keeps a length barely past the last sample on the chart: with a last
    // sample at 50 m, 50.04 is judged there and 50.06 on a longer analysis. When the page passes
    // no inputs there is nothing to compute from, and CheckAt takes the chart's nearest sample.
    if (length > last + 0.05 && !inputs.isUndefined()) {
        return CheckBeyondChart(inputs, options, length);
    }
    return CheckAt(analysis, length, shownThreshold);
}

std::string CourbesCsv() {
    return shownAnalysis ? AnalysisCsv(*shownAnalysis) : std::string();
}

// --- The map of arms and lines -----------------------------------------------------------

std::shared_ptr<present::MapResult> shownMap;

val Carte(const val& inputs, const val& options, const val& sweep, double columns, double rows) {
    // As in CliRequestOf, missing bounds read as 0 and fractions of a centimetre are cut.
    const ArmSweep arms{static_cast<long long>(Number(sweep, "deCm")),
                        static_cast<long long>(Number(sweep, "aCm")),
                        static_cast<long long>(Number(sweep, "pasCm"))};
    // Each call makes a new result and does not write into the one shownMap holds, which stays
    // whole until it is replaced below.
    auto result = std::make_shared<present::MapResult>();
    try {
        *result = present::ComputeMap(MainInputsOf(inputs), OptionsOf(options), arms,
                                      static_cast<std::size_t>(std::max(columns, 1.0)),
                                      static_cast<std::size_t>(std::max(rows, 1.0)));
    } catch (const std::bad_alloc&) {
        // A new object is taken so that nothing of the interrupted calculation remains: it has no
        // map, only the message.
        result = std::make_shared<present::MapResult>();
        result->error = kOutOfMemory;
    }
    // Only a result that holds a map is kept, so LectureCarte needs to test the pointer alone. A
    // failure clears the previous map, as Courbes does with its analysis.
    shownMap = result->map ? result : nullptr;
    val shown = val::object();
    shown.set("erreur", result->map ? val::null() : val(result->error));
    if (!result->map) {
        return shown;
    }
    const ArmMap& map = *result->map;
    // The grid's size is taken from the result, not from the columns and rows asked for; the page
    // must use these two numbers to read "cellules".
    shown.set("colonnes", static_cast<double>(result->gridColumns));
    shown.set("rangees", static_cast<double>(result->gridRows));
    shown.set("cellules", Doubles(result->cells));
    // Taking the first and last elements requires a map with at least one arm and one length.
    shown.set("premierBras", map.rows.front().armLength);
    shown.set("dernierBras", map.rows.back().armLength);
    shown.set("bras", static_cast<double>(map.rows.size()));
    shown.set("premiereLongueur", map.lengths.front());
    shown.set("derniereLongueur", map.lengths.back());
    shown.set("longueurs", static_cast<double>(map.lengths.size()));
    shown.set("brasPrincipal", result->mainArm);
    shown.set("brasPrincipalTexte", present::FrenchDecimal(result->mainArm, 2));
    shown.set("resume", present::MapSummaryText(*result));
    return shown;
}

val LectureCarte(double armLength, double lineLength) {
    if (!shownMap) {
        return val::null();
    }
    // Both coordinates are brought to the nearest computed arm and line length, so the text
    // describes a point of the map and not one interpolated between its samples.
    return val(present::MapReadoutText(*shownMap, present::NearestArm(*shownMap, armLength),
                                       present::NearestMapSample(*shownMap, lineLength)));
}

// --- What the page names -----------------------------------------------------------------

val TextesBandes() {
    std::vector<std::string> texts(kBandTexts.begin(), kBandTexts.end());
    return Strings(texts);
}

val TextesInitiaux() {
    val texts = val::object();
    texts.set("bras", std::string(kInitialArmLength));
    texts.set("coefFil", std::string(kInitialWireVelocityFactor));
    texts.set("coefLigne", std::string(kInitialLineVelocityFactor));
    texts.set("max", std::string(kInitialMaxLineLength));
    return texts;
}

// "160 m" beside 1840 kHz: the band of the Region's plan that holds each list item.
val NomsBandes() {
    std::vector<std::string> names;
    for (const std::string_view text : kBandTexts) {
        // A text that cannot be read is looked up as 0 kHz, and an item for which no band is found
        // gets an empty name. Either way one name is pushed per item, so the list stays in step
        // with that of TextesBandes.
        const std::optional<PlanBand> band =
            FindPlanBand(BandPlan::Iaru1, ReadStrictNumber(text).value_or(0.0));
        names.emplace_back(band ? band->name : std::string_view());
    }
    return Strings(names);
}

std::string IndiceCase(const std::string& text) {
    return BoxReadingHint(text);
}

std::string TitreCase(const std::string& text) {
    return BoxReadingTitle(text);
}

std::string Version() {
    return LEVYLINE_VERSION;
}

}  // namespace

// Gives code outside this file's unnamed namespace the same reading of the page's objects, with
// the same keys and the same defaults; CourbesOptionsFromPage does so for the options.
present::MainInputs MainInputsFromPage(const val& inputs) {
    return MainInputsOf(inputs);
}

present::CourbesOptions CourbesOptionsFromPage(const val& options) {
    return OptionsOf(options);
}

}  // namespace levy::web

// The quoted names are what the page calls, so changing one breaks its callers, while the C++
// names can change freely. Embind converts the string and number arguments itself; the objects
// arrive as `val` and are read key by key with the helpers above.
EMSCRIPTEN_BINDINGS(levyline) {
    using namespace levy::web;
    emscripten::function("calculer", &Calculer);
    emscripten::function("sortie", &Sortie);
    emscripten::function("lireNombreStrict", &LireNombreStrict);
    emscripten::function("lireEcart", &LireEcart);
    emscripten::function("lireFrequences", &LireFrequences);
    emscripten::function("lireBras", &LireBras);
    emscripten::function("courbes", &Courbes);
    emscripten::function("series", &Series);
    emscripten::function("lecture", &Lecture);
    emscripten::function("verifier", &Verifier);
    emscripten::function("courbesCsv", &CourbesCsv);
    emscripten::function("carte", &Carte);
    emscripten::function("lectureCarte", &LectureCarte);
    emscripten::function("textesBandes", &TextesBandes);
    emscripten::function("textesInitiaux", &TextesInitiaux);
    emscripten::function("nomsBandes", &NomsBandes);
    emscripten::function("indiceCase", &IndiceCase);
    emscripten::function("titreCase", &TitreCase);
    emscripten::function("version", &Version);
}
