// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/full_map_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "antenna/antenna_error.h"
#include "calc/calculation_error.h"
#include "problems/problem.h"

namespace levy::present {
namespace {

// In the order EvaluatedFrequencies gives, which matters because FullMapKey compares these vectors
// element by element.
std::vector<double> FrequenciesOf(const FullModelRequest& request) {
    std::vector<double> khz;
    for (const EvaluatedFrequency& frequency : EvaluatedFrequencies(request.columns)) {
        khz.push_back(frequency.khz);
    }
    return khz;
}

// The frequency is an index into the analysis's frequencies. With no frequency at all both fields
// stay 0, so a caller must test for that before it looks up a name.
struct WorstLoss {
    std::size_t frequency = 0;
    double lossDb = 0.0;
};

// At the nominal line factor; the first frequency on a tie.
WorstLoss WorstLossAt(const FullModelAnalysis& arm, double length) {
    WorstLoss worst;
    for (std::size_t f = 0; f < arm.frequencies.size(); ++f) {
        const double loss = arm.PointAt(f, length).LossBeforeTunerDb();
        // The first frequency is taken whatever its loss, so the 0.0 of the initial value never
        // competes; the strict comparison then keeps the earlier of two equal losses.
        if (f == 0 || loss > worst.lossDb) {
            worst = {f, loss};
        }
    }
    return worst;
}

// The middle of a cell's items, and whether any of them suits.
struct CellPick {
    // An index into the map's lengths, always within the cell.
    std::size_t sample = 0;
    bool suits = false;
};

// The cell covers the samples from first up to, but not including, end. When there are samples 10
// to 13, first is 10, end is 14 and the middle is 10 + 3 / 2 = 11.
CellPick PickInCell(const ArmRow& row, std::size_t column, std::size_t columns,
                    std::size_t samples) {
    const std::size_t first = FirstOfCell(column, samples, columns);
    // A cell holds one item at least; otherwise end - first - 1 would wrap round, being unsigned.
    const std::size_t end = std::max(FirstOfCell(column + 1, samples, columns), first + 1);
    CellPick pick{first + (end - first - 1) / 2, false};
    for (const MatchRun& run : row.runs) {
        // Both ends of a run belong to it, while end is outside the cell, hence < on one side and
        // >= on the other.
        if (run.first < end && run.last >= first) {
            pick.suits = true;
            // A suiting sample of the cell, so that the shade is a loss the tuner can take.
            if (!(run.first <= pick.sample && pick.sample <= run.last)) {
                // The clamp goes to the nearest end of the run. As the run meets the cell, that
                // end is in the cell too: with samples 10 to 13 and a run of 13 to 20, the middle
                // 11 moves to 13.
                pick.sample = std::clamp(pick.sample, run.first, run.last);
            }
            // The first run that meets the cell decides; later runs are not looked at.
            break;
        }
    }
    return pick;
}

// Works in two passes, because a shade depends on the lowest and highest loss over the whole grid.
// The first finds each cell's loss and those two bounds, the second scales. It needs result.map,
// the grid's size and detail.arms already filled in.
void ShadeCells(MapResult& result, FullMapDetail& detail) {
    const ArmMap& map = *result.map;
    const std::size_t columns = result.gridColumns;
    const std::size_t rows = result.gridRows;
    // NaN marks a cell where no length suits; 0 would not do, since it can be a real loss.
    std::vector<double> loss(columns * rows, std::numeric_limits<double>::quiet_NaN());
    // Starting from opposite infinities lets the first suiting cell set both bounds. When no cell
    // suits they stay infinite, and the second loop shades nothing.
    detail.lowestLossDb = std::numeric_limits<double>::infinity();
    detail.highestLossDb = -std::numeric_limits<double>::infinity();
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t first = FirstOfCell(r, map.rows.size(), rows);
        const std::size_t end = std::max(FirstOfCell(r + 1, map.rows.size(), rows), first + 1);
        // A row of the grid stands for its middle arm alone. Unlike the sample within a cell, the
        // arm is not moved towards one that suits.
        const std::size_t arm = first + (end - first - 1) / 2;
        for (std::size_t c = 0; c < columns; ++c) {
            const CellPick pick = PickInCell(map.rows[arm], c, columns, map.lengths.size());
            if (!pick.suits) {
                continue;
            }
            const double worst = WorstLossAt(detail.arms[arm], map.lengths[pick.sample]).lossDb;
            loss[r * columns + c] = worst;
            detail.lowestLossDb = std::min(detail.lowestLossDb, worst);
            detail.highestLossDb = std::max(detail.highestLossDb, worst);
        }
    }
    const double span = detail.highestLossDb - detail.lowestLossDb;
    result.cells.assign(columns * rows, 0.0);
    for (std::size_t i = 0; i < loss.size(); ++i) {
        if (!std::isnan(loss[i])) {
            // With losses from 0.5 to 2.5 dB, a cell at 1.0 dB gets 2 - 0.5 / 2 = 1.75. When all
            // the losses are equal the span is 0, and the test avoids dividing by it: each suiting
            // cell gets 2.
            result.cells[i] = span > 0.0 ? 2.0 - (loss[i] - detail.lowestLossDb) / span : 2.0;
        }
    }
}

// The arm whose recommended range is the widest, the first on a tie.
std::optional<std::size_t> RecommendedArm(const ArmMap& map) {
    std::optional<std::size_t> best;
    for (std::size_t arm = 0; arm < map.rows.size(); ++arm) {
        const std::optional<LineRange>& range = map.rows[arm].recommended;
        // best is set only to an arm that has a range, so its recommended value can be read here
        // without another test. The strict comparison keeps the first arm on a tie.
        if (range && (!best || range->tolerance > map.rows[*best].recommended->tolerance)) {
            best = arm;
        }
    }
    return best;
}

// Asks the kept points first and runs the engine only when the key differs. ran is set only on
// that second path, so the caller must pass it in as false.
std::vector<std::vector<FeedPoint>> FeedPointsOf(const FullModelRequest& request,
                                                 const ArmSweep& sweep, FullMapFeedPoints& kept,
                                                 const MapEngine& engine, std::stop_token stop,
                                                 const MapProgress& progress, bool& ran) {
    // The key must hold whatever changes the engine's answer. A new setting that alters the feed
    // points has to join it, or a map would be drawn from points solved for other settings.
    const FullMapKey key{sweep, request.antenna, FrequenciesOf(request)};
    if (std::optional<std::vector<std::vector<FeedPoint>>> points = kept.Find(key)) {
        return std::move(*points);
    }
    ran = true;
    RunControl control{std::move(stop), progress};
    std::vector<std::vector<FeedPoint>> points =
        SolveMapFeedPoints(request, sweep, engine, control);
    // Reached only when the solve returned. If it throws, on a cancel for instance, the points
    // kept before remain and still answer for their own key.
    kept.Keep(key, points);
    return points;
}

// Builds the map from solved points, without the engine. points must hold one entry per arm in
// sweep order, and the sweep at least one arm, since the lengths are taken from the first
// analysis.
MapResult MapOfPoints(const FullModelRequest& request, const ArmSweep& sweep,
                      const std::vector<std::vector<FeedPoint>>& points, std::size_t gridColumns,
                      std::size_t gridRows, bool ranEngine) {
    auto detail = std::make_shared<FullMapDetail>();
    detail->request = request;
    detail->ranEngine = ranEngine;
    MapResult result;
    result.sweep = sweep;
    result.mainArm = request.inputs.armLength;
    auto map = std::make_shared<ArmMap>();
    for (std::size_t index = 0; index < sweep.ArmCount(); ++index) {
        const double armLength = sweep.ArmLength(index);
        // The analyses and the map's rows grow together, so one index names the same arm in both;
        // ShadeCells and the texts below rely on it.
        detail->arms.push_back(AnalyseAtTuner(ArmRequest(request, armLength), points[index]));
        map->rows.push_back(ArmRowOf(detail->arms.back(), armLength));
    }
    const FullModelAnalysis& first = detail->arms.front();
    // Only the first sampleCount lengths become columns of the map, and the runs of each row are
    // indices into them.
    map->lengths.assign(first.lengths.begin(),
                        first.lengths.begin() + static_cast<std::ptrdiff_t>(first.sampleCount));
    // Never more cells than lengths: 1000 columns asked for 400 lengths give 400. A request for 0
    // gives 1, which keeps the divisions into cells meaningful.
    result.gridColumns = std::clamp<std::size_t>(gridColumns, 1, map->lengths.size());
    result.gridRows = std::clamp<std::size_t>(gridRows, 1, map->rows.size());
    // The order counts from here: the map is read before it is moved into the result, ShadeCells
    // then reads it from there, and detail is moved last because ShadeCells still writes its
    // bounds.
    detail->recommendedArm = RecommendedArm(*map);
    result.map = std::move(map);
    ShadeCells(result, *detail);
    result.full = std::move(detail);
    return result;
}

MapResult FullMapOf(const FullModelRequest& request, const ArmSweep& sweep, std::size_t gridColumns,
                    std::size_t gridRows, FullMapFeedPoints& kept, const MapEngine& engine,
                    std::stop_token stop, const MapProgress& progress) {
    // Checked before the engine is started, so that a map too large costs no run.
    CheckFullMapSize(request, sweep);
    bool ranEngine = false;
    const std::vector<std::vector<FeedPoint>> points =
        FeedPointsOf(request, sweep, kept, engine, stop, progress, ranEngine);
    return MapOfPoints(request, sweep, points, gridColumns, gridRows, ranEngine);
}

MapResult ErrorResult(std::string message) {
    MapResult result;
    result.error = std::move(message);
    return result;
}

// The core's and the engine's failures as the tab's sentences.
template <typename Compute>
MapResult Guarded(const Compute& compute) {
    try {
        return compute();
    } catch (const NecCancelled&) {
        MapResult result;
        // A cancelled run is no error to show: the result carries neither a map nor a message,
        // only the stale mark.
        result.stale = true;
        return result;
    } catch (const NecFailure& error) {
        return ErrorResult(ProblemSentence(error.problem()));
    } catch (const AntennaError& error) {
        return ErrorResult(ProblemSentence(error.problem()));
    } catch (const CalculationError& error) {
        return ErrorResult(error.what());
    } catch (const ChoiceError& error) {
        return ErrorResult(ProblemSentence(error.problem()));
    } catch (const std::bad_alloc&) {
        return ErrorResult(kNotEnoughMemory);
    } catch (const std::length_error&) {
        // Standard containers throw length_error when asked for more than they can ever hold,
        // which is told as a lack of memory too.
        return ErrorResult(kNotEnoughMemory);
    }
}

}  // namespace

