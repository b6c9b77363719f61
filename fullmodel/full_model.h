// SPDX-License-Identifier: GPL-3.0-or-later
// The full model: which line lengths let the tuner match every evaluated frequency, from
// the antenna's own impedance through a lossy line.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis_columns.h"
#include "analysis/column_factor.h"
#include "analysis/line_ranges.h"
#include "antenna/doublet.h"
#include "antenna/feed_point_solver.h"
#include "feedline/line_presets.h"
#include "feedline/line_sweep.h"
#include "feedline/tuner.h"
#include "fullmodel/full_model_options.h"
#include "tuner/match_map.h"
#include "tuner/tuner_choice.h"

namespace levy {

struct FullModelRequest {
    LineInputs inputs;  // the arm, the line's velocity factor, the maximum; not the wire's factor
    std::vector<Column> columns;
    double lineFactorUncertainty = 0.0;
    AntennaOptions antenna;
    LineOptions line;
    Balun balun = Balun::OneToOne;
    BalunCore balunCore;  // the ideal balun unless its inductance is given
    // The box's range, and for every tuner the SWR limit; the loss limit is on the line's
    // loss with the box, on the line's and the network's together with a network.
    TunerLimits tuner;
    TunerChoice network;              // the box unless a network is chosen
    std::optional<double> cutLength;  // m: a line already cut, to check
};

// The recommendation's rules, as the JSON names them.
inline constexpr std::string_view kWidestRangeRule = "plage_la_plus_longue";
inline constexpr std::string_view kLeastLossRule = "pertes_minimales_tolerance_0.3_m";
inline constexpr std::string_view kLeastLossFallbackRule =
    "plage_la_plus_longue_faute_de_tolerance_0.3_m";
inline constexpr double kLeastTolerance = 0.3;  // m, either side of the recommended length

// What one frequency's tuner makes of one length, exactly.
struct TunerCheck {
    TunerPoint point;                   // at the tuner, after the balun; the line's loss
    std::optional<NetworkMatch> match;  // a network's setting
    bool matched = false;               // within every limit
    double tunerLossDb = 0.0;           // 0 for the box
    // Where the parts' ratings leave no setting, the one the best setting beyond them exceeds
    // most.
    RatedPart limitedBy = RatedPart::None;
    double TotalLossDb() const { return point.LossBeforeTunerDb() + tunerLossDb; }
};

// One frequency the limits are held to.
struct EvaluatedFrequency {
    std::string name;  // "7100": as the CSV's header and the JSON name it
    double khz = 0.0;
    std::size_t column = 0;  // the column it stands for
};

// A single frequency stands for itself, a whole band for its lower edge, its centre and its
// upper edge, in column order.
std::vector<EvaluatedFrequency> EvaluatedFrequencies(std::span<const Column> columns);

Doublet DoubletOf(const FullModelRequest& request);

// As many cells as the simple model has factors at most: frequencies × samples, which the
// CSV writes four numbers for each of.
inline constexpr std::size_t kMostFullModelCells = 150'000'000;
// Each is a run of nec2c, and a line, a balun and a tuner held in memory: past this many the
// runs alone take hours, and the memory each needs no longer keeps the largest CSV under
// 64 MiB.
inline constexpr std::size_t kMostFullModelFrequencies = 10'000;

// The samples a maximum gives, as AnalyseAtTuner counts them.
std::size_t FullModelSampleCount(double maxLineLength);

// Throws ChoiceError (or AntennaError) naming the first value out of its range, then
// CalculationError for a maximum above 10000 m, as the report does, then ChoiceError for a
// request of more than kMostFullModelFrequencies evaluated frequencies (a whole band counts
// three) or kMostFullModelCells cells. The values: a line
// velocity factor below 0.1 or above 1, an uncertainty that cannot be used, a line
// impedance or loss, a tuner limit, a wire diameter or a height, an arm.
void CheckFullModel(const FullModelRequest& request);

// The slow stage: one feed point per evaluated frequency, in order. Throws as
// CheckFullModel does, and NecFailure or NecCancelled.
std::vector<FeedPoint> SolveFeedPoints(FeedPointSolver& solver, const FullModelRequest& request,
                                       const RunControl& control = {});

struct FullModelAnalysis {
    std::vector<EvaluatedFrequency> frequencies;
    std::vector<FeedPoint> feedPoints;  // at the antenna, one per frequency
    // As in the analysis: the examined lengths, of which the first sampleCount are samples,
    // and the runs of lengths that suit every frequency at every line factor.
    std::vector<double> lengths;
    std::size_t sampleCount = 0;
    std::vector<MatchRun> runs;
    // weakestColumn indexes the frequencies; weakestFactor holds its margin (tuner.h).
    std::vector<LineRange> ranges;
    std::optional<std::size_t> recommended;
    TunerLimits limits;
    TunerChoice network;
    BalunCore balunCore;  // a real balun's own loss has its own column
    std::string_view recommendationRule = kWidestRangeRule;
    // A network's map per frequency, filled as lengths need it: one frequency at a time.
    std::vector<std::shared_ptr<MatchMap>> maps;
    // One per frequency at the nominal line factor, then, with an uncertainty, one per
    // frequency at each end of its span; then as many again at each corner of the feed
    // points' convergence estimate (FeedPoint::convergencePct), when one has an estimate.
    std::vector<LineSweep> sweeps;
    // How many of the sweeps are at the feed points themselves: those after them are at the
    // corners of the convergence estimate.
    std::size_t feedPointSweeps = 0;

    // At the nominal velocity factor.
    TunerPoint PointAt(std::size_t frequency, double length) const;
    // The samples from first on, count of them, as fast as a chart or a file needs them;
    // the same values however the samples are cut, with first a multiple of 64.
    std::vector<TunerPoint> SamplePoints(std::size_t frequency, std::size_t first,
                                         std::size_t count) const;
    std::vector<MatchRun> SampleRuns() const;
    // The network's loss at the samples, from its map (NaN where it cannot match); empty
    // for the box.
    std::vector<double> SampleTunerLosses(std::size_t frequency,
                                          std::span<const TunerPoint> points) const;
    // At the nominal velocity factor, exactly.
    TunerCheck CheckAt(std::size_t frequency, double length) const;
    bool SampleMatches(std::size_t sample) const;
};

// The fast stage, given the feed points SolveFeedPoints gave for the same antenna and
// frequencies. Throws as CheckFullModel does, and CalculationError (Fault::NotFinite) when a
// feed point, or the tuner's point at any examined length, is not a finite number.
FullModelAnalysis AnalyseAtTuner(const FullModelRequest& request,
                                 std::span<const FeedPoint> feedPoints);

// Beyond this, a recommended length loses more than half the power on its way to the
// antenna, which the user is told of wherever the length is.
inline constexpr double kWarnedLossDb = 3.0;

struct LossWarning {
    double length = 0.0;        // m, the recommended range's centre
    std::size_t frequency = 0;  // the one that loses most, at any line factor
    double lossDb = 0.0;
};

// The frequency with the least margin at any line factor at a length, the first on a tie;
// the measured model ranks its lengths by the same rule.
Weakest WeakestFrequency(const FullModelAnalysis& analysis, double length);

// The recommended length's greatest loss when it is above kWarnedLossDb, none otherwise.
std::optional<LossWarning> RecommendedLossWarning(const FullModelAnalysis& analysis);

// Both stages.
FullModelAnalysis AnalyseFullModel(const FullModelRequest& request, FeedPointSolver& solver,
                                   const RunControl& control = {});

}  // namespace levy
