// SPDX-License-Identifier: GPL-3.0-or-later
// The full model over a sweep of arms, with the real nec2c: each row as the single arm's
// full model finds it, a second map answered from the disk, progress by arms, cancellation.
#include "fullmodel/full_model_map.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stop_token>

#include "antenna/antenna_error.h"
#include "calc/calculation_error.h"

namespace levy::test {
namespace {

namespace fs = std::filesystem;

FullModelRequest MapRequest() {
    FullModelRequest request;
    request.inputs = ReadLineInputs({"0.95", "10", "0.92", "30"});
    ColumnChoice choice;
    choice.listItems.set(4);  // 7100
    choice.listItems.set(6);  // 14150
    request.columns = ChooseColumns(choice);
    return request;
}

const ArmSweep kSweep{950, 1050, 50};

class FullModelMap : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "levyline-map-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(FullModelMap, EachRowIsTheSingleArmsFullModel) {
    const FullModelRequest request = MapRequest();
    const std::vector<std::vector<FeedPoint>> points = SolveMapFeedPoints(request, kSweep, {});
    const ArmMap map = MapAtTuner(request, kSweep, points);
    ASSERT_EQ(map.rows.size(), 3u);
    FeedPointSolver solver;
    for (std::size_t arm = 0; arm < 3; ++arm) {
        const FullModelRequest single = ArmRequest(request, kSweep.ArmLength(arm));
        const FullModelAnalysis analysis = AnalyseFullModel(single, solver);
        EXPECT_EQ(points[arm], analysis.feedPoints) << arm;
        const ArmRow& row = map.rows[arm];
        EXPECT_EQ(row.armLength, single.inputs.armLength);
        const std::vector<MatchRun> runs = analysis.SampleRuns();
        ASSERT_EQ(row.runs.size(), runs.size()) << arm;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(row.runs[i].first, runs[i].first);
            EXPECT_EQ(row.runs[i].last, runs[i].last);
        }
        ASSERT_EQ(row.recommended.has_value(), analysis.recommended.has_value()) << arm;
        if (row.recommended) {
            const LineRange& best = analysis.ranges[*analysis.recommended];
            EXPECT_EQ(row.recommended->centre, best.centre);
            EXPECT_EQ(row.recommended->tolerance, best.tolerance);
            EXPECT_EQ(row.recommended->weakestColumn, best.weakestColumn);
        }
    }
    EXPECT_EQ(map.lengths.size(), 301u);
}

TEST_F(FullModelMap, ASecondMapRunsNoEngineButAnotherEngineDoes) {
    const FullModelRequest request = MapRequest();
    FeedPointDiskCache disk(folder_, "engine-a");
    const auto first = SolveMapFeedPoints(request, kSweep, {NecProgram{}, &disk});
    const NecProgram missing{(folder_ / "no-engine").string()};
    FeedPointDiskCache again(folder_, "engine-a");
    EXPECT_EQ(SolveMapFeedPoints(request, kSweep, {missing, &again}), first);
    FeedPointDiskCache other(folder_, "engine-b");
    EXPECT_THROW(SolveMapFeedPoints(request, kSweep, {missing, &other}), NecFailure);
}

TEST_F(FullModelMap, ArmsAtFaultAreToldBeforeAnyRun) {
    // The last arm, 600 m, would need more than 1001 segments at 14150 kHz.
    const NecProgram missing{(folder_ / "no-engine").string()};
    EXPECT_THROW(SolveMapFeedPoints(MapRequest(), ArmSweep{1000, 60000, 5000}, {missing}),
                 AntennaError);
}

TEST_F(FullModelMap, ProgressCountsArmsAndAStopEndsTheMap) {
    const FullModelRequest request = MapRequest();
    std::vector<std::size_t> told;
    RunControl control;
    control.progress = [&told](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 3u);
        told.push_back(done);
    };
    SolveMapFeedPoints(request, kSweep, {}, control);
    EXPECT_EQ(told, (std::vector<std::size_t>{0, 1, 2, 3}));

    std::stop_source stop;
    told.clear();
    control.stop = stop.get_token();
    control.progress = [&](std::size_t done, std::size_t) {
        told.push_back(done);
        if (done == 1) {
            stop.request_stop();
        }
    };
    NecProgram oneAtATime;
    oneAtATime.parallelRuns = 1;
    EXPECT_THROW(SolveMapFeedPoints(request, kSweep, {oneAtATime}, control), NecCancelled);
    EXPECT_EQ(told, (std::vector<std::size_t>{0, 1}));

    told.clear();
    EXPECT_THROW(SolveMapFeedPoints(request, kSweep, {}, control), NecCancelled);
    EXPECT_EQ(told, (std::vector<std::size_t>{0}));
}

TEST(FullModelMapSize, IsBoundedLikeTheProxyMap) {
    FullModelRequest request = MapRequest();
    request.inputs.maxLineLength = 10000.0;
    // 100001 lengths × 2 frequencies: 749 arms are within 150 million points, 750 are not.
    EXPECT_NO_THROW(CheckFullMapSize(request, ArmSweep{1, 749, 1}));
    EXPECT_THROW(CheckFullMapSize(request, ArmSweep{1, 750, 1}), ChoiceError);
}

}  // namespace
}  // namespace levy::test
