// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/impedance_model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <thread>

#include "analysis/option_values.h"
#include "antenna/antenna_error.h"
#include "antenna/nec_deck.h"
#include "calc/calculation_error.h"
#include "present/full_model_output.h"
#include "present/measured_source.h"
#include "problems/problem.h"

namespace levy::present {
namespace {

// Reads the texts typed for the antenna, line, tuner and network into options, builds a
// calculation request from them, and turns the finished analysis into curves, Smith chart traces,
// table rows and French sentences. The two text readers change the caller's options in place, keep
// the previous value of a field that does not read, and return one hint per field. Both compute
// functions end in ResultOf, which draws the nominal sweeps on several threads and then writes the
// rows and the recommendation; exceptions become an error text in the result. The verdicts rely on
// the order of the analysis's sweeps: one block of all the frequencies per case examined, the
// nominal block first.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// What each number field admits; the core holds to the same ranges and says so in its own
// words, but a hint beside the field tells sooner and keeps the value read before.
struct FieldRule {
    bool optional;  // empty: the preset's value, or no limit
    double example;
    double low;
    bool lowIncluded;
    double high;
    Issue rangeHint;  // told with low and high
};

// The rows are found by the field's index, so they must stay in the order of ImpedanceField. The
// two numbers after the example are the low and high ends, and the flag between them tells whether
// the low end itself is admitted: a height of 0 is refused, a line loss of 0 accepted.
constexpr std::array<FieldRule, kImpedanceFieldCount> kRules = {{
    {false, 2.0, kThinnestWireDiameterMm, true, kLargestWireDiameterMm, Issue::WireDiameterSpan},
    {false, 10.0, 0.0, false, kHighestHeight, Issue::HeightSpan},
    {true, 450.0, kLowestLineImpedance, true, kHighestLineImpedance, Issue::LineImpedanceSpan},
    {true, 1.5, 0.0, true, kHighestLineLossDb, Issue::LineLossSpan},
    {false, 10.0, 0.0, true, kInfinity, Issue::RMinNegative},
    {false, 1500.0, 0.0, false, kInfinity, Issue::RMaxNotAboveZero},
    {false, 1500.0, 0.0, false, kInfinity, Issue::XMaxNotAboveZero},
    {true, 3.0, 1.0, false, kInfinity, Issue::SwrMaxNotAboveOne},
    {true, 1.0, 0.0, true, kInfinity, Issue::LossMaxNegative},
}};

// Serves both kinds of rule: the compile-time test finds no high member in a NetworkRule, so its
// sentence quotes the low end alone.
template <typename Rule>
std::string RangeHint(const Rule& rule) {
    if constexpr (requires { rule.high; }) {
        return ProblemSentence({rule.rangeHint, Quantity::None, {rule.low, rule.high}});
    } else {
        return ProblemSentence({rule.rangeHint, Quantity::None, {rule.low}});
    }
}

// A field's value: none for an optional field left empty.
struct FieldValue {
    // Three states come out of the pair: a value with no hint was read, no value with a hint was
    // refused, and neither means an optional field was left empty. The readers below test the hint
    // first, because a missing value alone does not tell the last two apart.
    std::optional<double> value;
    std::string hint;
};

// A field's text read against its rule: a network's fields have no upper limit, and are never
// left empty.
template <typename Rule>
FieldValue ReadAgainst(const Rule& rule, std::string_view text) {
    // Trimming comes before the test for emptiness, so a field holding nothing but blanks counts
    // as empty, not as an unreadable number.
    text = Trimmed(text);
    if (text.empty()) {
        // A NetworkRule has no optional member, so this branch vanishes for it and an empty text
        // falls through to the hint that asks for a value.
        if constexpr (requires { rule.optional; }) {
            if (rule.optional) {
                return {};
            }
        }
        return {std::nullopt,
                ProblemSentence({Issue::WriteAValue, Quantity::None, {rule.example}})};
    }
    const std::optional<double> value = ReadStrictNumber(text);
    if (!value) {
        return {std::nullopt,
                ProblemSentence({Issue::UnreadableNumber, Quantity::None, {rule.example}})};
    }
    // Whether the low end is admitted depends on the rule: with a low end of 0 excluded, 0 gives 0
    // > 0, which is false, and the range hint follows. A NaN fails either comparison.
    bool within = rule.lowIncluded ? *value >= rule.low : *value > rule.low;
    if constexpr (requires { rule.high; }) {
        // The high end is admitted, and a rule whose high end is infinite refuses nothing here.
        within = within && !(*value > rule.high);
    }
    if (!within) {
        return {std::nullopt, RangeHint(rule)};
    }
    return {value, {}};
}

FieldValue ReadField(ImpedanceField field, std::string_view text) {
    return ReadAgainst(kRules[IndexOf(field)], text);
}

std::string Metres(double length) {
    return FrenchDecimal(length, 1) + " m";
}

std::string Ohms(double value) {
    return FrenchDecimal(value, 1) + " Ω";
}

// Clamps before narrowing to float, so that an infinite SWR becomes the ceiling. With no NaN or
// infinity left in the curves, the searches for their lowest and highest values give meaningful
// spans.
float Drawn(double value) {
    if (!(value >= kDrawnFloor)) {
        return kDrawnFloor;  // and NaN too
    }
    return value > kDrawnCeiling ? kDrawnCeiling : static_cast<float>(value);
}

// Γ turns by 2βl along the line, 7° between samples at 28 MHz, and the chart's own plane
// stretches that turn where it passes near 50 Ω: a stretch of the trace longer than two of
// the chart's pixels is cut into as many exact points as it needs.
constexpr std::size_t kMostCutsPerSample = 32;
// Beyond this many samples in all, the traces are a coil that the cells reduce anyway.
constexpr std::size_t kMostFineSamples = 200000;
// Below this many samples in all, one thread does it sooner than several start.
constexpr std::size_t kFewestSharedSamples = 10000;

// What one worker makes for one frequency: a value per sample for the two curves, the same curves
// reduced over the whole line, their extremes and the Smith trace. DrawingOf later moves these
// parts into the shared drawing.
struct FrequencyDrawing {
    std::vector<float> magnitudes;
    std::vector<float> swrs;
    std::vector<SeriesPoint> wholeMagnitudes;
    std::vector<SeriesPoint> wholeSwrs;
    std::array<float, 2> magnitudeSpan{};
    float highestSwr = 1.0f;
    Polyline trace;
};

// The trace kept within its share of the Smith chart's budget.
FrequencyDrawing DrawFrequency(const FullModelAnalysis& analysis, std::size_t frequency,
                               double cell, bool fine, std::size_t buckets) {
    // The sweep index passed here is the frequency itself, which lands in the first block of
    // sweeps, so the curves and the trace show the nominal case. At least one sample is needed, as
    // the first and the last are read below without a test.
    const std::vector<TunerPoint> samples =
        analysis.SamplePoints(frequency, 0, analysis.sampleCount);
    FrequencyDrawing drawing;
    drawing.magnitudes.reserve(samples.size());
    drawing.swrs.reserve(samples.size());
    for (const TunerPoint& point : samples) {
        drawing.magnitudes.push_back(Drawn(std::hypot(point.resistance, point.reactance)));
        drawing.swrs.push_back(Drawn(point.swr));
    }
    const auto pointOf = [](const TunerPoint& point) {
        return SmithPointOf({point.resistance, point.reactance});
    };
    // One cell is one pixel of the chart, so this is the two-pixel limit beyond which a stretch is
    // cut.
    const double longestStretch = 2.0 * cell;
    CellTrace trace(cell);
    PlanePoint before = pointOf(samples.front());
    trace.Add(before);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const PlanePoint here = pointOf(samples[i]);
        const double stretch = std::hypot(here.x - before.x, here.y - before.y);
        if (fine && stretch > longestStretch) {
            // With a cell of 0.004 the limit is 0.008; a stretch of 0.03 gives 3.75, rounded up to
            // 4 cuts, hence 3 added points, the fourth being the next sample itself. The cap is
            // applied while the number is still a double, so a very large quotient is brought down
            // before the conversion to an integer.
            const auto cuts = static_cast<std::size_t>(
                std::min(std::ceil(stretch / longestStretch), double(kMostCutsPerSample)));
            const double from = analysis.lengths[i - 1];
            const double step = (analysis.lengths[i] - from) / static_cast<double>(cuts);
            for (std::size_t j = 1; j < cuts; ++j) {
                // The added points come from the model at the intermediate length, not from a
                // straight line between the two samples, so the trace follows the real curve.
                trace.Add(pointOf(analysis.PointAt(frequency, from + step * double(j))));
            }
        }
        trace.Add(here);
        before = here;
    }
    // The budget is divided equally and rounded down, so the shares of all the frequencies
    // together cannot exceed it. The division has a nonzero divisor because this runs once per
    // existing frequency.
    const std::size_t share = kSmithPointBudget / analysis.frequencies.size();
    // The reducer works on a list of traces; a list of one goes in and its single trace is moved
    // out.
    drawing.trace =
        std::move(ReduceTracesToBudget({std::move(trace).Finish()}, cell, share).front());
    const auto [lowest, highest] =
        std::minmax_element(drawing.magnitudes.begin(), drawing.magnitudes.end());
    drawing.magnitudeSpan = {*lowest, *highest};
    drawing.highestSwr = *std::max_element(drawing.swrs.begin(), drawing.swrs.end());
    // The reduced series cover the line from 0 to the last counted sample, whatever part of it is
    // shown later.
    const double end = analysis.lengths[analysis.sampleCount - 1];
    drawing.wholeMagnitudes = ReduceDrawnSeries(analysis, drawing.magnitudes, 0.0, end, buckets);
    drawing.wholeSwrs = ReduceDrawnSeries(analysis, drawing.swrs, 0.0, end, buckets);
    return drawing;
}

// Each frequency on a thread of its own, as many at once as there are processors.
std::vector<FrequencyDrawing> DrawFrequencies(const FullModelAnalysis& analysis,
                                              ImpedanceResolution resolution) {
    const std::size_t count = analysis.frequencies.size();
    // The reflection plane is 2 wide, from -1 to 1, so a chart of 800 pixels gives a cell of
    // 0.0025. The floor of 100 pixels keeps a chart not yet laid out, with a size of 0, from
    // dividing by zero.
    const double cell =
        2.0 / static_cast<double>(std::max<std::size_t>(resolution.smithPixels, 100));
    // The extra cuts are dropped for the whole drawing at once: 5 frequencies of 30000 samples
    // make 150000 and are refined, 10 of them make 300000 and are not.
    const bool fine = analysis.sampleCount * count <= kMostFineSamples;
    // Both vectors get their full size before any thread starts. Each worker then writes only to
    // the slots of the frequencies it took, which needs no lock and keeps the results in frequency
    // order whichever finishes first.
    std::vector<FrequencyDrawing> drawings(count);
    std::vector<std::exception_ptr> failures(count);
    // The shared counter hands out the work: the increment is atomic, so no frequency is taken
    // twice, and a thread that finishes early takes the next one.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t f = next++; f < count; f = next++) {
            // An exception that left a thread's function would end the program, so it is kept in
            // the frequency's slot and the worker goes on with the next frequency.
            try {
                drawings[f] = DrawFrequency(analysis, f, cell, fine, resolution.buckets);
            } catch (...) {
                failures[f] = std::current_exception();
            }
        }
    };
    // The count includes the calling thread: 3 frequencies on 8 processors give 3 threads, 2 of
    // them started here. The standard lets hardware_concurrency return 0 when it does not know,
    // hence the floor of 1.
    const std::size_t threads =
        analysis.sampleCount * count < kFewestSharedSamples
            ? 1
            : std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    {
        // The helpers live in a block of their own because a jthread joins when destroyed: past
        // the closing brace all have finished, and the drawings and failures can be read. Should
        // starting one throw, those already started are joined before the variables they refer to
        // go away.
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t) {
            helpers.emplace_back(work);
        }
        // The calling thread takes its share too, which is why the loop above starts at 1; with a
        // single thread this call does all the work.
        work();
    }
    // Read in frequency order, so when several fail the error reported does not depend on which
    // thread failed first.
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    return drawings;
}

