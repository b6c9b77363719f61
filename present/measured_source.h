// SPDX-License-Identifier: GPL-3.0-or-later
// The impedance tab's measurement file, computed without a display: the file read once,
// when the user asks, with its fault as a French sentence; the two fields of where it was
// measured and how well; what the tab says of the file it holds.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fullmodel/measured_model.h"

namespace levy::present {

struct LoadedMeasurement {
    std::shared_ptr<const Measurement> measurement;  // null when the file does not read
    std::string error;  // "Le fichier de mesure « … », ligne 3 : …."
};

// Never throws.
LoadedMeasurement LoadMeasurement(const std::string& path);

// The same from the file's bytes read elsewhere (the page's file picker), named by its file
// name, which gives its ports. Never throws.
LoadedMeasurement MeasurementOfText(const std::string& fileName, std::string_view text);

// One sentence a line for each evaluated frequency interpolated between points too far apart
// (SparseStretchAt), empty when there is none.
std::string SparseMeasurementNote(const Measurement& measurement,
                                  const std::vector<EvaluatedFrequency>& frequencies);

// "12 points de 3500 à 7200 kHz, R 50 Ω".
std::string MeasurementSummary(const Measurement& measurement);

struct MeasuredTexts {
    std::string through = "0";
    std::string reflectionUncertainty = "0,01";
    std::string lineImpedanceUncertainty = "0";
};

// What does not read, field by field ("Mesure au bout : un nombre de m, de 0 à 10000"),
// empty when every field reads.
using MeasuredHints = std::vector<std::string>;

// The length of line the file was measured through (m, 0 to 10000), |ΔS11| (0 to 1) and
// the line impedance's uncertainty (Ω, 0 to 2000), each empty for 0; a text that does not
// read keeps the value before.
MeasuredHints ReadMeasuredTexts(const MeasuredTexts& texts, MeasuredSource& source);

}  // namespace levy::present
