// SPDX-License-Identifier: GPL-3.0-or-later
// The full model's three formats tell one answer, from feed points given here rather than by
// nec2c: the report's ranges are the JSON's and the CSV's rows marked as suiting, the CSV is
// written in pieces as it is computed, and a recommended length that loses more than 3 dB
// is told of everywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calc/decimal_text.h"
#include "calc/line_scan.h"
#include "formats/fixed_decimals.h"
#include "formats/full_model_csv.h"
#include "formats/full_model_json.h"
#include "formats/full_model_report.h"

namespace levy::test {
namespace {

struct Case {
    FullModelRequest request;
    std::vector<FeedPoint> feedPoints;
};

std::vector<FeedPoint> RandomFeedPoints(std::size_t count, std::mt19937& random) {
    std::uniform_real_distribution<double> resistance(5.0, 5000.0);
    std::uniform_real_distribution<double> reactance(-3000.0, 3000.0);
    std::vector<FeedPoint> points;
    for (std::size_t i = 0; i < count; ++i) {
        points.push_back({{resistance(random), reactance(random)}, 21});
    }
    return points;
}

// Short lines, a maximum at or near 0 often, where the examined lengths hold one more than
// the samples; tuners narrow enough that ranges begin and end anywhere.
Case RandomCase(std::mt19937& random) {
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };
    constexpr std::array<double, 5> kNearZero = {0.0, 0.05, 0.1, 0.14, 0.3};
    const double max = chance(0.4) ? kNearZero[random() % kNearZero.size()]
                                   : std::round(uniform(0.0, 30.0) * 100.0) / 100.0;
    FullModelRequest request;
    request.inputs = {uniform(5.0, 40.0), 0.95, uniform(0.6, 1.0), max};
    ColumnChoice choice;
    for (std::size_t item = 0; item < kBandCount; ++item) {
        choice.listItems.set(item, chance(0.2));
    }
    if (chance(0.5)) {
        choice.extraKhz.push_back(std::round(uniform(1800.0, 30000.0)));
    }
    if (chance(0.3) && choice.extraKhz.empty()) {
        choice.wholeBandOf = BandPlan::France;
    }
    request.columns = ChooseColumns(choice);
    // A spread keeps the line's factor within 0.1 to 1 at both its ends.
    const bool spread = chance(0.3) && request.inputs.lineVelocityFactor + 0.02 <= 1.0;
    request.lineFactorUncertainty = spread ? 0.02 : 0.0;
    request.line = {LineKind::Ladder, std::nullopt,
                    chance(0.3) ? std::optional(0.0) : std::optional(uniform(0.1, 20.0))};
    request.balun = chance(0.5) ? Balun::OneToOne : Balun::FourToOne;
    request.tuner.rMin = uniform(0.0, 60.0);
    request.tuner.rMax = uniform(200.0, 3000.0);
    request.tuner.xMax = uniform(50.0, 2000.0);
    if (chance(0.4)) {
        request.tuner.swrMax = uniform(1.5, 20.0);
    }
    if (chance(0.4)) {
        request.tuner.lossMaxDb = uniform(0.0, 3.0);
    }
    const std::size_t frequencies = EvaluatedFrequencies(request.columns).size();
    return {std::move(request), RandomFeedPoints(frequencies, random)};
}

struct ReportRange {
    double opening;
    double closing;
};

// "Longueurs de ligne possibles:", a blank line, then "0.00  à  B", "A  à  B" or "Pas de
// solution", and perhaps a blank line and the warning.
std::vector<ReportRange> ReportRanges(const std::string& report, bool& warned) {
    std::vector<ReportRange> ranges;
    std::istringstream lines(report);
    warned = false;
    for (std::string line; std::getline(lines, line);) {
        warned = warned || line.starts_with("Attention : ");
        const std::size_t join = line.find("  à  ");
        if (join == std::string::npos) {
            continue;
        }
        ranges.push_back({std::stod(line.substr(0, join)), std::stod(line.substr(join + 6))});
    }
    return ranges;
}

// The lengths of the CSV's rows whose last field is 1.
std::vector<double> SuitingRows(const std::string& csv) {
    std::vector<double> lengths;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        if (line.ends_with(",1")) {
            lengths.push_back(std::stod(line.substr(0, line.find(','))));
        }
    }
    return lengths;
}