std::shared_ptr<const ImpedanceDrawing> DrawingOf(const FullModelAnalysis& analysis,
                                                  ImpedanceResolution resolution) {
    auto drawing = std::make_shared<ImpedanceDrawing>();
    std::vector<Polyline> traces;
    for (FrequencyDrawing& frequency : DrawFrequencies(analysis, resolution)) {
        // The first frequency sets the span outright, so that the member's initial value cannot
        // widen it. The test relies on magnitudes being filled further down in the same pass.
        if (drawing->magnitudes.empty()) {
            drawing->magnitudeSpan = frequency.magnitudeSpan;
        }
        // Spans of 20 to 900 and of 35 to 2400 join into 20 to 2400, so that one axis holds every
        // frequency's curve.
        drawing->magnitudeSpan = {std::min(drawing->magnitudeSpan[0], frequency.magnitudeSpan[0]),
                                  std::max(drawing->magnitudeSpan[1], frequency.magnitudeSpan[1])};
        // Only the upper end of the SWR span moves; the lower end stays as the drawing was
        // created.
        drawing->swrSpan[1] = std::max(drawing->swrSpan[1], frequency.highestSwr);
        drawing->magnitudes.push_back(std::move(frequency.magnitudes));
        drawing->swrs.push_back(std::move(frequency.swrs));
        drawing->wholeMagnitudes.push_back(std::move(frequency.wholeMagnitudes));
        drawing->wholeSwrs.push_back(std::move(frequency.wholeSwrs));
        traces.push_back(std::move(frequency.trace));
    }
    drawing->smithTraces = std::move(traces);
    // The bucket count is kept with the drawing, so that a reader can tell at what resolution the
    // whole-line series were reduced.
    drawing->wholeLineBuckets = resolution.buckets;
    return drawing;
}

