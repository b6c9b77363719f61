// SPDX-License-Identifier: GPL-3.0-or-later
// What the "Impédance au coupleur" tab shows, computed without a display: its fields read
// with their hints, the full model's request made of the main window's inputs, the Courbes
// options and the tab's own, and everything drawn or written from one analysis at the
// tuner — the series along the line, the Smith chart's traces, the table's rows, the texts.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fullmodel/full_model.h"
#include "fullmodel/measured_model.h"
#include "present/model.h"
#include "present/smith_model.h"

namespace levy::present {

// The tab's number fields, in the order they are laid out.
enum class ImpedanceField : std::size_t {
    WireDiameter,   // mm
    Height,         // m
    LineImpedance,  // Ω, empty: the preset's
    LineLoss,       // dB per 100 m at 10 MHz, empty: the preset's
    RMin,           // Ω
    RMax,           // Ω
    XMax,           // Ω
    SwrMax,         // empty: no limit
    LossMax,        // dB, empty: no limit
};
inline constexpr std::size_t kImpedanceFieldCount = 9;

using ImpedanceTexts = std::array<std::string, kImpedanceFieldCount>;
using ImpedanceHints = std::array<std::string, kImpedanceFieldCount>;

inline std::size_t IndexOf(ImpedanceField field) {
    return static_cast<std::size_t>(field);
}

// The texts the fields hold until the user types others: the command line's defaults.
ImpedanceTexts DefaultImpedanceTexts();

// The tuner network's fields, beside the R/X box's: the same six for a T and an L, whose
// minima stand at 0.
enum class NetworkField : std::size_t {
    CMin,        // pF, both capacitors of a T
    CMax,        // pF
    LMin,        // µH
    LMax,        // µH
    CoilQ,       //
    CapacitorQ,  //
    Power,       // W into the network, at which its parts' peaks are given; empty: 100 W
    // The parts' ratings, peaks; empty: none.
    CapacitorVolts,  // V
    CoilVolts,       // V
    CoilAmps,        // A
};
inline constexpr std::size_t kNetworkFieldCount = 10;

using NetworkTexts = std::array<std::string, kNetworkFieldCount>;
using NetworkHints = std::array<std::string, kNetworkFieldCount>;

inline std::size_t IndexOf(NetworkField field) {
    return static_cast<std::size_t>(field);
}

// The presets with their parts written out: "T manuel : 20–250 pF, 0,2–25 µH, Q 100" and
// "boîte automatique en L : 0–8,5 µH, 0–1300 pF", both at 100 W; the box has no such fields.
NetworkTexts NetworkPresetTexts(TunerKind kind);

// Reads the texts into the chosen network as ReadImpedanceTexts does, a text that does not
// read keeping the value before; for an L, the minima are not read.
NetworkHints ReadNetworkTexts(const NetworkTexts& texts, TunerChoice& network);

// The three ratings' texts a preset writes in their fields (CapacitorVolts, CoilVolts,
// CoilAmps), the command line's --tenues: "t-air" and "l-relais".
struct RatingsChoice {
    std::string_view key;
    std::string_view title;  // "T à condensateurs à air : 1000 V"
    std::array<std::string, 3> texts;
};

std::vector<RatingsChoice> RatingsChoices();

// The three ratings' fields written as the preset of that key has them; an unknown key
// leaves them.
void WriteRatingsPreset(std::string_view key, NetworkTexts& texts);

// The preset whose ratings the three fields hold, empty when they hold another's or the
// user's own, so that a choice beside them shows what they are.
std::string_view RatingsPresetKey(const NetworkTexts& texts);

// The balun's choices, the ideal ones first and the default: "1:1", "4:1", then the command
// line's real baluns on a ferrite core (--balun-modele). The key is what the settings and the
// page's link keep: "1", "4", "courant-1-1", "tension-4-1".
struct BalunChoice {
    std::string_view key;
    std::string_view title;
    Balun ratio;
    BalunCore core;
};

std::span<const BalunChoice> BalunChoices();

// The index of the choice of that key: the first, the ideal 1:1, for one unknown.
std::size_t BalunChoiceIndex(std::string_view key);

// The tab's own options, as read from its fields and choices.
struct ImpedanceOptions {
    AntennaOptions antenna;
    LineOptions line;
    Balun balun = Balun::OneToOne;
    BalunCore balunCore;  // the ideal balun unless a real one is chosen
    TunerLimits tuner;
    TunerChoice network;  // the box unless the tab's selector says otherwise

