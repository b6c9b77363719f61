// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/map_model.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <stdexcept>

#include "analysis/option_values.h"
#include "calc/calculation_error.h"
#include "problems/problem.h"

namespace levy::present {
namespace {

// Arms mapped between two looks at whether newer inputs made the map stale.
constexpr std::size_t kArmsPerGroup = 32;
// The weakest factor costs a sine per band and cell: it is shaded on a coarser grid.
constexpr std::size_t kMostFactorCells = 256;

// The cell that an item falls in, the inverse of FirstOfCell.
std::size_t CellOf(std::size_t item, std::size_t count, std::size_t cells) {
    // Rounds (item + 1) * cells / count up and steps back by one, which gives the last cell whose
    // first item is not past this one. With 10 items in 4 cells the cells start at 0, 2, 5 and 7:
    // item 4 gives (20 + 9) / 10 - 1 = 1 and item 5 gives (24 + 9) / 10 - 1 = 2. count must not be
    // zero, and an item below count lands below cells.
    return ((item + 1) * cells + count - 1) / count - 1;
}

// The middle item of the cells [cell, cell + 1) of a coarser grid laid over a finer one.
std::size_t MiddleItem(std::size_t coarse, std::size_t coarseCells, std::size_t fineCells,
                       std::size_t count) {
    // Goes from coarse cell to fine cells to items, so the item chosen lies inside the fine cells
    // that will be painted from it. For 1000 items, 500 fine cells and 250 coarse ones, coarse
    // cell 1 covers fine cells 2 and 3, thus items 4 to 7, and yields item 5.
    const std::size_t fineFirst = FirstOfCell(coarse, fineCells, coarseCells);
    const std::size_t fineEnd = FirstOfCell(coarse + 1, fineCells, coarseCells);
    const std::size_t first = FirstOfCell(fineFirst, count, fineCells);
    const std::size_t end = FirstOfCell(fineEnd, count, fineCells);
    // Takes the lower of the two middles when the number of items is even. The span must hold at
    // least one item or the unsigned subtraction wraps, hence coarseCells <= fineCells <= count.
    return first + (end - first - 1) / 2;
}

// The column is empty when there was no band to compare, so it must be tested before it is
// dereferenced.
struct Weakest {
    std::optional<std::size_t> column;
    double factor = 1.0;  // nothing to fall short of without a band
};

Weakest WeakestAt(const ColumnFactors& factors, double length) {
    Weakest weakest;
    for (std::size_t column = 0; column < factors.ColumnCount(); ++column) {
        const double factor = factors.At(column, length);
        // The first column is taken whatever its factor, even above the initial 1.0. The strict
        // comparison then leaves a tie to the lower column index.
        if (!weakest.column || factor < weakest.factor) {
            weakest = {column, factor};
        }
    }
    return weakest;
}

// Sets the arm on a copy of the inputs, so the request kept in the result still holds the main
// window's arm. The factors returned serve any number of lengths at that one arm, which is why the
// shading builds them once per row.
ColumnFactors FactorsOfArm(const AnalysisRequest& request, double armLength) {
    LineInputs inputs = request.inputs;
    inputs.armLength = armLength;
    return ColumnFactors(inputs, request.uncertainty, request.columns);
}

// Steps told as they are done, out of a total known from the start.
class Steps {
public:
    Steps(const MapProgress& progress, std::size_t total) : progress_(progress), total_(total) {}
    void Done(std::size_t count) {
        done_ += count;
        if (progress_) {
            progress_(done_, total_);
        }
    }

private:
    // Held by reference: the callback must outlive this object, as ComputeMap's parameter does.
    const MapProgress& progress_;
    std::size_t total_;
    std::size_t done_ = 0;
};

// MapArms a group of arms at a time, so that newer inputs need not wait for the whole map.
std::optional<ArmMap> MapInGroups(const AnalysisRequest& request, const ArmSweep& sweep,
                                  const std::function<bool()>& stale, Steps& steps) {
    ArmMap map;
    const std::size_t arms = sweep.ArmCount();
    for (std::size_t first = 0; first < arms; first += kArmsPerGroup) {
        if (stale && stale()) {
            // An empty optional means given up, whereas a sweep without arms returns a map with no
            // rows; ComputeMap tells the two apart.
            return std::nullopt;
        }
        // The last group takes what is left: 70 arms go as 32, 32 and 6.
        const std::size_t count = std::min(kArmsPerGroup, arms - first);
        // Group bounds are worked out in whole centimetres from the sweep's start, so no rounding
        // builds up from group to group. From 100 cm by steps of 5, the second group runs from 260
        // to 260 + 31 * 5 = 415, and the third starts at 420.
        const long long firstCm = sweep.firstCm + static_cast<long long>(first) * sweep.stepCm;
        const ArmSweep group{firstCm, firstCm + static_cast<long long>(count - 1) * sweep.stepCm,
                             sweep.stepCm};
        ArmMap part = MapArms(request, group);
        // The lengths come from the first group alone, and the runs of later rows are read against
        // them. This holds as long as the sampling of lengths is the same for each group of the
        // request.
        if (map.lengths.empty()) {
            map.lengths = std::move(part.lengths);
        }
        std::move(part.rows.begin(), part.rows.end(), std::back_inserter(map.rows));
        steps.Done(count);
    }
    return map;
}

// Marks each cell touched by a suitable run. Arms that share a grid row write into the same cells
// and nothing is ever cleared, so one suitable arm is enough.
std::vector<char> SuitingCells(const ArmMap& map, std::size_t columns, std::size_t rows) {
    const std::size_t samples = map.lengths.size();
    std::vector<char> suits(columns * rows, 0);
    for (std::size_t arm = 0; arm < map.rows.size(); ++arm) {
        char* row = suits.data() + CellOf(arm, map.rows.size(), rows) * columns;
        for (const MatchRun& run : map.rows[arm].runs) {
            // run.last is inclusive while std::fill stops before its end, hence the + 1. With 100
            // samples in 20 columns, a run from 12 to 17 fills columns 2 and 3, although column 2
            // starts at sample 10.
            std::fill(row + CellOf(run.first, samples, columns),
                      row + CellOf(run.last, samples, columns) + 1, 1);
        }
    }
    return suits;
}

// False when newer inputs made the map stale.
bool ShadeByWeakest(MapResult& result, const std::vector<char>& suits,
                    const std::function<bool()>& stale, Steps& steps) {
    // The map and both grid sizes must already be set in the result.
    const ArmMap& map = *result.map;
    const std::size_t columns = result.gridColumns;
    const std::size_t rows = result.gridRows;
    const std::size_t factorColumns = std::min(columns, kMostFactorCells);
    const std::size_t factorRows = std::min(rows, kMostFactorCells);
    std::vector<double> weakest(factorColumns * factorRows);
    for (std::size_t q = 0; q < factorRows; ++q) {
        if (stale && stale()) {
            return false;
        }
        // The factor is sampled at the middle arm, which need not be the one that made the cell
        // suit.
        const std::size_t arm = MiddleItem(q, factorRows, rows, map.rows.size());
        const ColumnFactors factors = FactorsOfArm(result.request, map.rows[arm].armLength);
        for (std::size_t p = 0; p < factorColumns; ++p) {
            const std::size_t sample = MiddleItem(p, factorColumns, columns, map.lengths.size());
            weakest[q * factorColumns + p] = WeakestAt(factors, map.lengths[sample]).factor;
        }
        steps.Done(1);
    }
    // The cells are sized only once the coarse grid is complete, so giving up above leaves them
    // empty.
    result.cells.resize(columns * rows);
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t q = CellOf(r, rows, factorRows);
        for (std::size_t c = 0; c < columns; ++c) {
            // Spreads each coarse factor over the fine cells it stands for; CellOf here mirrors
            // the grouping MiddleItem used.
            const double factor = weakest[q * factorColumns + CellOf(c, columns, factorColumns)];
            result.cells[r * columns + c] = suits[r * columns + c] != 0 ? 1.0 + factor : factor;
        }
    }
    return true;
}

}  // namespace