void ExpectTheFormatsAgree(const Case& c, const std::string& name) {
    const FullModelAnalysis analysis = AnalyseAtTuner(c.request, c.feedPoints);
    const double max = c.request.inputs.maxLineLength;
    const double lastSample = analysis.lengths[analysis.sampleCount - 1];
    const nlohmann::json json =
        nlohmann::json::parse(FullModelJson(c.request, analysis, std::nullopt));
    bool warned = false;
    const std::vector<ReportRange> report = ReportRanges(FullModelReport(analysis, max), warned);
    const std::vector<double> suiting = SuitingRows(FullModelCsv(analysis));

    const nlohmann::json& ranges = json["plages"];
    ASSERT_EQ(report.size(), ranges.size()) << name;
    std::vector<double> inRanges;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const double first = ranges[i]["debut"];
        const double last = ranges[i]["fin"];
        EXPECT_NEAR(report[i].opening, first, 1e-9) << name << ", range " << i;
        EXPECT_LE(last, lastSample + 1e-9) << name << ", range " << i;
        // Closed by the next sample, or by the maximum after the last.
        const double closing = last + 1e-9 >= lastSample ? RoundReport(max) : last + 0.1;
        EXPECT_NEAR(report[i].closing, closing, 1e-6) << name << ", range " << i;
        if (!ranges[i]["marge_faible"].is_null()) {  // null without any frequency
            EXPECT_GE(ranges[i]["marge_faible"].get<double>(), 1.0) << name << ", range " << i;
        }
        for (double length = first; length <= last + 1e-9; length += 0.1) {
            inRanges.push_back(std::round(length * 10.0) / 10.0);
        }
    }
    ASSERT_EQ(suiting.size(), inRanges.size()) << name;
    for (std::size_t i = 0; i < suiting.size(); ++i) {
        EXPECT_NEAR(suiting[i], inRanges[i], 1e-9) << name;
    }
    EXPECT_EQ(json.contains("avertissement"), warned) << name;
}

TEST(FullModelFormats, AgreeOverRandomRequests) {
    std::mt19937 random(20240611);
    for (int i = 0; i < 300; ++i) {
        ExpectTheFormatsAgree(RandomCase(random), "random request " + std::to_string(i));
    }
}

// |X| 30 Ω at 0 m is beyond a tuner of 20 Ω; 0.1 m of line brings it within, but that is
// past a maximum of 0: no format may give a range there.
TEST(FullModelFormats, ALengthBeyondTheMaximumIsInNoRange) {
    FullModelRequest request;
    request.inputs = {10.0, 0.95, 0.92, 0.0};
    request.columns = ChooseColumns({{}, {28500.0}, std::nullopt});
    request.line = {LineKind::Ladder, 400.0, 0.0};
    request.tuner.xMax = 20.0;
    const std::vector<FeedPoint> load = {{{50.0, -30.0}, 21}};
    const FullModelAnalysis analysis = AnalyseAtTuner(request, load);
    ASSERT_GT(analysis.lengths.size(), analysis.sampleCount);
    ASSERT_TRUE(Suits(analysis.PointAt(0, 0.1), request.tuner));
    EXPECT_EQ(FullModelReport(analysis, 0.0),
              "Longueurs de ligne possibles:\r\n\r\nPas de solution\r\n");
    ExpectTheFormatsAgree({request, load}, "beyond the maximum");
}

