// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/arm_map.h"

#include <gtest/gtest.h>

#include "calc/decimal_text.h"
#include "formats/arm_map_csv.h"

namespace levy::test {
namespace {

AnalysisRequest ThreeBandsMedium() {
    AnalysisRequest request;
    request.inputs = ReadLineInputs({"0.95", "10", "0.92", "20"});
    request.threshold = kMediumImpedanceThreshold;
    request.columns = ChooseColumns({0b1010100, {}, {}});
    return request;
}

TEST(ArmSweep, CountsArmsAndGivesEachTheDoubleItsTextReadsAs) {
    const ArmSweep sweep{500, 1500, 50};
    EXPECT_EQ(sweep.ArmCount(), 21u);
    for (std::size_t i = 0; i < sweep.ArmCount(); ++i) {
        const long long cm = 500 + 50 * static_cast<long long>(i);
        const std::string text = std::to_string(cm / 100) + "." + std::to_string(cm % 100 / 10) +
                                 std::to_string(cm % 10);
        EXPECT_EQ(sweep.ArmLength(i), ParseNumber(text)) << text;
    }
    EXPECT_EQ((ArmSweep{100, 99, 1}).ArmCount(), 0u);
    EXPECT_EQ((ArmSweep{0, 100, 7}).ArmCount(), 15u);
}

// Each arm's row is what the analysis of that arm alone gives.
TEST(ArmMap, EachRowIsTheAnalysisOfItsArm) {
    const AnalysisRequest request = ThreeBandsMedium();
    const ArmMap map = MapArms(request, {500, 1500, 50});
    ASSERT_EQ(map.rows.size(), 21u);
    for (const ArmRow& row : map.rows) {
        AnalysisRequest alone = request;
        alone.inputs.armLength = row.armLength;
        const Analysis analysis = Analyse(alone);
        ASSERT_EQ(row.recommended.has_value(), analysis.recommended.has_value());
        std::size_t suitable = 0;
        for (std::size_t sample = 0; sample < analysis.sampleCount; ++sample) {
            suitable += analysis.SampleMatches(sample) ? 1 : 0;
        }
        EXPECT_EQ(row.suitableCount, suitable) << row.armLength;
        if (row.recommended) {
            const LineRange& best = analysis.ranges[*analysis.recommended];
            EXPECT_EQ(row.recommended->centre, best.centre) << row.armLength;
            EXPECT_EQ(row.recommended->tolerance, best.tolerance) << row.armLength;
        }
    }
}

TEST(ArmMapCsv, WritesOneRowPerArmWithEmptyFieldsWhereNothingSuits) {
    AnalysisRequest request = ThreeBandsMedium();
    request.inputs.maxLineLength = 2.0;
    const std::string csv = ArmMapCsv(MapArms(request, {1000, 1010, 5}));
    EXPECT_EQ(csv,
              "bras_m,conseil_m,tolerance_m,longueurs_ok\n"
              "10.00,,,0\n"
              "10.05,,,0\n"
              "10.10,2.0,0.0,1\n");
}

}  // namespace
}  // namespace levy::test