// The frequency's points at the sample, one per line factor examined, the nominal first.
std::vector<TunerPoint> PointsAtEveryFactor(const FullModelAnalysis& analysis,
                                            std::size_t frequency, double length) {
    std::vector<TunerPoint> points;
    const std::size_t count = analysis.frequencies.size();
    // Sweeps are stored in blocks of one per frequency, so a step of the frequency count stays on
    // the same frequency: with 3 frequencies, frequency 1 reads sweeps 1, 4 and 7.
    for (std::size_t sweep = frequency; sweep < analysis.sweeps.size(); sweep += count) {
        points.push_back(analysis.sweeps[sweep].At(length));
    }
    return points;
}

// Where a sweep other than the nominal one stands, said after its shortfall.
std::string SpreadOfSweep(const FullModelAnalysis& analysis, std::size_t sweep) {
    // The sweeps fall in three groups by index. With 3 frequencies and feedPointSweeps at 9,
    // sweeps 0 to 2 are nominal and add nothing, 3 to 8 move the line's factor, and those from 9
    // on move the feed point within the spread of NEC-2.
    if (sweep < analysis.frequencies.size()) {
        return {};
    }
    if (sweep < analysis.feedPointSweeps) {
        return " à un bout de l'écart du coefficient de la ligne";
    }
    return " dans l'écart de convergence de NEC-2";
}

// Empty when every point suits; otherwise what the first that does not falls short of.
std::string Verdict(const FullModelAnalysis& analysis, std::size_t frequency,
                    const std::vector<TunerPoint>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::string shortfall = Shortfall(points[i], analysis.limits);
        if (!shortfall.empty()) {
            // Rebuilds the sweep's index from the point's place in the list, the reverse of the
            // walk in PointsAtEveryFactor; with 3 frequencies, point 2 of frequency 1 is sweep 7.
            return shortfall + SpreadOfSweep(analysis, frequency + i * analysis.frequencies.size());
        }
    }
    return {};
}

// Leaving out the optional flag and the high end is what makes ReadAgainst and RangeHint treat a
// network field as required and without an upper limit. Adding a member of either name would
// change their behaviour.
struct NetworkRule {
    double example;
    double low;
    bool lowIncluded;
    Issue rangeHint;
};

// Indexed by NetworkField, so the order must follow it. The rows from the power on keep the table
// complete, while ReadNetworkField sends those fields to the two rules below.
constexpr std::array<NetworkRule, kNetworkFieldCount> kNetworkRules = {{
    {20.0, 0.0, false, Issue::CMinNotAboveZeroInT},
    {250.0, 0.0, true, Issue::CMaxNegative},
    {0.2, 0.0, true, Issue::LMinNegative},
    {25.0, 0.0, true, Issue::LMaxNegative},
    {100.0, 0.0, false, Issue::CoilQNotAboveZero},
    {1000.0, 0.0, false, Issue::CapacitorQNotAboveZero},
    {kDefaultWatts, kLeastWatts, true, Issue::PowerSpan},  // read by kPowerRule
    {1000.0, 0.0, false, Issue::RatingNotAboveZero},       // the ratings, read by kRatingRule
    {500.0, 0.0, false, Issue::RatingNotAboveZero},
    {10.0, 0.0, false, Issue::RatingNotAboveZero},
}};

// The power has an upper end, as the command line's --puissance; empty, its default.
constexpr FieldRule kPowerRule{true, kDefaultWatts, kLeastWatts,
                               true, kMostWatts,    Issue::PowerSpan};

// A rating may be left empty: no limit.
constexpr FieldRule kRatingRule{true, 1000.0, 0.0, false, kInfinity, Issue::RatingNotAboveZero};

FieldValue ReadNetworkField(NetworkField field, std::string_view text) {
    if (field == NetworkField::Power) {
        return ReadAgainst(kPowerRule, text);
    }
    // Relies on the ratings standing after Power in the enumeration: a field added there would be
    // read as an optional rating.
    if (IndexOf(field) > IndexOf(NetworkField::Power)) {
        return ReadAgainst(kRatingRule, text);
    }
    return ReadAgainst(kNetworkRules[IndexOf(field)], text);
}

// A T network has two capacitors and shows the peak voltage on C2; an L network has one, so the
// text tells on which side of the coil it stands.
std::string Setting(const NetworkMatch& match) {
    if (match.kind == TunerKind::T) {
        return "C1 " + ShortNumber(match.t.c1Pf) + " pF · L " + ShortNumber(match.t.lUh) +
               " µH · C2 " + ShortNumber(match.t.c2Pf) + " pF · " +
               FrenchDecimal(match.c2PeakVolts, 0) + " V";
    }
    return "L " + ShortNumber(match.l.lUh) + " µH · C " + ShortNumber(match.l.cPf) + " pF côté " +
           (match.l.setting.side == CapacitorSide::Transmitter ? "émetteur" : "ligne");
}

std::string PartStressText(std::string_view name, const PartStress& part) {
    return std::string(name) + " " + FrenchDecimal(part.peakVolts, 0) + " V " +
           FrenchDecimal(part.peakAmps, 2) + " A " + FrenchDecimal(part.watts, 2) + " W";
}

std::string StressText(const NetworkMatch& match, double watts) {
    std::string text = "crête à " + ShortNumber(watts) + " W : ";
    if (match.kind == TunerKind::T) {
        const TStress& s = match.tStress;
        return text + PartStressText("C1", s.c1) + " · " + PartStressText("self", s.coil) + " · " +
               PartStressText("C2", s.c2) + " · ligne " + FrenchDecimal(s.linePeakVolts, 0) + " V";
    }
    const LStress& s = match.lStress;
    return text + PartStressText("self", s.coil) + " · " + PartStressText("C", s.capacitor) +
           " · ligne " + FrenchDecimal(s.linePeakVolts, 0) + " V";
}

// The rating that refuses a point, or, with none, that the network does not reach it.
std::string LimitShortfall(RatedPart part) {
    // The search for a rated part to blame can come back with None, and then the plain sentence is
    // used, since there is no rating to quote.
    return part == RatedPart::None ? "le réseau ne l'accorde pas" : cli::LimitText(part);
}

// What a network falls short of at one factor's point: empty when it matches.
std::string NetworkShortfall(const TunerCheck& check, const TunerLimits& limits) {
    // The missing match comes first because the tests below read the SWR and the total loss as
    // those of a working setting. A limit left unset is skipped.
    if (!check.match) {
        return LimitShortfall(check.limitedBy);
    }
    if (limits.swrMax && check.point.swr > *limits.swrMax) {
        return "ROS " + SwrText(check.point.swr) + " au-dessus de " + ShortNumber(*limits.swrMax);
    }
    if (limits.lossMaxDb && check.TotalLossDb() > *limits.lossMaxDb) {
        return "pertes " + FrenchDecimal(check.TotalLossDb(), 2) + " dB au-dessus de " +
               ShortNumber(*limits.lossMaxDb) + " dB";
    }
    return {};
}

