// SPDX-License-Identifier: GPL-3.0-or-later
// The impedance tab's tuner network without a display: its fields read into the network,
// its readout of a length, and the Smith chart's region it shades.
#include <gtest/gtest.h>

#include "present/impedance_model.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "formats/full_model_json.h"
#include "present/full_model_output.h"

namespace levy::present {
namespace {

TEST(NetworkFields, TextsReadIntoTheChosenNetworkOrKeepTheValueBefore) {
    struct Case {
        const char* name;
        TunerKind kind;
        NetworkTexts texts;
        const char* hint;  // a part of the first hint; empty when everything reads
        TunerChoice expected;
    };
    TunerChoice t;
    t.kind = TunerKind::T;
    TunerChoice wider = t;
    wider.t.c1Pf = wider.t.c2Pf = {10.0, 500.0};
    wider.t.lUh = {0.0, 40.0};
    wider.t.coilQ = 250.0;
    TunerChoice l;
    l.kind = TunerKind::L;
    TunerChoice smallerL = l;
    smallerL.l.cMaxPf = 1000.0;
    smallerL.l.lMaxUh = 4.0;
    TunerChoice louder = t;
    louder.t.power.watts = louder.l.power.watts = 1500.0;
    TunerChoice rated = t;
    rated.t.power.ratings.capacitorVolts = rated.l.power.ratings.capacitorVolts = 1000.0;
    rated.t.power.ratings.coilAmps = rated.l.power.ratings.coilAmps = 12.5;
    const std::vector<Case> cases = {
        {"a T with ratings",
         TunerKind::T,
         {"20", "250", "0,2", "25", "100", "1000", "100", "1000", "", "12,5"},
         "",
         rated},
        {"a rating of 0",
         TunerKind::T,
         {"20", "250", "0,2", "25", "100", "1000", "100", "0", "", ""},
         "ne tenue est plus grande que 0",
         t},
        {"a T at 1500 W",
         TunerKind::T,
         {"20", "250", "0,2", "25", "100", "1000", "1500", "", "", ""},
         "",
         louder},
        {"a power beyond 10000 W",
         TunerKind::T,
         {"20", "250", "0,2", "25", "100", "1000", "20000", "", "", ""},
         "puissance va de 1 à 10000 W",
         t},
        {"the T preset", TunerKind::T, NetworkPresetTexts(TunerKind::T), "", t},
        {"a wider T",
         TunerKind::T,
         {"10", "500", "0", "40", "250", "1000", "100", "", "", ""},
         "",
         wider},
        {"the L preset", TunerKind::L, NetworkPresetTexts(TunerKind::L), "", l},
        {"a smaller L, its minima ignored",
         TunerKind::L,
         {"7", "1000", "3", "4", "100", "1000", "100", "", "", ""},
         "",
         smallerL},
        {"C max under C min",
         TunerKind::T,
         {"300", "250", "0,2", "25", "100", "1000", "100", "", "", ""},
         "C max doit atteindre C min.",
         t},
        {"a T from 0 pF",
         TunerKind::T,
         {"0", "250", "0,2", "25", "100", "1000", "100", "", "", ""},
         "plus grande que 0 pF",
         t},
        {"a Q of 0",
         TunerKind::T,
         {"20", "250", "0,2", "25", "0", "1000", "100", "", "", ""},
         "plus grand que 0",
         t},
        {"unreadable",
         TunerKind::T,
         {"20", "deux cents", "0,2", "25", "100", "1000", "100", "", "", ""},
         "Nombre illisible",
         t},
    };
    for (const Case& c : cases) {
        TunerChoice network;
        network.kind = c.kind;
        const NetworkHints hints = ReadNetworkTexts(c.texts, network);
        std::string first;
        for (const std::string& hint : hints) {
            first = first.empty() ? hint : first;
        }
        if (std::string(c.hint).empty()) {
            EXPECT_EQ(first, "") << c.name;
        } else {
            EXPECT_NE(first.find(c.hint), std::string::npos) << c.name << ": " << first;
        }
        EXPECT_EQ(network, c.expected) << c.name;
    }
}

// 5 m of lossless 400 Ω line on 7100 kHz into the default T.
FullModelRequest LosslessTAt7100() {
    FullModelRequest request;
    request.inputs = ReadLineInputs({"0.95", "10", "0.92", "5"});
    ColumnChoice choice;
    choice.listItems.set(4);
    request.columns = ChooseColumns(choice);
    request.line = {LineKind::Ladder, 400.0, 0.0};
    request.network.kind = TunerKind::T;
    return request;
}

// A lossless line whose load the T matches at every length: the readout gives every
// frequency's setting, and the setting is the one the network itself reports.
TEST(NetworkReadout, EachFrequencyShowsItsLossesAndItsSetting) {
    FullModelRequest request = LosslessTAt7100();
    const std::vector<FeedPoint> loads = {{Impedance(300.0, 100.0), 21}};
    const ImpedanceResult result = ComputeImpedance(request, loads);
    ASSERT_TRUE(result.analysis) << result.error;
    const std::vector<PointRow> rows = PointRows(*result.analysis, 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].verdict, "oui");
    EXPECT_EQ(rows[0].loss, "0,00");
    const std::optional<TMatch> match = MatchT(TNetwork{}, 7.1, Impedance(300.0, 100.0));
    ASSERT_TRUE(match);
    EXPECT_EQ(rows[0].tunerLoss, FrenchDecimal(match->lossDb, 2));
    EXPECT_EQ(rows[0].totalLoss, FrenchDecimal(match->lossDb, 2));
    EXPECT_EQ(rows[0].setting.rfind("C1 ", 0), 0u) << rows[0].setting;
    EXPECT_NE(result.recommendation.find("plus fortes pertes : 7100 kHz"), std::string::npos)
        << result.recommendation;
}

// At the network's power the readout gives every part's peak as the command line's check
// does, from the same setting; a rating below them names the part that refuses the point.
TEST(NetworkReadout, ThePartsPeaksAtThePowerAndTheRatingThatRefuses) {
    FullModelRequest request = LosslessTAt7100();
    request.network.t.power.watts = 400.0;
    const Impedance load(300.0, 100.0);
    const std::vector<FeedPoint> loads = {{load, 21}};
    const ImpedanceResult result = ComputeImpedance(request, loads);
    ASSERT_TRUE(result.analysis) << result.error;
    const std::vector<PointRow> rows = PointRows(*result.analysis, 0);
    ASSERT_EQ(rows.size(), 1u);
    const std::optional<TMatch> match = MatchT(request.network.t, 7.1, load);
    ASSERT_TRUE(match);
    const TStress stress = StressT(request.network.t, 7.1, match->setting, load, 400.0);
    EXPECT_EQ(rows[0].stress,
              "crête à 400 W : C1 " + FrenchDecimal(stress.c1.peakVolts, 0) + " V " +
                  FrenchDecimal(stress.c1.peakAmps, 2) + " A " + FrenchDecimal(stress.c1.watts, 2) +
                  " W · self " + FrenchDecimal(stress.coil.peakVolts, 0) + " V " +
                  FrenchDecimal(stress.coil.peakAmps, 2) + " A " +
                  FrenchDecimal(stress.coil.watts, 2) + " W · C2 " +
                  FrenchDecimal(stress.c2.peakVolts, 0) + " V " +
                  FrenchDecimal(stress.c2.peakAmps, 2) + " A " + FrenchDecimal(stress.c2.watts, 2) +
                  " W · ligne " + FrenchDecimal(stress.linePeakVolts, 0) + " V");
    // C1 carries the input's 2.83 A peak at 400 W into 50 Ω whatever the setting.
    EXPECT_NEAR(stress.c1.peakAmps, std::sqrt(2.0 * 400.0 / 50.0), 1e-6);
    // A rating that refuses some lengths and not others: the readout names it where it
    // refuses, as the command line's check does.
    double lowest = 1e300;
    double highest = 0.0;
    for (std::size_t sample = 0; sample < result.analysis->sampleCount; ++sample) {
        const TunerCheck free = result.analysis->CheckAt(0, result.analysis->lengths[sample]);
        ASSERT_TRUE(free.match);
        const TStress& at = free.match->tStress;
        const double peak = std::max(at.c1.peakVolts, at.c2.peakVolts);
        lowest = std::min(lowest, peak);
        highest = std::max(highest, peak);
    }
    request.network.t.power.ratings.capacitorVolts = 0.5 * (lowest + highest);
    const ImpedanceResult some = ComputeImpedance(request, loads);
    ASSERT_TRUE(some.analysis) << some.error;
    std::size_t refused = 0;
    for (std::size_t sample = 0; sample < some.analysis->sampleCount; sample += 5) {
        const PointRow row = PointRows(*some.analysis, sample)[0];
        const TunerCheck check = some.analysis->CheckAt(0, some.analysis->lengths[sample]);
        if (!check.match && check.limitedBy != RatedPart::None) {
            ++refused;
            EXPECT_TRUE(row.verdict == "non : tenue de C1 dépassée" ||
                        row.verdict == "non : tenue de C2 dépassée")
                << row.verdict;
            EXPECT_EQ(row.stress, "");
        }
    }
    EXPECT_GT(refused, 0u);
    request.network.t.power.ratings.capacitorVolts = std::nullopt;
    request.network.t.power.ratings.coilVolts = 10.0;
    // Nothing within 10 V at any length: the tab says so, in the core's words.
    const ImpedanceResult rated = ComputeImpedance(request, loads);
    EXPECT_EQ(rated.analysis, nullptr);
    EXPECT_NE(rated.error.find("sans dépasser les tenues de ses pièces à 400 W"), std::string::npos)
        << rated.error;
}

// A real balun chosen in the tab, with a ratings' preset: the request is the command line's
// with --balun-modele and --tenues, and the readout's line, balun, network and total losses
// are the figures of its JSON's check at that length, the total counting the balun's.
TEST(NetworkReadout, ARealBalunsLossIsItsOwnFigureAsInTheCommandLinesJson) {
    struct Case {
        const char* balun;
        TunerKind kind;
        const char* ratings;  // --tenues, "" for none
    };
    const Case cases[] = {
        {"tension-4-1", TunerKind::T, "t-air"},
        {"courant-1-1", TunerKind::L, "l-relais"},
        {"tension-4-1", TunerKind::Box, ""},
    };
    const std::vector<FeedPoint> loads = {{Impedance(60.0, -300.0), 21},
                                          {Impedance(2900.0, -1735.0), 21}};
    for (const Case& c : cases) {
        const BalunChoice& chosen = BalunChoices()[BalunChoiceIndex(c.balun)];
        ASSERT_EQ(chosen.key, c.balun);
        ImpedanceOptions own;
        own.balun = chosen.ratio;
        own.balunCore = chosen.core;
        own.network.kind = c.kind;
        if (c.kind != TunerKind::Box) {
            NetworkTexts texts = NetworkPresetTexts(c.kind);
            WriteRatingsPreset(c.ratings, texts);
            EXPECT_EQ(RatingsPresetKey(texts), c.ratings);
            ReadNetworkTexts(texts, own.network);
        }
        MainInputs inputs;
        inputs.texts = {"0.95", "10", "0.92", "20"};
        inputs.bands.set(4);  // 7100 kHz
        inputs.bands.set(8);  // 18110 kHz
        const ImpedanceRequestOrError made = ImpedanceRequest(inputs, {}, own);
        ASSERT_TRUE(made.request) << made.error;

        // As the command line reads --balun-modele, --tenues and --coupleur.
        cli::CliRequest line;
        line.model = cli::Model::Full;
        line.wireVelocityFactor = "0.95";
        line.armLength = "10";
        line.lineVelocityFactor = "0.92";
        line.maxLineLength = "20";
        line.bands = inputs.bands;
        const BalunPreset& preset = *FindBalunPreset(c.balun);
        line.balun = preset.ratio;
        line.balunCore = preset.core;
        line.network = {};
        line.network.kind = c.kind;
        if (const RatingsPreset* ratings = FindRatingsPreset(c.ratings)) {
            line.network.t.power.ratings = line.network.l.power.ratings = ratings->ratings;
        }
        FullModelRequest full = cli::FullModelRequestOf(line);
        EXPECT_EQ(made.request->balun, full.balun) << c.balun;
        EXPECT_EQ(made.request->balunCore, full.balunCore) << c.balun;
        EXPECT_EQ(made.request->network, full.network) << c.balun;

        const ImpedanceResult result = ComputeImpedance(*made.request, loads);
        ASSERT_TRUE(result.analysis) << result.error;
        std::size_t compared = 0;
        for (std::size_t sample = 0; sample < result.analysis->sampleCount; sample += 97) {
            full.cutLength = result.analysis->lengths[sample];
            const nlohmann::json json =
                nlohmann::json::parse(FullModelJson(full, *result.analysis, std::nullopt));
            const std::vector<PointRow> rows = PointRows(*result.analysis, sample);
            const nlohmann::json& checked = json["verification"]["frequences"];
            ASSERT_EQ(checked.size(), rows.size());
            for (std::size_t f = 0; f < rows.size(); ++f) {
                const auto figure = [&](const char* key) {
                    return checked[f][key].is_null()
                               ? std::string("—")
                               : FrenchDecimal(checked[f][key].get<double>(), 2);
                };
                EXPECT_EQ(rows[f].loss, figure("pertes_ligne_db")) << c.balun;
                EXPECT_EQ(rows[f].balunLoss, figure("pertes_balun_db")) << c.balun;
                EXPECT_EQ(rows[f].totalLoss, figure("pertes_db")) << c.balun;
                if (c.kind != TunerKind::Box) {
                    EXPECT_EQ(rows[f].tunerLoss, figure("pertes_coupleur_db")) << c.balun;
                }
                compared += rows[f].balunLoss != "0,00" ? 1 : 0;
            }
        }
        EXPECT_GT(compared, 0u) << c.balun << ": the balun loses nothing anywhere";
    }
    // The ideal balun has no balun figure, and the box then no total.
    ImpedanceOptions ideal;
    ideal.network.kind = TunerKind::Box;
    MainInputs inputs;
    inputs.texts = {"0.95", "10", "0.92", "20"};
    inputs.bands.set(4);
    const ImpedanceResult result =
        ComputeImpedance(*ImpedanceRequest(inputs, {}, ideal).request, std::span(loads).first(1));
    ASSERT_TRUE(result.analysis) << result.error;
    const PointRow row = PointRows(*result.analysis, 0)[0];
    EXPECT_EQ(row.balunLoss, "");
    EXPECT_EQ(row.totalLoss, "");
}

// The ratings' presets are the command line's --tenues, and the choice shows which one the
// fields hold, whatever the way its numbers are written.
TEST(NetworkFields, ARatingsPresetWritesItsFieldsAndIsRecognisedInThem) {
    for (const RatingsChoice& choice : RatingsChoices()) {
        NetworkTexts texts = NetworkPresetTexts(TunerKind::T);
        WriteRatingsPreset(choice.key, texts);
        TunerChoice network;
        network.kind = TunerKind::T;
        ReadNetworkTexts(texts, network);
        EXPECT_EQ(network.t.power.ratings, FindRatingsPreset(choice.key)->ratings) << choice.key;
        EXPECT_EQ(RatingsPresetKey(texts), choice.key);
    }
    NetworkTexts texts = NetworkPresetTexts(TunerKind::T);
    EXPECT_EQ(RatingsPresetKey(texts), "");  // no rating at all: none of the presets
    texts[IndexOf(NetworkField::CapacitorVolts)] = " 1000,0 ";
    EXPECT_EQ(RatingsPresetKey(texts), "t-air");
    texts[IndexOf(NetworkField::CoilAmps)] = "12";
    EXPECT_EQ(RatingsPresetKey(texts), "");
    texts[IndexOf(NetworkField::CoilAmps)] = "douze";
    EXPECT_EQ(RatingsPresetKey(texts), "");
    // The balun's choices: the ideal ones first, an unknown key the ideal 1:1.
    EXPECT_TRUE(BalunChoices()[0].core.IsIdeal());
    EXPECT_TRUE(BalunChoices()[1].core.IsIdeal());
    EXPECT_EQ(BalunChoices()[1].ratio, Balun::FourToOne);
    EXPECT_EQ(BalunChoiceIndex("4"), 1u);
    EXPECT_EQ(BalunChoiceIndex("5:1"), 0u);
    EXPECT_EQ(BalunChoices().size(), BalunPresets().size() + 2);
}

// The region holds the loads the network matches and none that it does not; a loss limit on
// the network's own loss only narrows it.
TEST(NetworkRegion, CellsAreWhereTheNetworkMatches) {
    TunerChoice t;
    t.kind = TunerKind::T;
    constexpr std::size_t kSize = 24;
    const std::vector<double> cells = NetworkRegionCells(t, 7.1, {}, kSize);
    TunerLimits limited;
    limited.lossMaxDb = 0.2;
    const std::vector<double> narrower = NetworkRegionCells(t, 7.1, limited, kSize);
    std::size_t inside = 0;
    for (std::size_t row = 0; row < kSize; ++row) {
        for (std::size_t column = 0; column < kSize; ++column) {
            const std::complex<double> g(-1.0 + (2.0 * double(column) + 1.0) / kSize,
                                         -1.0 + (2.0 * double(row) + 1.0) / kSize);
            const std::size_t at = row * kSize + column;
            EXPECT_LE(narrower[at], cells[at]);
            if (std::norm(g) >= 1.0) {
                EXPECT_EQ(cells[at], 0.0);
                continue;
            }
            const Impedance load = 50.0 * (1.0 + g) / (1.0 - g);
            EXPECT_EQ(cells[at] == 1.0, MatchT(t.t, 7.1, load).has_value()) << load;
            inside += cells[at] == 1.0 ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 100u);
}

}  // namespace
}  // namespace levy::present
