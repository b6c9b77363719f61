// SPDX-License-Identifier: GPL-3.0-or-later
// The page's map of arms and lines by the full model: the desktop's model
// (present/full_map_model) with NEC-2 run by the page. The core makes one deck per arm
// and evaluated frequency, as the native map cuts each arm's wire; the page runs them on its
// engine workers, and the core reads them back and judges every arm at the tuner.
#include <emscripten/bind.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "antenna/antenna_error.h"
#include "antenna/doublet.h"
#include "antenna/nec_deck.h"
#include "antenna/nec_output.h"
#include "calc/calculation_error.h"
#include "calc/decimal_text.h"
#include "formats/arm_map_csv.h"
#include "fullmodel/full_model_map.h"
#include "present/engine_size.h"
#include "present/full_map_model.h"
#include "problems/problem.h"
#include "web/full_model_bindings.h"

namespace levy::web {
namespace {

using emscripten::val;

// Every answer is kept by the page for its life, whole: beyond this many runs a map would
// hold more than the page should keep, and take longer than anyone waits.
constexpr std::size_t kMostMapRuns = 2000;

// What the analysis needs again once the engine has run. Runs come back matched to decks by
// position alone, so CarteCompleteAnalyse rebuilds the same walk over arms, frequencies and
// segment counts from these fields.
struct MapAsked {
    FullModelRequest request;
    ArmSweep sweep;
    std::vector<EvaluatedFrequency> frequencies;
};

// Set only when CarteCompleteDemande succeeds, and kept after an analysis, so the same demand can
// be analysed again.
std::optional<MapAsked> mapAsked;
// The last map analysed with success, read by LectureCarteComplete and CarteCompleteCsv; null from
// a new demand until its analysis succeeds.
std::shared_ptr<present::MapResult> shownFullMap;

val Failure(const std::string& message) {
    val result = val::object();
    result.set("erreur", message);
    return result;
}

// A field that is missing or not a number reads as 0 instead of throwing.
double Number(const val& object, const char* key) {
    const val field = object[key];
    return field.isNumber() ? field.as<double>() : 0.0;
}

std::string Text(const val& object, const char* key) {
    const val field = object[key];
    return field.isString() ? field.as<std::string>() : std::string();
}

// The typed memory view only points into the module's memory, so "set" copies the values into an
// array that JavaScript owns; it stays valid once the vector is gone or the memory grows.
val Doubles(const std::vector<double>& values) {
    val array = val::global("Float64Array").new_(values.size());
    array.call<void>("set", val(emscripten::typed_memory_view(values.size(), values.data())));
    return array;
}

// The limit itself passes: 100 arms at 20 frequencies make 2000, while 101 arms make 2020 and
// throw.
void CheckRunCount(std::size_t arms, std::size_t frequencies) {
    if (arms * frequencies > kMostMapRuns) {
        throw ChoiceError({Issue::PageMapTooLarge,
                           Quantity::None,
                           {},
                           {arms, frequencies, arms * frequencies, kMostMapRuns}});
    }
}

// "le bras de 20,00 m à 7100 kHz", for the engine's failures.
std::string Subject(double arm, const EvaluatedFrequency& frequency) {
    return "le bras de " + present::FrenchDecimal(arm, 2) + " m à " +
           present::FrequencyTitle(frequency);
}

// Each arm's decks, one per frequency, the wire cut for that frequency alone.
val DecksOf(const MapAsked& asked) {
    val decks = val::array();
    for (std::size_t index = 0; index < asked.sweep.ArmCount(); ++index) {
        const double arm = asked.sweep.ArmLength(index);
        const FullModelRequest request = ArmRequest(asked.request, arm);
        // Checked for each arm, since the request changes with its length. A throw here drops the
        // whole list, so the page never receives the decks of only some arms.
        CheckFullModel(request);
        present::CheckEngineSize(request);
        const Doublet doublet = DoubletOf(request);
        for (const EvaluatedFrequency& frequency : asked.frequencies) {
            const double khz = frequency.khz;
            // The counts depend on both the doublet and the frequency, so the position of a deck
            // can't be computed from the arm and frequency alone; FeedPointsOf has to repeat these
            // loops in this order.
            for (const int segments : ConvergenceCounts(doublet, khz)) {
                val deck = val::object();
                deck.set("bras", static_cast<double>(index));
                deck.set("sujet", Subject(arm, frequency));
                deck.set("carte", NecDeck(doublet, segments, std::span(&khz, 1)));
                decks.call<void>("push", deck);
            }
        }
    }
    return decks;
}

val CarteCompleteDemande(const val& inputs, const val& options, const val& sweep, const val& texts,
                         const val& chosen) {
    // Both are cleared before anything can fail, so a refused demand leaves no earlier map to
    // analyse, read or export.
    mapAsked.reset();
    shownFullMap.reset();
    const present::ImpedanceRequestOrError made =
        present::ImpedanceRequest(MainInputsFromPage(inputs), CourbesOptionsFromPage(options),
                                  ImpedanceOptionsFromPage(texts, chosen));
    if (!made.request) {
        return Failure(made.error);
    }
    try {
        // The casts drop fractions, so 2050.7 cm becomes 2050, and a missing field gives 0.
        MapAsked asked{*made.request,
                       {static_cast<long long>(Number(sweep, "deCm")),
                        static_cast<long long>(Number(sweep, "aCm")),
                        static_cast<long long>(Number(sweep, "pasCm"))},
                       {}};
        for (const EvaluatedFrequency& frequency : EvaluatedFrequencies(asked.request.columns)) {
            asked.frequencies.push_back(frequency);
        }
        // Both size checks come before DecksOf, so a sweep that is too large is refused before any
        // deck is written.
        CheckFullMapSize(asked.request, asked.sweep);
        CheckRunCount(asked.sweep.ArmCount(), asked.frequencies.size());
        val result = val::object();
        result.set("cartes", DecksOf(asked));
        result.set("bras", static_cast<double>(asked.sweep.ArmCount()));
        result.set("erreur", val::null());
        // Kept only once every deck is made, and last, because the lines above still read asked
        // before it is moved from.
        mapAsked = std::move(asked);
        return result;
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so it must be caught first to get its own
        // message.
        return Failure(present::kNotEnoughMemory);
    } catch (const std::exception& error) {
        return Failure(present::ImpedanceErrorText(error));
    }
}

// Each deck holds a single frequency, so the output is read for that one and its front impedance
// is taken. A status other than 0 throws, which ends the whole analysis with the engine's reason.
EngineRun EngineRunOf(const val& run, const std::string& subject, double khz, int segments) {
    const int status = run["statut"].as<int>();
    if (status != 0) {
        const std::string reason = Text(run, "erreurs");
        throw NecFailure(EngineFailure(subject, status, reason));
    }
    return {segments, ReadFeedImpedances(Text(run, "sortie"), std::span(&khz, 1)).front()};
}

std::vector<std::vector<FeedPoint>> FeedPointsOf(const MapAsked& asked, const val& runs) {
    std::vector<std::vector<FeedPoint>> points(asked.sweep.ArmCount());
    // Runs on across all three loops and is never reset: with 2 arms, 3 frequencies and 2 counts
    // each, the second arm starts at run 6.
    unsigned run = 0;
    for (std::size_t index = 0; index < points.size(); ++index) {
        const double arm = asked.sweep.ArmLength(index);
        // Built from the same request and arm as in DecksOf, so ConvergenceCounts yields the same
        // counts and the runs stay aligned.
        const Doublet doublet = DoubletOf(ArmRequest(asked.request, arm));
        for (const EvaluatedFrequency& frequency : asked.frequencies) {
            std::vector<EngineRun> engineRuns;
            for (const int segments : ConvergenceCounts(doublet, frequency.khz)) {
                engineRuns.push_back(
                    EngineRunOf(runs[run++], Subject(arm, frequency), frequency.khz, segments));
            }
            // The runs of one frequency, differing in their segment counts, become one feed point;
            // points[index] thus follows the order of asked.frequencies.
            points[index].push_back(ConvergedFeedPoint(engineRuns));
        }
    }
    return points;
}

// Called once CarteCompleteAnalyse has checked that the result holds a map.
val Shown(const present::MapResult& result) {
    const ArmMap& map = *result.map;
    const present::FullMapDetail& detail = *result.full;
    val shown = val::object();
    shown.set("erreur", val::null());
    shown.set("complet", true);
    shown.set("colonnes", static_cast<double>(result.gridColumns));
    shown.set("rangees", static_cast<double>(result.gridRows));
    shown.set("cellules", Doubles(result.cells));
    shown.set("premierBras", map.rows.front().armLength);
    shown.set("dernierBras", map.rows.back().armLength);
    shown.set("bras", static_cast<double>(map.rows.size()));
    shown.set("premiereLongueur", map.lengths.front());
    shown.set("derniereLongueur", map.lengths.back());
    shown.set("longueurs", static_cast<double>(map.lengths.size()));
    shown.set("brasPrincipal", result.mainArm);
    shown.set("brasPrincipalTexte", present::FrenchDecimal(result.mainArm, 2));
    shown.set("resume", present::FullMapSummaryText(result));
    // The recommended arm is an index into map.rows, and its centre an index into map.lengths; the
    // page gets the lengths themselves, or null for both when no arm is recommended.
    if (detail.recommendedArm) {
        const ArmRow& row = map.rows[*detail.recommendedArm];
        shown.set("conseilBras", row.armLength);
        shown.set("conseilLigne", map.lengths[row.recommended->centre]);
    } else {
        shown.set("conseilBras", val::null());
        shown.set("conseilLigne", val::null());
    }
    // A lowest loss that is not finite means there is no range to show, and both texts are left
    // empty.
    const bool suits = std::isfinite(detail.lowestLossDb);
    shown.set("pertesMin", suits ? present::FrenchDecimal(detail.lowestLossDb, 2) : "");
    shown.set("pertesMax", suits ? present::FrenchDecimal(detail.highestLossDb, 2) : "");
    return shown;
}

// The runs in the order of the decks: { statut, sortie, erreurs } each.
val CarteCompleteAnalyse(const val& runs, double columns, double rows) {
    if (!mapAsked) {
        return Failure("Aucune carte en cours.");
    }
    auto result = std::make_shared<present::MapResult>();
    // The column and row counts are raised to at least 1 before the cast, which then drops
    // fractions: -3 gives 1 and 640.9 gives 640.
    try {
        *result = present::FullMapOfFeedPoints(mapAsked->request, mapAsked->sweep,
                                               FeedPointsOf(*mapAsked, runs),
                                               static_cast<std::size_t>(std::max(columns, 1.0)),
                                               static_cast<std::size_t>(std::max(rows, 1.0)));
    } catch (const std::bad_alloc&) {
        return Failure(present::kNotEnoughMemory);
    } catch (const std::exception& error) {
        return Failure(present::ImpedanceErrorText(error));
    }
    // Besides throwing, the computation can fail by returning no map, with its message in
    // result->error.
    if (!result->map) {
        return Failure(result->error);
    }
    // Published only after every check, so the readout and the CSV never see a failed result.
    shownFullMap = result;
    return Shown(*result);
}

// The lengths asked for need not be on the grid: each is taken to the nearest computed arm or line
// sample, and null comes back while no map is shown.
val LectureCarteComplete(double armLength, double lineLength) {
    if (!shownFullMap) {
        return val::null();
    }
    return val(present::FullMapReadoutText(*shownFullMap,
                                           present::NearestArm(*shownFullMap, armLength),
                                           present::NearestMapSample(*shownFullMap, lineLength)));
}

// As `levyline-cli --modele complet --carte-bras … --format csv` writes it.
std::string CarteCompleteCsv() {
    // An empty string while no map is shown.
    return shownFullMap ? ArmMapCsv(*shownFullMap->map) : std::string();
}

}  // namespace
}  // namespace levy::web

// The names the page calls. It must call carteCompleteDemande first, run the decks, then hand the
// runs to carteCompleteAnalyse; the last two only read the map this leaves.
EMSCRIPTEN_BINDINGS(levyline_carte_complete) {
    using namespace levy::web;
    emscripten::function("carteCompleteDemande", &CarteCompleteDemande);
    emscripten::function("carteCompleteAnalyse", &CarteCompleteAnalyse);
    emscripten::function("lectureCarteComplete", &LectureCarteComplete);
    emscripten::function("carteCompleteCsv", &CarteCompleteCsv);
}