// The network's check at every line factor examined, nominal first: the first shortfall.
std::string NetworkVerdict(const FullModelAnalysis& analysis, std::size_t frequency,
                           double length) {
    const std::size_t count = analysis.frequencies.size();
    // The frequencies are kept in kHz while the network functions take MHz: 7100 becomes 7.1.
    const double mhz = analysis.frequencies[frequency].khz / 1000.0;
    for (std::size_t sweep = frequency; sweep < analysis.sweeps.size(); sweep += count) {
        TunerCheck check;
        check.point = analysis.sweeps[sweep].At(length);
        const Impedance load{check.point.resistance, check.point.reactance};
        check.match = MatchNetwork(analysis.network, mhz, load);
        // The zero put here without a match is not shown as a loss, as NetworkShortfall returns on
        // the missing match before it looks at the total.
        check.tunerLossDb = check.match ? check.match->lossDb : 0.0;
        // The limiting part is looked for only when no setting was found, since nothing limits a
        // point that matches.
        check.limitedBy = check.match ? RatedPart::None : LimitingPart(analysis.network, mhz, load);
        const std::string shortfall = NetworkShortfall(check, analysis.limits);
        if (!shortfall.empty()) {
            return shortfall + SpreadOfSweep(analysis, sweep);
        }
    }
    return {};
}

}  // namespace

// Turns each preset's ratings into the texts its fields would hold, an absent rating becoming an
// empty text. The three texts go in the order capacitor volts, coil volts, coil amps, which
// kRatingFields must share.
std::vector<RatingsChoice> RatingsChoices() {
    std::vector<RatingsChoice> choices;
    for (const RatingsPreset& preset : kRatingsPresets) {
        const auto text = [](const std::optional<double>& rating) {
            return rating ? ShortNumber(*rating) : std::string();
        };
        const PartRatings& ratings = preset.ratings;
        choices.push_back(
            {preset.key,
             preset.key == "t-air" ? "T à condensateurs à air : 1000 V" : "L à relais : 500 V",
             {text(ratings.capacitorVolts), text(ratings.coilVolts), text(ratings.coilAmps)}});
    }
    return choices;
}

namespace {

// Pairs the position of a text in a RatingsChoice with the field it belongs to; writing and
// recognising a preset both go through it.
constexpr std::array<NetworkField, 3> kRatingFields = {
    NetworkField::CapacitorVolts, NetworkField::CoilVolts, NetworkField::CoilAmps};

}  // namespace

// Replaces the three rating fields and leaves the other texts alone. A key that names no preset
// changes nothing.
void WriteRatingsPreset(std::string_view key, NetworkTexts& texts) {
    for (const RatingsChoice& choice : RatingsChoices()) {
        if (choice.key == key) {
            for (std::size_t i = 0; i < kRatingFields.size(); ++i) {
                texts[IndexOf(kRatingFields[i])] = choice.texts[i];
            }
        }
    }
}

// The same values count, however written: "1000", " 1000,0 ".
std::string_view RatingsPresetKey(const NetworkTexts& texts) {
    for (const RatingsChoice& choice : RatingsChoices()) {
        bool same = true;
        for (std::size_t i = 0; i < kRatingFields.size(); ++i) {
            const std::string_view typed = Trimmed(texts[IndexOf(kRatingFields[i])]);
            const std::optional<double> value = ReadStrictNumber(typed);
            // An empty preset text is matched by an empty field alone. Otherwise the two are
            // compared as numbers, and a typed text that does not read matches nothing. The
            // preset's own text is read back without a test, so what ShortNumber writes must stay
            // readable by ReadStrictNumber.
            same = same && (choice.texts[i].empty()
                                ? typed.empty()
                                : value && *value == *ReadStrictNumber(choice.texts[i]));
        }
        if (same) {
            return choice.key;
        }
    }
    // Ratings that match no preset give an empty key.
    return {};
}

// The table is built once, at the first call, and lives to the end of the program, so the span
// handed out stays valid. Both preset lookups are dereferenced directly: their keys must exist in
// the balun table.
std::span<const BalunChoice> BalunChoices() {
    static const std::array<BalunChoice, 4> kChoices = [] {
        const BalunPreset& current = *FindBalunPreset("courant-1-1");
        const BalunPreset& voltage = *FindBalunPreset("tension-4-1");
        return std::array<BalunChoice, 4>{{
            {"1", "1:1", Balun::OneToOne, {}},
            {"4", "4:1", Balun::FourToOne, {}},
            {current.key, "1:1 courant (ferrite)", current.ratio, current.core},
            {voltage.key, "4:1 tension (ferrite)", voltage.ratio, voltage.core},
        }};
    }();
    return kChoices;
}

std::size_t BalunChoiceIndex(std::string_view key) {
    const std::span<const BalunChoice> choices = BalunChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].key == key) {
            return i;
        }
    }
    // An unknown key falls back to the first choice, the plain 1:1, so the index returned can be
    // used without a test.
    return 0;
}

// The texts follow the order of NetworkField: the two ends of C, the two ends of L, the two Q
// factors, the power, then three empty ratings, which mean no limit. An L network starts its
// ranges at 0, and the decimal comma is the one the fields are typed with.
NetworkTexts NetworkPresetTexts(TunerKind kind) {
    if (kind == TunerKind::L) {
        return {"0", "1300", "0", "8,5", "100", "1000", "100", "", "", ""};
    }
    return {"20", "250", "0,2", "25", "100", "1000", "100", "", "", ""};
}