// Multiplying before dividing spreads the remainder over the cells: 10 items in 4 cells start at
// 0, 2, 5 and 7. Passing cell == cells gives count, which closes the last cell. cells must not be
// zero, and with more cells than items some cells are empty.
std::size_t FirstOfCell(std::size_t cell, std::size_t count, std::size_t cells) {
    return cell * count / cells;
}

double CellCentre(std::size_t cell, std::size_t count, std::size_t cells, double first,
                  double last) {
    // One item has no spacing, and the division by count - 1 below would be by zero.
    if (count < 2) {
        return first;
    }
    const double perCell = static_cast<double>(count) / static_cast<double>(cells);
    // Items sit at whole indices with half a step on either side, hence the - 0.5. With 100 items
    // from 1 to 100 in 20 cells, cell 0 is centred on item 0.5 * 5 - 0.5 = 2, at coordinate 3.
    const double item = (static_cast<double>(cell) + 0.5) * perCell - 0.5;
    return first + item * (last - first) / static_cast<double>(count - 1);
}

MapResult ComputeMap(const MainInputs& inputs, const CourbesOptions& options, const ArmSweep& sweep,
                     std::size_t gridColumns, std::size_t gridRows,
                     const std::function<bool()>& stale, const MapProgress& progress) {
    MapResult result;
    result.sweep = sweep;
    const std::size_t arms = sweep.ArmCount();
    // Foretells the number of rows ShadeByWeakest will do, by the same limits, so that the total
    // is known before the map exists. With 391 arms and 600 grid rows, 256 rows are shaded and the
    // total is 647. The inner max keeps the clamp's bounds in order for an empty sweep.
    const std::size_t shadedRows = std::min(
        std::clamp<std::size_t>(gridRows, 1, std::max<std::size_t>(arms, 1)), kMostFactorCells);
    Steps steps(progress, arms + shadedRows);
    try {
        result.request = CourbesRequest(inputs, options);
        // The shading and the readout build their own factors through FactorsOfArm.
        result.request.withFactors = false;
        result.mainArm = result.request.inputs.armLength;
        std::optional<ArmMap> map = MapInGroups(result.request, sweep, stale, steps);
        if (!map || map->rows.empty()) {
            // Either way the map pointer stays null; only the flag separates newer inputs from a
            // sweep without arms.
            result.stale = !map.has_value();
            return result;
        }
        // No more cells than samples or arms, so that no cell is empty, as MiddleItem requires.
        result.gridColumns = std::clamp<std::size_t>(gridColumns, 1, map->lengths.size());
        result.gridRows = std::clamp<std::size_t>(gridRows, 1, map->rows.size());
        // Must come before the next line, which moves the map's content away.
        const std::vector<char> suits = SuitingCells(*map, result.gridColumns, result.gridRows);
        result.map = std::make_shared<const ArmMap>(std::move(*map));
        result.stale = !ShadeByWeakest(result, suits, stale, steps);
    } catch (const CalculationError& error) {
        // Drops whatever was half built, sweep and request included, so that an error never comes
        // with a partial map.
        result = {};
        result.error = error.what();
    } catch (const ChoiceError& error) {
        result = {};
        result.error = ProblemSentence(error.problem());
    } catch (const std::bad_alloc&) {
        result = {};
        result.error = kNotEnoughMemory;
    } catch (const std::length_error&) {
        result = {};
        result.error = kNotEnoughMemory;
    }
    return result;
}

