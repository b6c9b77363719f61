// SPDX-License-Identifier: GPL-3.0-or-later
// What a front end asks for: the four box texts, the impedance, the bands and the options of
// the analysis. The command line fills it from its arguments, the page from its form.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "analysis/arm_map.h"
#include "analysis/band_plan.h"
#include "calc/calculation_state.h"
#include "calc/line_scan.h"
#include "fast/calculate.h"
#include "fullmodel/full_model_options.h"
#include "tuner/tuner_choice.h"

namespace levy::cli {

enum class OutputFormat { Report, Csv, Json };

// The proxy (the report's |sin| factor), the full model (NEC-2, the line, the tuner), or
// the full model with a vector analyser's measurement for its antenna.
enum class Model { Simple, Full, Measured };

using levy::ArmSweep;

// The manual T: 20–250 pF, 0.2–25 µH, Q 100 and 1000.
inline TunerChoice DefaultNetwork() {
    TunerChoice choice;
    choice.kind = TunerKind::T;
    return choice;
}

// The box texts are kept exactly as typed: reading them is the calculation's business.
struct CliRequest {
    std::string armLength = kInitialArmLength;
    std::string wireVelocityFactor = kInitialWireVelocityFactor;
    std::string lineVelocityFactor = kInitialLineVelocityFactor;
    std::string maxLineLength = kInitialMaxLineLength;
    double threshold = kLowImpedanceThreshold;
    std::bitset<kBandCount> bands;
    bool crlf = false;
    OutputFormat format = OutputFormat::Report;
    std::vector<double> extraFrequencies;  // kHz
    bool wholeBand = false;
    BandPlan plan = BandPlan::France;
    double wireFactorUncertainty = 0.0;
    double lineFactorUncertainty = 0.0;
    std::optional<ArmSweep> armSweep;
    Model model = Model::Simple;
    AntennaOptions antenna;
    LineOptions line;
    Balun balun = Balun::OneToOne;
    BalunCore balunCore;  // ideal unless --balun-self or --balun-modele
    TunerLimits tuner;
    std::string measurementFile;   // a Touchstone file, read only when the request runs
    double measuredThrough = 0.0;  // m of line between the feed point and the analyser
    double reflectionUncertainty = 0.01;
    double lineImpedanceUncertainty = 0.0;   // Ω
    TunerChoice network = DefaultNetwork();  // the T unless --coupleur says otherwise
    std::optional<double> cutLength;         // m, --ligne-coupee
    friend bool operator==(const CliRequest&, const CliRequest&) = default;
};

}  // namespace levy::cli