// The kind already in the network decides which half is filled, so it must be set before the call.
// Fields that do not read leave their setting as it was, and the hints come back in field order.
NetworkHints ReadNetworkTexts(const NetworkTexts& texts, TunerChoice& network) {
    std::array<FieldValue, kNetworkFieldCount> values;
    for (std::size_t i = 0; i < kNetworkFieldCount; ++i) {
        values[i] = ReadNetworkField(static_cast<NetworkField>(i), texts[i]);
    }
    const auto value = [&values](NetworkField field) { return values[IndexOf(field)].value; };
    const bool isL = network.kind == TunerKind::L;
    // An L network has no lower ends to set, so whatever those two fields hold is forgotten, hint
    // included. Otherwise an empty one would ask for a value and keep the upper end from being
    // applied.
    if (isL) {
        values[IndexOf(NetworkField::CMin)] = {};
        values[IndexOf(NetworkField::LMin)] = {};
    }
    // Each range as a pair, so that one end read without the other cannot invert it.
    const auto pair = [&](NetworkField low, NetworkField high, PartRange& range,
                          std::optional<Issue> hint) {
        const double from = isL ? 0.0 : value(low).value_or(range.min);
        const double to = value(high).value_or(range.max);
        FieldValue& highValue = values[IndexOf(high)];
        // The hint about inverted ends is given only when both were read, so it does not cover a
        // more precise one. With 300 as the minimum and 250 as the maximum, the maximum gets the
        // hint, which then stops the assignment below, and the previous range stays whole.
        if (highValue.hint.empty() && values[IndexOf(low)].hint.empty() && from > to && hint) {
            highValue.hint = ProblemSentence(*hint);
        }
        if (highValue.hint.empty() && values[IndexOf(low)].hint.empty()) {
            range = {from, to};
        }
    };
    if (isL) {
        // An L network stores just its maxima, so ranges starting at 0 are made up for the shared
        // pair logic and their upper ends copied back. No hint about inversion is passed, as an
        // accepted maximum is never below 0.
        PartRange c{0.0, network.l.cMaxPf};
        PartRange l{0.0, network.l.lMaxUh};
        pair(NetworkField::CMin, NetworkField::CMax, c, std::nullopt);
        pair(NetworkField::LMin, NetworkField::LMax, l, std::nullopt);
        network.l.cMaxPf = c.max;
        network.l.lMaxUh = l.max;
    } else {
        pair(NetworkField::CMin, NetworkField::CMax, network.t.c1Pf, Issue::CMaxBelowCMin);
        // The two capacitors of a T share one pair of fields. The copy is taken after the pair has
        // been settled, so when the pair is refused both get the range kept in c1Pf.
        network.t.c2Pf = network.t.c1Pf;
        pair(NetworkField::LMin, NetworkField::LMax, network.t.lUh, Issue::LMaxBelowLMin);
    }
    double& coilQ = isL ? network.l.coilQ : network.t.coilQ;
    double& capacitorQ = isL ? network.l.capacitorQ : network.t.capacitorQ;
    coilQ = value(NetworkField::CoilQ).value_or(coilQ);
    capacitorQ = value(NetworkField::CapacitorQ).value_or(capacitorQ);
    // An empty power and an unreadable one both come back without a value, so the text is looked
    // at again: empty means the default, unreadable means the power in use before.
    const bool powerEmpty = Trimmed(texts[IndexOf(NetworkField::Power)]).empty();
    const double watts =
        powerEmpty ? kDefaultWatts : value(NetworkField::Power).value_or(network.Power().watts);
    // The power goes to both kinds of network, not just the one in use, and the ratings below do
    // the same, so changing the kind does not bring back an older figure.
    network.t.power.watts = watts;
    network.l.power.watts = watts;
    // A rating that does not read keeps the one before; an empty one is none.
    PartRatings ratings = network.Power().ratings;
    const auto rating = [&values](NetworkField field, std::optional<double>& kept) {
        const FieldValue& read = values[IndexOf(field)];
        // The hint decides, not the value: after a rating of 1000, an empty field clears it, while
        // "abc" has a hint and leaves 1000 in place.
        kept = read.hint.empty() ? read.value : kept;
    };
    rating(NetworkField::CapacitorVolts, ratings.capacitorVolts);
    rating(NetworkField::CoilVolts, ratings.coilVolts);
    rating(NetworkField::CoilAmps, ratings.coilAmps);
    network.t.power.ratings = ratings;
    network.l.power.ratings = ratings;
    NetworkHints hints;
    for (std::size_t i = 0; i < kNetworkFieldCount; ++i) {
        hints[i] = values[i].hint;
    }
    return hints;
}

// Samples the reflection plane on a square grid, row by row from the lowest y, and marks with 1
// each cell whose centre the network matches within the limits, with 0 the others. The solver is
// prepared once for the frequency and reused for each load.
std::vector<double> NetworkRegionCells(const TunerChoice& network, double mhz,
                                       const TunerLimits& limits, std::size_t size) {
    std::vector<double> cells(size * size, 0.0);
    const LossSolver solve = NetworkLossSolver(network, mhz);
    for (std::size_t row = 0; row < size; ++row) {
        for (std::size_t column = 0; column < size; ++column) {
            // Takes the centre of the cell, not its edge: a size of 4 gives -0.75, -0.25, 0.25 and
            // 0.75.
            const double x = -1.0 + (2.0 * double(column) + 1.0) / double(size);
            const double y = -1.0 + (2.0 * double(row) + 1.0) / double(size);
            const std::complex<double> reflection(x, y);
            // Points on or outside the unit circle are not loads with a positive resistance and
            // stay at 0. Skipping them also keeps the division below away from a reflection of 1,
            // where the divisor would be zero.
            if (std::norm(reflection) >= 1.0) {
                continue;
            }
            // Inverts the reflection formula: a reflection of 0 gives the reference impedance, and
            // 0.5 gives 1.5 / 0.5, three times the reference.
            const Impedance load = kSmithReference * (1.0 + reflection) / (1.0 - reflection);
            // The SWR limit depends on the load alone, so it is tested before the solver is called
            // for nothing.
            if (limits.swrMax && StandingWaveRatio(load) > *limits.swrMax) {
                continue;
            }
            const std::optional<double> loss = solve(load);
            cells[row * size + column] =
                loss && (!limits.lossMaxDb || *loss <= *limits.lossMaxDb) ? 1.0 : 0.0;
        }
    }
    return cells;
}

// The number of cells grows with the square of this: up to 1600 solver calls for an L network and
// 6400 for a T.
std::size_t NetworkRegionSize(const TunerChoice& network) {
    return network.kind == TunerKind::L ? 40 : 80;
}

// In the order of ImpedanceField. The empty texts stand at the fields kRules calls optional; the
// others would get a hint if left empty.
ImpedanceTexts DefaultImpedanceTexts() {
    return {"2", "10", "", "", "10", "1500", "1500", "", ""};
}

// Each field is read first, then the pair of resistances is settled, and only then are the options
// written, so the RMax hint may still be added by comparison with RMin. The hints are copied out
// last for that reason.
ImpedanceHints ReadImpedanceTexts(const ImpedanceTexts& texts, ImpedanceOptions& options) {
    std::array<FieldValue, kImpedanceFieldCount> values;
    for (std::size_t i = 0; i < kImpedanceFieldCount; ++i) {
        values[i] = ReadField(static_cast<ImpedanceField>(i), texts[i]);
    }
    const auto& read = [&values](ImpedanceField field) -> const FieldValue& {
        return values[IndexOf(field)];
    };
    // True only when the field holds a value: no hint and a text that is not blank. The two
    // dereferences below depend on it.
    const auto readable = [&texts, &read](ImpedanceField field) {
        return read(field).hint.empty() && !Trimmed(texts[IndexOf(field)]).empty();
    };
    // The two resistances are read as a pair: one without the other could invert them.
    const double rMin =
        readable(ImpedanceField::RMin) ? *read(ImpedanceField::RMin).value : options.tuner.rMin;
    const double rMax =
        readable(ImpedanceField::RMax) ? *read(ImpedanceField::RMax).value : options.tuner.rMax;
    FieldValue& rMaxValue = values[IndexOf(ImpedanceField::RMax)];
    // RMin 200 with RMax 100 reads well field by field but is out of order, so RMax gets the hint.
    // When either field already has a hint the comparison used a previous value, and nothing is
    // added.
    if (!ResistancesInOrder(rMin, rMax) && rMaxValue.hint.empty() &&
        read(ImpedanceField::RMin).hint.empty()) {
        rMaxValue.hint = ProblemSentence(Issue::RMaxNotAboveRMin);
    }
    // Both resistances are written or neither is: a good RMin beside a refused RMax waits, and the
    // options keep the pair they had.
    const bool pairReads = rMaxValue.hint.empty() && read(ImpedanceField::RMin).hint.empty();
    if (pairReads) {
        options.tuner.rMin = rMin;
        options.tuner.rMax = rMax;
    }

    // For the optional fields the target is itself optional: an empty text has no hint and no
    // value, so it clears the earlier setting.
    const auto apply = [&read](ImpedanceField field, auto& target) {
        if (read(field).hint.empty()) {
            target = read(field).value;
        }
    };
    // Dereferences without testing the value, which holds because a required field left empty gets
    // a hint. Making one of these fields optional in kRules would break that.
    const auto applyRequired = [&read](ImpedanceField field, double& target) {
        if (read(field).hint.empty()) {
            target = *read(field).value;
        }
    };
    applyRequired(ImpedanceField::WireDiameter, options.antenna.wireDiameterMm);
    applyRequired(ImpedanceField::Height, options.antenna.height);
    apply(ImpedanceField::LineImpedance, options.line.impedance);
    apply(ImpedanceField::LineLoss, options.line.lossAt10Mhz);
    applyRequired(ImpedanceField::XMax, options.tuner.xMax);
    apply(ImpedanceField::SwrMax, options.tuner.swrMax);
    apply(ImpedanceField::LossMax, options.tuner.lossMaxDb);

    ImpedanceHints hints;
    for (std::size_t i = 0; i < kImpedanceFieldCount; ++i) {
        hints[i] = values[i].hint;
    }
    return hints;
}