// The sweep must hold at least one arm, since the last index is ArmCount() - 1.
std::string MapCalculatingText(const ArmSweep& sweep) {
    return "Calcul de la carte pour les bras de " + FrenchDecimal(sweep.ArmLength(0), 2) + " à " +
           FrenchDecimal(sweep.ArmLength(sweep.ArmCount() - 1), 2) + " m…";
}

bool SuitsEveryBand(const ArmRow& row, std::size_t sample) {
    // Finds the first run that starts after the sample, so only the run before it can contain the
    // sample. The runs must be in ascending order and apart. With runs 3 to 5 and 9 to 12, sample
    // 7 falls back on the first run and fails, as 7 > 5.
    const auto after =
        std::upper_bound(row.runs.begin(), row.runs.end(), sample,
                         [](std::size_t value, const MatchRun& run) { return value < run.first; });
    return after != row.runs.begin() && sample <= (after - 1)->last;
}

std::string MapReadoutText(const MapResult& result, std::size_t arm, std::size_t sample) {
    const ArmRow& row = result.map->rows[arm];
    std::string text = "Bras " + FrenchDecimal(row.armLength, 2) + " m, ligne " +
                       FrenchDecimal(result.map->lengths[sample], 1) + " m\n";
    // Returns before the weakest band is looked for, as there would be no column to name.
    if (result.request.columns.empty()) {
        return text + "Aucune bande choisie : toute longueur convient";
    }
    text += SuitsEveryBand(row, sample) ? "Toutes les bandes conviennent"
                                        : "Au moins une bande ne convient pas";
    try {
        // Worked out afresh at this exact arm and length, so the figure can differ from the cell's
        // shade, which was taken at a middle item.
        const Weakest weakest =
            WeakestAt(FactorsOfArm(result.request, row.armLength), result.map->lengths[sample]);
        text += "\nBande la plus faible : " + ColumnTitle(result.request.columns[*weakest.column]) +
                " (" + FrenchDecimal(weakest.factor, 2) + ")";
    } catch (const CalculationError&) {
        // The map met no fault at these inputs; the readout stays without the band then.
    }
    return text;
}