// 92.7 m of a lossy line into a badly mismatched load: several dB lost, told in the report,
// the JSON and the CSV's note alike; a lossless line is never warned of.
TEST(FullModelFormats, ALossAbove3DbAtTheRecommendedLengthIsTold) {
    FullModelRequest request;
    request.inputs = {20.0, 0.95, 0.92, 20.0};
    request.columns = ChooseColumns({{}, {3650.0}, std::nullopt});
    request.line = {LineKind::Ladder, std::nullopt, 20.0};
    const std::vector<FeedPoint> load = {{{15.0, -900.0}, 21}};
    const FullModelAnalysis lossy = AnalyseAtTuner(request, load);
    const std::optional<LossWarning> warning = RecommendedLossWarning(lossy);
    ASSERT_TRUE(warning);
    EXPECT_GT(warning->lossDb, 3.0);
    EXPECT_EQ(warning->length, lossy.lengths[lossy.ranges[*lossy.recommended].centre]);
    const std::string text = *LossWarningText(lossy);
    EXPECT_TRUE(text.starts_with("la longueur conseillée, " + FixedDecimals(warning->length, 1) +
                                 " m, perd "))
        << text;
    EXPECT_NE(FullModelReport(lossy, 20.0).find("\r\nAttention : " + text + ".\r\n"),
              std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(FullModelJson(request, lossy, std::nullopt))["avertissement"],
              text);

    request.line.lossAt10Mhz = 0.0;
    const FullModelAnalysis lossless = AnalyseAtTuner(request, load);
    EXPECT_FALSE(RecommendedLossWarning(lossless));
    EXPECT_FALSE(nlohmann::json::parse(FullModelJson(request, lossless, std::nullopt))
                     .contains("avertissement"));
}

// Pieces of about a megabyte, whatever the width of a row; the bytes those of the points
// computed over the whole line at once; and a refused piece ends the writing.
TEST(FullModelCsv, IsWrittenInPiecesOfAMegabyteAsItIsComputed) {
    struct Shape {
        std::size_t frequencies;
        double max;
    };
    std::mt19937 random(7);
    for (const Shape shape : {Shape{1, 300.0}, Shape{70, 60.0}, Shape{4100, 0.3}}) {
        FullModelRequest request;
        request.inputs = {10.0, 0.95, 0.92, shape.max};
        for (std::size_t i = 0; i < shape.frequencies; ++i) {
            request.columns.push_back(
                {KilohertzText(2000.0 + double(i)), 2000.0 + double(i), 2000.0 + double(i)});
        }
        const FullModelAnalysis analysis =
            AnalyseAtTuner(request, RandomFeedPoints(shape.frequencies, random));
        std::vector<std::string> pieces;
        EXPECT_TRUE(WriteFullModelCsv(analysis, [&pieces](std::string_view piece) {
            pieces.emplace_back(piece);
            return true;
        }));
        std::string whole;
        for (const std::string& piece : pieces) {
            EXPECT_LE(piece.size(), (std::size_t{1} << 20) + 400) << shape.frequencies;
            whole += piece;
        }
        std::string expected = whole.substr(0, whole.find('\n') + 1);
        std::vector<std::vector<TunerPoint>> points;
        for (std::size_t f = 0; f < shape.frequencies; ++f) {
            points.push_back(analysis.SamplePoints(f, 0, analysis.sampleCount));
        }
        for (std::size_t sample = 0; sample < analysis.sampleCount; ++sample) {
            expected += FixedDecimals(analysis.lengths[sample], 1);
            for (std::size_t f = 0; f < shape.frequencies; ++f) {
                const TunerPoint& p = points[f][sample];
                expected += "," + FixedDecimals(p.resistance, 1) + "," +
                            FixedDecimals(p.reactance, 1) + "," + FixedDecimals(p.swr, 2) + "," +
                            FixedDecimals(p.lossDb, 2);
            }
            expected += analysis.SampleMatches(sample) ? ",1\n" : ",0\n";
        }
        EXPECT_EQ(whole, expected) << shape.frequencies;
        EXPECT_EQ(whole, FullModelCsv(analysis));

        std::size_t taken = 0;
        EXPECT_FALSE(WriteFullModelCsv(analysis, [&taken](std::string_view) {
            ++taken;
            return false;
        }));
        EXPECT_EQ(taken, 1u);
    }
}

}  // namespace
}  // namespace levy::test