// Gathers the inputs, the chosen columns and the options into one request. Reading the line inputs
// or choosing the columns may throw; the exception becomes a sentence, and the result then holds
// an error and no request.
ImpedanceRequestOrError ImpedanceRequest(const MainInputs& inputs, const CourbesOptions& options,
                                         const ImpedanceOptions& own) {
    ImpedanceRequestOrError made;
    try {
        FullModelRequest request;
        request.inputs = ReadLineInputs(inputs.texts);
        ColumnChoice choice;
        choice.listItems = inputs.bands;
        choice.extraKhz = options.extraKhz;
        // The band plan is passed on only when whole bands are asked for; otherwise the choice
        // keeps its own default.
        if (options.wholeBand) {
            choice.wholeBandOf = options.plan;
        }
        request.columns = ChooseColumns(choice);
        request.lineFactorUncertainty = options.uncertainty.line;
        request.antenna = own.antenna;
        request.line = own.line;
        request.balun = own.balun;
        request.balunCore = own.balunCore;
        request.tuner = own.tuner;
        request.network = own.network;
        made.request = std::move(request);
    } catch (const std::exception& error) {
        made.error = ImpedanceErrorText(error);
    }
    return made;
}

// Two requests with the same doublet and the same frequencies in the same order get equal keys.
// Nothing else in the request enters the key, apart from what DoubletOf draws from it.
AntennaKey AntennaKeyOf(const FullModelRequest& request) {
    AntennaKey key{DoubletOf(request), {}};
    for (const EvaluatedFrequency& frequency : EvaluatedFrequencies(request.columns)) {
        key.khz.push_back(frequency.khz);
    }
    return key;
}

// The report's own faults are already sentences.
std::string ImpedanceErrorText(const std::exception& error) {
    if (dynamic_cast<const CalculationError*>(&error) != nullptr) {
        return error.what();
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return "Mémoire insuffisante pour ce calcul.";
    }
    if (const auto* choice = dynamic_cast<const ChoiceError*>(&error)) {
        return ProblemSentence(choice->problem());
    }
    if (const auto* antenna = dynamic_cast<const AntennaError*>(&error)) {
        return ProblemSentence(antenna->problem());
    }
    if (const auto* engine = dynamic_cast<const NecFailure*>(&error)) {
        return ProblemSentence(engine->problem());
    }
    // An exception of no type known above still reaches the user, its own text placed inside the
    // general sentence.
    return ProblemSentence({Issue::UnexpectedFailure, Quantity::None, {}, {}, {error.what()}});
}

// Writes two decimals, then drops the useless ones: 8.5 passes through "8,50" to "8,5", and 20
// through "20,00" to "20". The test for a comma protects the zeros of a whole number, as "20"
// would otherwise lose its own.
std::string ShortNumber(double value) {
    std::string text = FrenchDecimal(value, 2);
    if (text.find(',') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == ',') {
            text.pop_back();
        }
    }
    return text;
}

std::string FrequencyTitle(const EvaluatedFrequency& frequency) {
    return frequency.name + " kHz";
}

// The sign is chosen after rounding: -0.04 would print as zero, so it is written "+ j0,0", while
// -12.34 gives "− j12,3". The minus goes in the sign, which is why the magnitude is printed from
// the absolute value.
std::string ImpedanceText(double resistance, double reactance) {
    const std::string sign =
        reactance < 0.0 && FrenchDecimal(-reactance, 1) != "0,0" ? " − j" : " + j";
    return FrenchDecimal(resistance, 1) + sign + FrenchDecimal(std::fabs(reactance), 1);
}

// Keeps about three significant figures: 3.456 gives "3,46", 34.56 gives "34,6" and 345.6 gives
// "346". A NaN is shown as infinity too.
std::string SwrText(double swr) {
    if (!std::isfinite(swr)) {
        return "∞";
    }
    return FrenchDecimal(swr, swr < 10.0 ? 2 : swr < 100.0 ? 1 : 0);
}

// Finds a band by neighbours sharing a column, so the frequencies of one column must stand side by
// side. Columns 0, 1, 1, 1, 2 give Single, LowerEdge, Centre, UpperEdge, Single; a column of two
// has its edges and no centre.
std::vector<FrequencyRole> FrequencyRoles(std::span<const EvaluatedFrequency> frequencies) {
    std::vector<FrequencyRole> roles;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const std::size_t column = frequencies[i].column;
        const bool sharedBefore = i > 0 && frequencies[i - 1].column == column;
        const bool sharedAfter = i + 1 < frequencies.size() && frequencies[i + 1].column == column;
        if (!sharedBefore && !sharedAfter) {
            roles.push_back(FrequencyRole::Single);
        } else if (!sharedBefore) {
            roles.push_back(FrequencyRole::LowerEdge);
        } else if (sharedAfter) {
            roles.push_back(FrequencyRole::Centre);
        } else {
            roles.push_back(FrequencyRole::UpperEdge);
        }
    }
    return roles;
}

ImpedanceResult ImpedanceFailure(std::string error) {
    ImpedanceResult result;
    result.error = std::move(error);
    return result;
}