std::optional<std::vector<std::vector<FeedPoint>>> FullMapFeedPoints::Find(
    const FullMapKey& key) const {
    const std::lock_guard lock(mutex_);
    // Before the first Keep, key_ is empty and an empty optional differs from any key, so nothing
    // is found.
    if (key_ != key) {
        return std::nullopt;
    }
    // A copy, made while the lock is held, so the caller may change it or move from it while
    // another thread calls Keep.
    return points_;
}

// Replaces the one map held. Key and points change under the same lock, so that Find never pairs a
// new key with old points. Both come by value, which leaves the copying outside the lock.
void FullMapFeedPoints::Keep(FullMapKey key, std::vector<std::vector<FeedPoint>> points) {
    const std::lock_guard lock(mutex_);
    key_ = std::move(key);
    points_ = std::move(points);
}

std::string FullMapProgressText(std::size_t done, std::size_t total) {
    return "Carte : " + std::to_string(done) + "/" + std::to_string(total) + " bras";
}

MapResult ComputeFullMap(const MainInputs& inputs, const CourbesOptions& options,
                         const ImpedanceOptions& own, const ArmSweep& sweep,
                         std::size_t gridColumns, std::size_t gridRows, FullMapFeedPoints& kept,
                         const MapEngine& engine, std::stop_token stop,
                         const MapProgress& progress) {
    const ImpedanceRequestOrError made = ImpedanceRequest(inputs, options, own);
    // Inputs that make no request end here with their own sentence, before any engine run.
    if (!made.request) {
        return ErrorResult(made.error);
    }
    return Guarded([&] {
        return FullMapOf(*made.request, sweep, gridColumns, gridRows, kept, engine, stop, progress);
    });
}

