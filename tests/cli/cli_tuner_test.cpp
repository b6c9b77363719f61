// SPDX-License-Identifier: GPL-3.0-or-later
// levyline-cli --modele complet with a tuner network: the cut line's check in every format,
// the settings put back into the network, the box's answer unchanged, the refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tuner/t_network.h"

namespace levy::test {
namespace {

using Args = std::vector<std::string>;

ProcessResult Cli(Args args) {
    args.insert(args.begin(), {"--modele", "complet", "--bras", "20", "--max", "30", "--bande",
                               "3650", "--bande", "7100", "--bande", "14150"});
    return RunProcess(LEVYLINE_CLI_PATH, args);
}

// What the JSON reports puts back into the network: 50 Ω within the rounding of the
// written values, and the loss written.
TEST(CliTuner, CutLineJsonGivesEverySettingAndItsLosses) {
    const ProcessResult result =
        Cli({"--coupleur", "t", "--ligne-coupee", "12.3", "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["regle_recommandation"], "pertes_minimales_tolerance_0.3_m");
    ASSERT_TRUE(json["verification_recommandation"].is_object());
    const nlohmann::json& check = json["verification"];
    EXPECT_EQ(check["longueur_m"], 12.3);
    ASSERT_EQ(check["frequences"].size(), 3u);
    for (const nlohmann::json& f : check["frequences"]) {
        ASSERT_TRUE(f["accordable"].get<bool>()) << f;
        const nlohmann::json& setting = f["reglage"];
        const TSetting s{setting["c1_pf"], setting["l_uh"], setting["c2_pf"]};
        const Impedance load(f["r_ohm"].get<double>(), f["x_ohm"].get<double>());
        const double mhz = f["frequence_khz"].get<double>() / 1000.0;
        const Impedance input = TInputImpedance(TNetwork{}, mhz, s, load);
        EXPECT_LT(std::abs(input - 50.0), 5.0) << f;
        EXPECT_NEAR(TLossDb(TNetwork{}, mhz, s, load), f["pertes_coupleur_db"].get<double>(), 0.02)
            << f;
        EXPECT_NEAR(f["pertes_db"].get<double>(),
                    f["pertes_ligne_db"].get<double>() + f["pertes_coupleur_db"].get<double>(),
                    0.011);
        EXPECT_GT(setting["tension_c2_v"].get<double>(), 0.0);
    }
}

TEST(CliTuner, TheBoxGivesTodaysAnswerAndTheNetworksTheirOwnColumns) {
    const ProcessResult box = Cli({"--coupleur", "10:1500:1500", "--format", "json"});
    ASSERT_EQ(box.status, 0) << box.err;
    const nlohmann::json json = nlohmann::json::parse(box.out);
    EXPECT_FALSE(json.contains("regle_recommandation"));
    EXPECT_EQ(json["recommandation"], 24.8);
    EXPECT_EQ(json["entrees"]["coupleur"],
              (nlohmann::json{{"r_min_ohm", 10.0}, {"r_max_ohm", 1500.0}, {"x_max_ohm", 1500.0}}));
    for (const char* kind : {"t", "l"}) {
        const ProcessResult csv = Cli({"--coupleur", kind, "--format", "csv"});
        ASSERT_EQ(csv.status, 0) << csv.err;
        const std::string header = csv.out.substr(0, csv.out.find('\n'));
        EXPECT_NE(header.find("7100_pertes_db,7100_pertes_coupleur_db,7100_pertes_totales_db,"),
                  std::string::npos)
            << header;
    }
    const ProcessResult report = Cli({"--coupleur", "l", "--ligne-coupee", "12.3"});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_NE(report.out.find("Ligne coupée à 12.30 m, 7100 kHz : R "), std::string::npos)
        << report.out;
}

struct Refusal {
    Args args;
    std::string message;
};

TEST(CliTuner, BadPartsAreUsageErrorsInFrench) {
    const std::vector<Refusal> refusals = {
        {{"--condensateurs", "300:250"},
         "condensateurs incorrects : « 300:250 » (MIN:MAX en pF, ou MIN:MAX,MIN:MAX pour C1 "
         "puis C2, 0 ≤ MIN ≤ MAX)"},
        {{"--condensateurs", "-5:250"},
         "condensateurs incorrects : « -5:250 » (MIN:MAX en pF, ou MIN:MAX,MIN:MAX pour C1 "
         "puis C2, 0 ≤ MIN ≤ MAX)"},
        {{"--q-self", "0"}, "Q de la self incorrect : « 0 » (un nombre plus grand que 0)"},
        {{"--self", "5"}, "self incorrecte : « 5 » (MIN:MAX en µH, 0 ≤ MIN ≤ MAX)"},
        {{"--coupleur", "x"}, "coupleur incorrect : « x » (t, l ou R_MIN:R_MAX:X_MAX en Ω)"},
        {{"--coupleur", "l", "--self", "1:8"},
         "le réseau en L part de 0 : --condensateurs 0:MAX et --self 0:MAX, une seule plage de "
         "condensateurs"},
        {{"--coupleur", "10:1500:1500", "--q-condensateurs", "500"},
         "--condensateurs, --self, --q-self et --q-condensateurs ne valent que pour un réseau "
         "(--coupleur t ou --coupleur l)"},
        {{"--condensateurs", "0:250"}, "C1 ne peut pas commencer à 0 pF dans un réseau en T"},
        {{"--ligne-coupee", "-3"},
         "longueur de ligne coupée incorrecte : « -3 » (un nombre de mètres, de 0 à 10000)"},
        {{"--condensateurs", "1:2", "--self", "0.01:0.02"},
         "le coupleur ne peut accorder aucune longueur de ligne à aucune fréquence avec ces "
         "valeurs de condensateurs et de self"},
    };
    for (const Refusal& refusal : refusals) {
        const ProcessResult result = Cli(refusal.args);
        EXPECT_EQ(result.status, 2) << refusal.message;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "levyline-cli : " + refusal.message + "\nPour l'aide : levyline-cli --help\n");
    }
}

}  // namespace
}  // namespace levy::test