namespace {

// Builds the display parts that both kinds of calculation share. The request is copied, so the
// result stays complete when the caller's goes away. The analysis needs at least one sample, its
// last length being read without a test.
ImpedanceResult ResultOf(std::shared_ptr<const FullModelAnalysis> analysis,
                         const FullModelRequest& request, ImpedanceResolution resolution) {
    ImpedanceResult result;
    result.request = std::make_shared<FullModelRequest>(request);
    result.maxLength = analysis->lengths[analysis->sampleCount - 1];
    result.roles = FrequencyRoles(analysis->frequencies);
    for (const EvaluatedFrequency& frequency : analysis->frequencies) {
        result.titles.push_back(FrequencyTitle(frequency));
    }
    result.drawing = DrawingOf(*analysis, resolution);
    result.rows = ImpedanceRangeRows(*analysis);
    result.recommendation = ImpedanceRecommendationText(*analysis);
    // Moved last, as each line above still reads the analysis through this pointer.
    result.analysis = std::move(analysis);
    return result;
}

// So many dots show a sweep's shape; more would only slow the chart.
constexpr std::size_t kMostMeasuredDots = 2000;

// Why the recommendation is where it is, and how sure, on a line of its own after the
// recommended length's, before any warning.
std::string WithMeasuredNote(const std::string& text, bool near, bool centreUncertain,
                             double measuredThrough) {
    std::string note;
    if (near) {
        note = "La plage la plus proche de la longueur mesurée (" +
               FrenchDecimal(measuredThrough, 1) + " m), où la prédiction est la plus sûre";
    }
    if (centreUncertain) {
        // The clause opens a sentence when it stands alone and continues one after the first
        // remark, hence the two spellings.
        note += note.empty() ? "Son centre" : " ; son centre";
        note += " est incertain : une erreur de mesure dans l'écart donné peut le faire refuser";
    }
    if (note.empty()) {
        return text;
    }
    // The note goes after the first line: "A\nB" becomes "A", the note, then "B", whose own line
    // break is kept by cutting at it. Without a break the whole text is taken and nothing follows
    // the note.
    const std::size_t end = text.find('\n');
    return text.substr(0, end) + "\n" + note + "." +
           (end == std::string::npos ? "" : text.substr(end));
}

}  // namespace

// A calculation that fails with a standard exception gives a result holding only its error text,
// so the caller looks at the result instead of catching.
ImpedanceResult ComputeImpedance(const FullModelRequest& request,
                                 std::span<const FeedPoint> feedPoints,
                                 ImpedanceResolution resolution) {
    try {
        return ResultOf(std::make_shared<FullModelAnalysis>(AnalyseAtTuner(request, feedPoints)),
                        request, resolution);
    } catch (const std::exception& error) {
        return ImpedanceFailure(ImpedanceErrorText(error));
    }
}

// Adds to the ordinary result what a measured source brings: matching lengths split into certain
// and uncertain runs, question marks, the measured dots and notes on the recommendation.
ImpedanceResult ComputeMeasuredImpedance(const FullModelRequest& request,
                                         const MeasuredSource& source,
                                         ImpedanceResolution resolution) {
    try {
        MeasuredModelAnalysis measured = AnalyseMeasuredModel(request, source);
        // This and the values gathered below are taken from the measured analysis before its model
        // is moved into the result; asking about a sample afterwards would read an emptied model.
        const bool near = measured.recommendedNearMeasurement;
        std::vector<MatchRun> uncertainRuns = measured.UncertainRuns();
        std::vector<MatchRun> certainRuns;
        for (std::size_t sample = 0; sample < measured.model.sampleCount; ++sample) {
            // A sample enters the certain runs when it matches and no measuring error within the
            // given spread would change that. Samples are visited in increasing order, so
            // neighbours can join into one run.
            if (measured.model.SampleMatches(sample) && !measured.SampleUncertain(sample)) {
                ExtendRuns(certainRuns, sample);
            }
        }
        // The recommendation is optional and is tested before it is used as an index into the
        // ranges.
        const bool centreUncertain =
            measured.model.recommended &&
            measured.SampleUncertain(measured.model.ranges[*measured.model.recommended].centre);
        std::vector<bool> uncertainCentres;
        for (const LineRange& range : measured.model.ranges) {
            uncertainCentres.push_back(measured.SampleUncertain(range.centre));
        }
        ImpedanceResult result = ResultOf(
            std::make_shared<FullModelAnalysis>(std::move(measured.model)), request, resolution);
        result.measured = true;
        // Rows and ranges are paired by position, and the double bound keeps the walk inside both
        // lists.
        for (std::size_t i = 0; i < result.rows.size() && i < uncertainCentres.size(); ++i) {
            if (uncertainCentres[i]) {
                result.rows[i].centre += " ?";
            }
        }
        result.certainRuns = std::move(certainRuns);
        result.uncertainRuns = std::move(uncertainRuns);
        result.measuredPoints = MeasuredSmithPoints(source.measurement, kMostMeasuredDots);
        // Starts from the text ResultOf has written, and comes before the remark on sparse
        // measurements, which is thus the last line.
        result.recommendation =
            WithMeasuredNote(result.recommendation, near, centreUncertain, source.measuredThrough);
        const std::string sparse =
            SparseMeasurementNote(source.measurement, result.analysis->frequencies);
        if (!sparse.empty()) {
            result.recommendation += "\n" + sparse;
        }
        return result;
    } catch (const std::exception& error) {
        return ImpedanceFailure(ImpedanceErrorText(error));
    }
}

std::vector<PlanePoint> MeasuredSmithPoints(const Measurement& measurement,
                                            std::size_t mostPoints) {
    const std::size_t count = measurement.points.size();
    // Rounds up so that the limit holds: 4500 points with 2000 allowed give a step of 3 and 1500
    // dots, where rounding down would give 2 and 2250. The limit must be at least 1, as it is the
    // divisor.
    const std::size_t step = std::max<std::size_t>(1, (count + mostPoints - 1) / mostPoints);
    std::vector<PlanePoint> points;
    for (std::size_t i = 0; i < count; i += step) {
        const std::complex<double> s = measurement.points[i].reflection;
        // A reflection measured against the chart's own reference is already a point of the chart.
        // So is a reflection of 1, the open circuit, whose place is the same for any reference and
        // whose impedance is infinite. The others go through their impedance to be referred anew.
        if (measurement.referenceOhms == kSmithReference || s == 1.0) {
            points.push_back({s.real(), s.imag()});
        } else {
            points.push_back(SmithPointOf(ImpedanceOfReflection(s, measurement.referenceOhms)));
        }
    }
    return points;
}

std::vector<RangeRow> ImpedanceRangeRows(const FullModelAnalysis& analysis) {
    return RangeRowsOf(
        analysis.lengths, analysis.ranges, analysis.recommended,
        [&](std::size_t column) { return FrequencyTitle(analysis.frequencies[column]); });
}