// Needs a map with at least one row, for the first and last arms it quotes.
std::string MapSummaryText(const MapResult& result) {
    const std::vector<ArmRow>& rows = result.map->rows;
    const auto suited = static_cast<std::size_t>(std::count_if(
        rows.begin(), rows.end(), [](const ArmRow& row) { return row.suitableCount > 0; }));
    const std::string arms = "de " + FrenchDecimal(rows.front().armLength, 2) + " à " +
                             FrenchDecimal(rows.back().armLength, 2) + " m";
    if (suited == 0) {
        return "Aucun bras " + arms +
               " ne trouve de longueur de ligne qui convienne à toutes "
               "les bandes.";
    }
    return std::to_string(suited) + " bras sur " + std::to_string(rows.size()) + " (" + arms +
           (suited == 1 ? ") trouve" : ") trouvent") +
           " une longueur de ligne qui convient à toutes les bandes.";
}

std::size_t NearestArm(const MapResult& result, double armLength) {
    const double first = result.map->rows.front().armLength;
    const double step = static_cast<double>(result.sweep.stepCm) / 100.0;
    const double index = std::round((armLength - first) / step);
    const double last = static_cast<double>(result.map->rows.size() - 1);
    // Clamped while still a double, because converting a negative or oversized value to an
    // unsigned integer is undefined. A non-finite index, as a zero step gives, falls back on the
    // first arm. From 1.00 m by 5 cm, an arm of 1.23 m gives 4.6, rounded to index 5, the arm of
    // 1.25 m.
    return static_cast<std::size_t>(std::clamp(std::isfinite(index) ? index : 0.0, 0.0, last));
}

std::size_t NearestMapSample(const MapResult& result, double length) {
    const std::vector<double>& lengths = result.map->lengths;
    return NearestLengthSample(lengths, lengths.size(), length);
}

}  // namespace levy::present