MapResult FullMapOfFeedPoints(const FullModelRequest& request, const ArmSweep& sweep,
                              const std::vector<std::vector<FeedPoint>>& points,
                              std::size_t gridColumns, std::size_t gridRows) {
    return Guarded([&] {
        CheckFullMapSize(request, sweep);
        // MapOfPoints indexes the points by arm without a test, so a list of another size must be
        // refused first.
        if (points.size() != sweep.ArmCount()) {
            throw ChoiceError(Issue::FullMapMissingFeedPoints);
        }
        return MapOfPoints(request, sweep, points, gridColumns, gridRows, false);
    });
}

// arm and sample are indices into the map's rows and lengths, not cells of the grid, and are not
// tested here. The result must hold a map and its details, so not one with an error or a stale
// one.
std::string FullMapReadoutText(const MapResult& result, std::size_t arm, std::size_t sample) {
    const ArmRow& row = result.map->rows[arm];
    const double length = result.map->lengths[sample];
    std::string text = "Bras " + FrenchDecimal(row.armLength, 2) + " m, ligne " +
                       FrenchDecimal(length, 1) + " m\n";
    const FullModelAnalysis& analysis = result.full->arms[arm];
    // Without a frequency there is no worst one to name, and the lookup at the end would index an
    // empty vector.
    if (analysis.frequencies.empty()) {
        return text + "Aucune bande choisie : toute longueur convient";
    }
    text += SuitsEveryBand(row, sample) ? "Le coupleur accorde toutes les fréquences"
                                        : "Le coupleur n'accorde pas toutes les fréquences";
    const WorstLoss worst = WorstLossAt(analysis, length);
    return text + "\nFréquence la plus faible : " + analysis.frequencies[worst.frequency].name +
           " kHz, pertes " + FrenchDecimal(worst.lossDb, 2) + " dB";
}

std::string FullMapSummaryText(const MapResult& result) {
    const FullMapDetail& detail = *result.full;
    if (!detail.recommendedArm) {
        return "Aucun bras ne trouve de longueur de ligne que le coupleur accorde sur toutes les "
               "fréquences.";
    }
    // recommendedArm is set only for a row that has a recommended range, so that range can be read
    // below. Its centre is an index into the lengths, while its tolerance is printed as metres.
    const ArmRow& row = result.map->rows[*detail.recommendedArm];
    return "Conseil : bras " + FrenchDecimal(row.armLength, 2) + " m, ligne " +
           FrenchDecimal(result.map->lengths[row.recommended->centre], 1) + " m (± " +
           FrenchDecimal(row.recommended->tolerance, 1) +
           " m). Teinte : pertes de la fréquence la plus faible, de " +
           FrenchDecimal(detail.lowestLossDb, 2) + " dB (vert foncé) à " +
           FrenchDecimal(detail.highestLossDb, 2) + " dB (vert pâle) ; blanc : aucune longueur.";
}

}  // namespace levy::present
