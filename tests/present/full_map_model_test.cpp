// SPDX-License-Identifier: GPL-3.0-or-later
// The map tab by the full model, with the real nec2c: the same rows as the full model's
// own map, a second drawing with another tuner answered without the engine, progress by
// arms, a stop, and the readout.
#include "present/full_map_model.h"

#include <gtest/gtest.h>

#include <stop_token>

namespace levy::present::test {
namespace {

MainInputs Inputs() {
    MainInputs inputs;
    inputs.texts = {"0.95", "10", "0.92", "30"};
    inputs.bands.set(4);  // 7100
    inputs.bands.set(6);  // 14150
    return inputs;
}

// Arms are held in hundredths of a metre, so this sweep is 9.50, 10.00 and 10.50 m: three rows,
// with 10.00 m at index 1.
const ArmSweep kSweep{950, 1050, 50};
// No program stands at this path, so a call that needs the engine must fail and one that succeeds
// has used kept feed points.
const NecProgram kNoEngine{"/nonexistent/levyline-test-engine"};

TEST(FullMapModel, DrawsTheFullModelsMapThenRedrawsWithoutTheEngine) {
    FullMapFeedPoints kept;
    std::vector<std::size_t> told;
    const MapProgress progress = [&told](std::size_t done, std::size_t) { told.push_back(done); };
    const MapResult first =
        ComputeFullMap(Inputs(), {}, {}, kSweep, 200, 150, kept, {}, {}, progress);
    ASSERT_NE(first.map, nullptr) << first.error;
    ASSERT_NE(first.full, nullptr);
    EXPECT_TRUE(first.full->ranEngine);
    // Progress is told once before the first arm is solved, then after each of the three.
    EXPECT_EQ(told, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(FullMapProgressText(37, 81), "Carte : 37/81 bras");

    const FullModelRequest& request = first.full->request;
    // The second path solves the same request outside the tab's code, so equal counts show that
    // the tab adds no change of its own.
    const auto points = SolveMapFeedPoints(request, kSweep, {});
    const ArmMap direct = MapAtTuner(request, kSweep, points);
    ASSERT_EQ(first.map->rows.size(), direct.rows.size());
    for (std::size_t arm = 0; arm < direct.rows.size(); ++arm) {
        EXPECT_EQ(first.map->rows[arm].suitableCount, direct.rows[arm].suitableCount) << arm;
    }
    EXPECT_EQ(first.gridRows, 3u);
    for (const double cell : first.cells) {
        EXPECT_TRUE(cell == 0.0 || (cell >= 1.0 && cell <= 2.0)) << cell;
    }

    ImpedanceOptions otherTuner;
    otherTuner.tuner.rMax = 800.0;
    // The tuner plays no part in the antenna's feed points, so those in kept still answer although
    // rMax is now 800.
    const MapResult again =
        ComputeFullMap(Inputs(), {}, otherTuner, kSweep, 200, 150, kept, {kNoEngine});
    ASSERT_NE(again.map, nullptr) << again.error;
    EXPECT_FALSE(again.full->ranEngine);

    // The last argument counts line samples 0.1 m apart, not cells of the drawing: 100 is 10.0 m.
    const std::string readout = FullMapReadoutText(again, 1, 100);
    EXPECT_EQ(readout.rfind("Bras 10,00 m, ligne 10,0 m\n", 0), 0u) << readout;
    EXPECT_NE(readout.find("Fréquence la plus faible : "), std::string::npos) << readout;
    EXPECT_NE(readout.find(" kHz, pertes "), std::string::npos) << readout;
}

TEST(FullMapModel, AStopGivesUpAndAFailureIsToldInFrench) {
    FullMapFeedPoints kept;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(
        ComputeFullMap(Inputs(), {}, {}, kSweep, 200, 150, kept, {}, stop.get_token()).stale);
    // The stopped call left nothing in kept that could answer here, so the missing engine is met
    // and told.
    const MapResult failed = ComputeFullMap(Inputs(), {}, {}, kSweep, 200, 150, kept, {kNoEngine});
    EXPECT_EQ(failed.map, nullptr);
    EXPECT_NE(failed.error.find("introuvable"), std::string::npos) << failed.error;
}

}  // namespace
}  // namespace levy::present::test
