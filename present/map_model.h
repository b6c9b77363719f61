// SPDX-License-Identifier: GPL-3.0-or-later
// What the "Carte bras × ligne" tab shows, computed without a display: the arm range read
// from its fields, the map of every arm and line reduced to a grid of cells, and the
// readout under the pointer.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/arm_map.h"
#include "present/arm_sweep.h"
#include "present/model.h"

namespace levy::present {

struct FullMapDetail;

// Cells of the map's grid: a cell that covers several arms or samples suits when any of
// them suits every band, so that a narrow combination still shows, and its weakest band's
// factor is taken at one arm and one sample inside it.
struct MapResult {
    std::shared_ptr<const ArmMap> map;
    AnalysisRequest request;  // the columns and inputs, for the readout
    ArmSweep sweep;
    double mainArm = 0.0;  // the main window's arm
    std::size_t gridColumns = 0;
    std::size_t gridRows = 0;
    // Row-major, gridRows × gridColumns: 1 + the weakest factor where the cell suits, the
    // weakest factor alone where it does not, so that one scale colours both.
    std::vector<double> cells;
    std::string error;
    bool stale = false;                         // given up for newer inputs: nothing to show
    std::shared_ptr<const FullMapDetail> full;  // by the full model: its arms and shades

    double Cell(std::size_t column, std::size_t row) const {
        return cells[row * gridColumns + column];
    }
};

// The first of the items that the cell of that index covers, when count items are shared
// among that many cells; the cell's items end where the next cell's begin.
std::size_t FirstOfCell(std::size_t cell, std::size_t count, std::size_t cells);

// The coordinate of a cell's centre when count items spread evenly from first to last are
// shared among that many cells.
double CellCentre(std::size_t cell, std::size_t count, std::size_t cells, double first,
                  double last);

// How far a map has come: steps done out of all (each group of arms, each row shaded).
using MapProgress = std::function<void(std::size_t done, std::size_t total)>;

// At most gridColumns × gridRows cells; stale is asked between groups of arms and gives up,
// and progress is told at the same points. Never throws: the core's errors, and a lack of
// memory, become the result's message.
MapResult ComputeMap(const MainInputs& inputs, const CourbesOptions& options, const ArmSweep& sweep,
                     std::size_t gridColumns, std::size_t gridRows,
                     const std::function<bool()>& stale = {}, const MapProgress& progress = {});

// "Calcul de la carte pour les bras de 1,00 à 40,00 m…"
std::string MapCalculatingText(const ArmSweep& sweep);

bool SuitsEveryBand(const ArmRow& row, std::size_t sample);

// "Bras 10,00 m, ligne 15,6 m", whether every band suits there, and the weakest band with
// its factor.
std::string MapReadoutText(const MapResult& result, std::size_t arm, std::size_t sample);

// How many arms find a line length that suits every band.
std::string MapSummaryText(const MapResult& result);

// The arm and the sample nearest to a point of the map, within the sweep and the samples.
std::size_t NearestArm(const MapResult& result, double armLength);
std::size_t NearestMapSample(const MapResult& result, double length);

}  // namespace levy::present