    friend bool operator==(const ImpedanceOptions&, const ImpedanceOptions&) = default;
};

// Reads each text into the options, a text that does not read (or that is out of its range)
// keeping the value read before; the hint of each field is French, empty when it reads. The
// ground, the line's kind and the balun are chosen, not typed, and are left as they are.
ImpedanceHints ReadImpedanceTexts(const ImpedanceTexts& texts, ImpedanceOptions& options);

// The full model's request, or the French message of why none can be made (a box that does
// not read as "Calculer" reads it, a frequency outside every band of the plan).
struct ImpedanceRequestOrError {
    std::optional<FullModelRequest> request;
    std::string error;
};

ImpedanceRequestOrError ImpedanceRequest(const MainInputs& inputs, const CourbesOptions& options,
                                         const ImpedanceOptions& own);

// What nec2c is asked for: the antenna and the frequencies. The same key, the same feed
// points, whatever the line, the balun or the tuner.
struct AntennaKey {
    Doublet doublet;
    std::vector<double> khz;

    friend bool operator==(const AntennaKey&, const AntennaKey&) = default;
};

AntennaKey AntennaKeyOf(const FullModelRequest& request);

// A failure of the core or of nec2c as the sentence a screen shows for it.
std::string ImpedanceErrorText(const std::exception& error);

// "10", "1,5", "0,25": at most two decimals, none that is a trailing 0.
std::string ShortNumber(double value);

// "7100 kHz".
std::string FrequencyTitle(const EvaluatedFrequency& frequency);

// "245,3 + j120,5", "12,0 − j1500,4".
std::string ImpedanceText(double resistance, double reactance);

// "1,52", "12,3", "150", "∞".
std::string SwrText(double swr);

// Where a frequency stands in its column: a single frequency, or a whole band's lower edge,
// centre or upper edge, which the chart draws dashed, solid and dotted.
enum class FrequencyRole { Single, LowerEdge, Centre, UpperEdge };

std::vector<FrequencyRole> FrequencyRoles(std::span<const EvaluatedFrequency> frequencies);

inline constexpr float kDrawnFloor = 1e-3f;
inline constexpr float kDrawnCeiling = 1e9f;

// What the charts draw, which may be large (tens of megabytes for the longest line on every
// band): made once, shared by every copy of the result.
struct ImpedanceDrawing {
    // Each frequency's |Z| and SWR at the tuner at every sample, as drawn: within
    // kDrawnFloor and kDrawnCeiling, which a logarithmic axis can hold.
    std::vector<std::vector<float>> magnitudes;
    std::vector<std::vector<float>> swrs;
    // The least and the greatest of them, over every frequency and sample.
    std::array<float, 2> magnitudeSpan{kDrawnFloor, kDrawnFloor};
    std::array<float, 2> swrSpan{1.0f, 1.0f};
    // The same over the whole line reduced to that many buckets, ready to be drawn.
    std::vector<std::vector<SeriesPoint>> wholeMagnitudes;
    std::vector<std::vector<SeriesPoint>> wholeSwrs;
    std::size_t wholeLineBuckets = 0;
    // Each frequency's impedance at the tuner on the Smith chart as the line lengthens from
    // 0 to its last sample, reduced to what the chart's pixels show.
    std::vector<Polyline> smithTraces;
};

// How finely the charts are drawn: the Smith chart's diameter and the line chart's width,
// in pixels.
struct ImpedanceResolution {
    std::size_t smithPixels = 400;
    std::size_t buckets = 1000;
};

// One recalculation of the tab: the analysis at the tuner and everything drawn from it, or
// the French message of why it cannot be made.
struct ImpedanceResult {
    std::shared_ptr<const FullModelAnalysis> analysis;
    std::shared_ptr<const FullModelRequest> request;
    std::shared_ptr<const ImpedanceDrawing> drawing;
    std::vector<std::string> titles;  // each evaluated frequency's, "7100 kHz"
    std::vector<FrequencyRole> roles;
    std::vector<RangeRow> rows;
    std::string recommendation;
    double maxLength = 0.0;  // the last sample's length
    std::string error;
    // From a measurement file only: the samples that suit and whose verdict the
    // measurement's uncertainty leaves as it is, those whose verdict it may change, and the
    // file's points on the Smith chart.
    bool measured = false;
    std::vector<MatchRun> certainRuns;
    std::vector<MatchRun> uncertainRuns;
    std::vector<PlanePoint> measuredPoints;
};

// The Smith chart's traces hold at most this many points in all: more take the chart longer
// to draw than the window may wait, for a coil that shows no more.
inline constexpr std::size_t kSmithPointBudget = 40000;

// Never throws: the core's errors become the result's message.
ImpedanceResult ComputeImpedance(const FullModelRequest& request,
                                 std::span<const FeedPoint> feedPoints,
                                 ImpedanceResolution resolution = {});

// The same from a measurement file instead of nec2c; a range whose centre is uncertain has
// "17,7 ?" for its centre. Never throws.
ImpedanceResult ComputeMeasuredImpedance(const FullModelRequest& request,
                                         const MeasuredSource& source,
                                         ImpedanceResolution resolution = {});

// The file's points as the Smith chart (50 Ω) shows them, at most mostPoints of them,
// evenly taken.
std::vector<PlanePoint> MeasuredSmithPoints(const Measurement& measurement, std::size_t mostPoints);

// The result of a request that could not be made or solved.
ImpedanceResult ImpedanceFailure(std::string error);

std::vector<RangeRow> ImpedanceRangeRows(const FullModelAnalysis& analysis);

// "Longueur conseillée : 17,7 m (± 2,2 m) — fréquence la plus juste : 7100 kHz (marge 1,35)",
// and on a line of its own, a warning when that length loses more than 3 dB somewhere.
std::string ImpedanceRecommendationText(const FullModelAnalysis& analysis);

// The sample nearest to a length, within the samples.
std::size_t NearestImpedanceSample(const FullModelAnalysis& analysis, double length);

// What the tuner sees at one length, for the readout: every frequency at the nominal line
// factor, and whether it suits at every line factor examined.
struct PointRow {
    std::string frequency;  // "7100 kHz"
    std::string impedance;  // "245,3 + j120,5"
    std::string swr;        // "5,21"
    std::string loss;       // "0,31", the line's
    // A real balun's own loss, "0,08", empty for the ideal one; with a real balun the box too
    // has a total, the line's and the balun's.
    std::string balunLoss;
    // With a network: its loss and the total ("0,12", "0,43", "—" where it cannot match),
    // and its setting, "C1 250 pF · L 1,25 µH · C2 88,1 pF · 546 V"; empty for the box.
    std::string tunerLoss;
    std::string totalLoss;
    std::string setting;
    // The parts' peaks at the network's power and what each burns, as the command line's
    // check gives them: "crête à 100 W : C1 349 V 2,00 A 0,35 W · self … · ligne 635 V".
    std::string stress;
    std::string verdict;    // "oui", or what falls short: "non : R 4,2 Ω sous 10 Ω"
    std::string shortfall;  // "R 4,2 Ω sous 10 Ω", empty when the frequency suits
    PlanePoint smith;       // the point on the Smith chart
};

std::vector<PointRow> PointRows(const FullModelAnalysis& analysis, std::size_t sample);

// Whether the tuner matches every frequency there, which do not and why, and the nearest
// lengths that suit every frequency on either side.
std::string ImpedanceCheckText(const FullModelAnalysis& analysis, std::size_t sample);

// What the network can match at one frequency, as the Smith chart shades it: size × size
// cells as SmithRegionCells lays them, 1 where the network matches the cell's centre within
// its parts, the SWR limit and, when given, a loss limit on the network's own loss.
std::vector<double> NetworkRegionCells(const TunerChoice& network, double mhz,
                                       const TunerLimits& limits, std::size_t size);

// The cells of a network's region: fine for a T, coarser for an L whose exact solve costs more.
std::size_t NetworkRegionSize(const TunerChoice& network);

// The first limit the point does not meet, "R 4,2 Ω sous 10 Ω"; empty when it suits.
std::string Shortfall(const TunerPoint& point, const TunerLimits& limits);

// The samples of one frequency's drawn values between two lengths, reduced to buckets as
// the first tab's curves are.
std::vector<SeriesPoint> ReduceDrawnSeries(const FullModelAnalysis& analysis,
                                           std::span<const float> values, double fromLength,
                                           double toLength, std::size_t buckets);

}  // namespace levy::present