std::string ImpedanceRecommendationText(const FullModelAnalysis& analysis) {
    if (!analysis.recommended) {
        return "Aucune longueur ne permet au coupleur d'accorder toutes les fréquences.";
    }
    const LineRange& range = analysis.ranges[*analysis.recommended];
    std::string text = RecommendedLengthText(analysis.lengths, range);
    // The same weakestFactor has two meanings: with a network it is printed as a loss in dB,
    // without one as a margin. Testing for the network first keeps the unit right.
    if (range.weakestColumn && analysis.network.IsNetwork()) {
        text += " — plus fortes pertes : ";
        text += FrequencyTitle(analysis.frequencies[*range.weakestColumn]);
        text += " (";
        text += FrenchDecimal(range.weakestFactor, 2);
        text += " dB)";
        if (analysis.recommendationRule == kLeastLossFallbackRule) {
            text += " ; aucune plage n'a ± 0,3 m, la plus longue est conseillée";
        }
    } else if (range.weakestColumn) {
        text += " — fréquence la plus juste : ";
        text += FrequencyTitle(analysis.frequencies[*range.weakestColumn]);
        text += " (marge ";
        text += FrenchDecimal(range.weakestFactor, 2);
        text += ")";
    }
    // The warning starts on a new line, and WithMeasuredNote counts on that break to slip its note
    // in before it.
    if (const std::optional<LossWarning> warning = RecommendedLossWarning(analysis)) {
        // A network's own loss is in the figure, and the ham would otherwise blame the line.
        text += std::string("\nAttention : à cette longueur, la ligne perd ") +
                (analysis.network.IsNetwork() ? "(réseau compris) " : "") +
                FrenchDecimal(warning->lossDb, 2) + " dB sur " +
                FrequencyTitle(analysis.frequencies[warning->frequency]) +
                ", plus de 3 dB : plus de la moitié de la puissance.";
    }
    return text;
}

std::size_t NearestImpedanceSample(const FullModelAnalysis& analysis, double length) {
    return NearestLengthSample(analysis.lengths, analysis.sampleCount, length);
}

// Makes one row per frequency at a sample. The figures shown are those of the nominal sweep, while
// the verdict covers all the sweeps of the frequency, so a row can show a working setting and
// still say no.
std::vector<PointRow> PointRows(const FullModelAnalysis& analysis, std::size_t sample) {
    const double length = analysis.lengths[sample];
    std::vector<PointRow> rows;
    for (std::size_t f = 0; f < analysis.frequencies.size(); ++f) {
        const std::vector<TunerPoint> points = PointsAtEveryFactor(analysis, f, length);
        // The first point is the nominal one; taking it requires at least one sweep for the
        // frequency.
        const TunerPoint& nominal = points.front();
        PointRow row;
        row.frequency = FrequencyTitle(analysis.frequencies[f]);
        row.impedance = ImpedanceText(nominal.resistance, nominal.reactance);
        row.swr = SwrText(nominal.swr);
        row.loss = FrenchDecimal(nominal.lossDb, 2);
        // With an ideal balun the two loss columns stay empty here; a network fills the total
        // further down.
        const bool realBalun = !analysis.balunCore.IsIdeal();
        if (realBalun) {
            row.balunLoss = FrenchDecimal(nominal.balunLossDb, 2);
            row.totalLoss = FrenchDecimal(nominal.LossBeforeTunerDb(), 2);
        }
        if (analysis.network.IsNetwork()) {
            const TunerCheck check = analysis.CheckAt(f, length);
            row.tunerLoss = check.match ? FrenchDecimal(check.tunerLossDb, 2) : "—";
            // Replaces the total written for a real balun, since the network's own loss now counts
            // in it. Without a match there is no total to give, hence the dash.
            row.totalLoss = check.match ? FrenchDecimal(check.TotalLossDb(), 2) : "—";
            row.setting = check.match ? Setting(*check.match) : "";
            row.stress =
                check.match ? StressText(*check.match, analysis.network.Power().watts) : "";
            row.shortfall = NetworkVerdict(analysis, f, length);
        } else {
            row.shortfall = Verdict(analysis, f, points);
        }
        row.verdict = row.shortfall.empty() ? "oui" : "non : " + row.shortfall;
        row.smith = SmithPointOf({nominal.resistance, nominal.reactance});
        rows.push_back(std::move(row));
    }
    return rows;
}

// Returns the first limit broken, in the order resistance, reactance, SWR, loss, so a point
// failing several is blamed on one. A value equal to its limit passes. A resistance of 8 with a
// minimum of 10 gives "R 8,0 Ω sous 10 Ω".
std::string Shortfall(const TunerPoint& point, const TunerLimits& limits) {
    // Written as a negation so that a NaN resistance is refused here instead of passing each
    // comparison below.
    if (!(point.resistance >= limits.rMin)) {
        return "R " + Ohms(point.resistance) + " sous " + ShortNumber(limits.rMin) + " Ω";
    }
    if (point.resistance > limits.rMax) {
        return "R " + Ohms(point.resistance) + " au-dessus de " + ShortNumber(limits.rMax) + " Ω";
    }
    if (std::fabs(point.reactance) > limits.xMax) {
        return "|X| " + Ohms(std::fabs(point.reactance)) + " au-dessus de " +
               ShortNumber(limits.xMax) + " Ω";
    }
    if (limits.swrMax && point.swr > *limits.swrMax) {
        return "ROS " + SwrText(point.swr) + " au-dessus de " + ShortNumber(*limits.swrMax);
    }
    if (limits.lossMaxDb && point.LossBeforeTunerDb() > *limits.lossMaxDb) {
        return "pertes " + FrenchDecimal(point.LossBeforeTunerDb(), 2) + " dB au-dessus de " +
               ShortNumber(*limits.lossMaxDb) + " dB";
    }
    return {};
}

std::string ImpedanceCheckText(const FullModelAnalysis& analysis, std::size_t sample) {
    const std::string at = "À " + Metres(analysis.lengths[sample]);
    // Without a frequency there are no rows, and the sentence built below would have no verb, so
    // this case has its own answer.
    if (analysis.frequencies.empty()) {
        return at + " : aucune fréquence choisie, toute longueur convient.";
    }
    std::string matched;
    std::string refused;
    for (const PointRow& row : PointRows(analysis, sample)) {
        // Each frequency joins one of two lists, and the comma goes in only when the chosen list
        // already holds a name.
        std::string& list = row.shortfall.empty() ? matched : refused;
        list += list.empty() ? "" : ", ";
        list += row.frequency;
        if (!row.shortfall.empty()) {
            list += " (" + row.shortfall + ")";
        }
    }
    std::string text = at + ", le coupleur ";
    if (!matched.empty()) {
        text += "accorde " + matched;
    }
    if (!refused.empty()) {
        // The wording depends on whether something matched: the refusal is either the sentence's
        // main verb or a second clause after the matched frequencies.
        text += (matched.empty() ? "n'accorde pas " : " ; il n'accorde pas ") + refused;
    }
    return text + ".\n" +
           WhereToCut(analysis.lengths, analysis.sampleCount, analysis.SampleRuns(), sample,
                      "toutes les fréquences");
}

// Reduces one drawn curve between two lengths. The values must hold one entry per sample of the
// analysis, as they are read by sample index; the span is only a view, so the curve behind it must
// outlive the call.
std::vector<SeriesPoint> ReduceDrawnSeries(const FullModelAnalysis& analysis,
                                           std::span<const float> values, double fromLength,
                                           double toLength, std::size_t buckets) {
    return ReduceSamples(
        analysis.lengths, analysis.sampleCount,
        [values](std::size_t i) { return static_cast<double>(values[i]); }, fromLength, toLength,
        buckets);
}

}  // namespace levy::present
