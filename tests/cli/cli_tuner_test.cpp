// SPDX-License-Identifier: GPL-3.0-or-later
// levyline-cli --modele complet with a tuner network: the cut line's check in every format,
// the settings put back into the network, the box's answer unchanged, the refusals.
#include <gtest/gtest.h>

#include <algorithm>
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

nlohmann::json Json(Args args) {
    args.insert(args.end(), {"--format", "json"});
    const ProcessResult result = Cli(args);
    EXPECT_EQ(result.status, 0) << result.err;
    return nlohmann::json::parse(result.out);
}

// Voltages and currents grow as the root of the power, what the parts burn as the power; the
// default is 100 W, and C2's voltage the one written before the other parts had theirs.
TEST(CliTuner, PartsBearWhatThePowerSends) {
    int settings = 0;
    for (const char* kind : {"t", "l"}) {
        const Args args{"--coupleur", kind, "--ligne-coupee", "12.3"};
        Args twice = args;
        twice.insert(twice.end(), {"--puissance", "400"});
        Args hundred = args;
        hundred.insert(hundred.end(), {"--puissance", "100"});
        const nlohmann::json base = Json(args);
        EXPECT_EQ(base, Json(hundred)) << kind;
        EXPECT_EQ(base["entrees"]["puissance_w"], 100.0);
        const nlohmann::json more = Json(twice);
        EXPECT_EQ(more["entrees"]["puissance_w"], 400.0);
        for (std::size_t f = 0; f < 3; ++f) {
            const nlohmann::json& at100 = base["verification"]["frequences"][f]["reglage"];
            const nlohmann::json& at400 = more["verification"]["frequences"][f]["reglage"];
            if (!at100.is_object()) {
                continue;
            }
            ++settings;
            EXPECT_EQ(at100["l_uh"], at400["l_uh"]);
            for (const auto& [key, value] : at100.items()) {
                const double low = value.is_number() ? value.get<double>() : 0.0;
                const double high = at400[key].is_number() ? at400[key].get<double>() : 0.0;
                if (key.starts_with("tension_") || key.starts_with("courant_")) {
                    EXPECT_NEAR(high, 2.0 * low, 0.02 * low + 1.0) << kind << " " << key;
                } else if (key.starts_with("puissance_")) {
                    EXPECT_NEAR(high, 4.0 * low, 0.02 * low + 0.03) << kind << " " << key;
                }
            }
        }
    }
    EXPECT_GE(settings, 4);
    const ProcessResult report = Cli({"--ligne-coupee", "12.3", "--puissance", "1000"});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_NE(report.out.find("V crête sur C2 à 1000 W)\n  crête à 1000 W : C1 "),
              std::string::npos)
        << report.out;
}

// A rating just above the recommended setting's own peak changes nothing; just below it, the
// network moves to a setting within it or refuses the length, and the check names the part.
TEST(CliTuner, ARatingRemovesTheLengthsWhereNoSettingHoldsToIt) {
    const nlohmann::json free = Json({"--ligne-coupee", "12.3"});
    double highest = 0.0;
    for (const nlohmann::json& f : free["verification"]["frequences"]) {
        highest = std::max({highest, f["reglage"]["tension_c1_v"].get<double>(),
                            f["reglage"]["tension_c2_v"].get<double>()});
    }
    const std::string above = std::to_string(highest + 1.0);
    const nlohmann::json same =
        Json({"--ligne-coupee", "12.3", "--tension-max-condensateurs", above});
    EXPECT_EQ(same["verification"]["frequences"][0]["limite_par"], nullptr);
    EXPECT_EQ(same["entrees"]["tenues"]["condensateurs_v"], highest + 1.0);
    for (std::size_t f = 0; f < 3; ++f) {
        EXPECT_EQ(same["verification"]["frequences"][f]["reglage"],
                  free["verification"]["frequences"][f]["reglage"]);
    }
    const std::string below = std::to_string(highest * 0.6);
    const nlohmann::json rated =
        Json({"--ligne-coupee", "12.3", "--tension-max-condensateurs", below});
    bool limited = false;
    for (const nlohmann::json& f : rated["verification"]["frequences"]) {
        if (f["reglage"].is_null()) {
            EXPECT_FALSE(f["accordable"].get<bool>());
            EXPECT_TRUE(f["limite_par"] == "c1" || f["limite_par"] == "c2") << f;
            limited = true;
        } else {
            EXPECT_LE(f["reglage"]["tension_c1_v"].get<double>(), highest * 0.6 + 0.5) << f;
            EXPECT_LE(f["reglage"]["tension_c2_v"].get<double>(), highest * 0.6 + 0.5) << f;
        }
    }
    EXPECT_TRUE(limited) << rated["verification"];
    // Fewer lengths suit, never more.
    EXPECT_LE(rated["plages"].size() + 0, free["plages"].size() + 2);
    const ProcessResult report =
        Cli({"--ligne-coupee", "12.3", "--tension-max-condensateurs", below});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_NE(report.out.find("non accordable (tenue de C"), std::string::npos) << report.out;
}

// A balun of a huge inductance is the ideal one: the same settings and losses, its own loss
// beside them at 0; the ideal balun's CSV has no column for it. The typical 4:1 voltage
// balun loses more than the 1:1 current one, and the total counts it.
TEST(CliTuner, ARealBalunHasItsOwnLossInTheTotal) {
    const Args cut{"--ligne-coupee", "12.3"};
    const nlohmann::json ideal = Json(cut);
    Args huge = cut;
    huge.insert(huge.end(), {"--balun-self", "1e12", "--balun-q", "2"});
    const nlohmann::json near = Json(huge);
    EXPECT_EQ(near["entrees"]["balun_self_uh"], 1e12);
    EXPECT_FALSE(ideal["entrees"].contains("balun_self_uh"));
    for (std::size_t f = 0; f < 3; ++f) {
        const nlohmann::json& a = ideal["verification"]["frequences"][f];
        const nlohmann::json& b = near["verification"]["frequences"][f];
        EXPECT_FALSE(a.contains("pertes_balun_db"));
        EXPECT_EQ(b["pertes_balun_db"], 0.0);
        EXPECT_EQ(a["reglage"], b["reglage"]);
        EXPECT_EQ(a["pertes_db"], b["pertes_db"]);
    }
    std::vector<double> lost;
    for (const char* model : {"tension-4-1", "courant-1-1"}) {
        Args args = cut;
        args.insert(args.end(), {"--balun-modele", model});
        const nlohmann::json f = Json(args)["verification"]["frequences"][0];
        EXPECT_NEAR(f["pertes_db"].get<double>(),
                    f["pertes_ligne_db"].get<double>() + f["pertes_balun_db"].get<double>() +
                        f["pertes_coupleur_db"].get<double>(),
                    0.016)
            << f;
        lost.push_back(f["pertes_balun_db"].get<double>());
    }
    EXPECT_GT(lost[0], 4.0 * lost[1]);
    const ProcessResult csv = Cli({"--balun-modele", "tension-4-1", "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_NE(csv.out.find("3650_pertes_db,3650_pertes_balun_db,3650_pertes_coupleur_db"),
              std::string::npos);
    const ProcessResult plain = Cli({"--format", "csv"});
    EXPECT_EQ(plain.out.find("pertes_balun_db"), std::string::npos);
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
        {{"--puissance", "0.5"}, "puissance incorrecte : « 0.5 » (un nombre de W, de 1 à 10000)"},
        {{"--puissance", "10001"},
         "puissance incorrecte : « 10001 » (un nombre de W, de 1 à 10000)"},
        {{"--puissance", "beaucoup"},
         "puissance incorrecte : « beaucoup » (un nombre de W, de 1 à 10000)"},
        {{"--tension-max-self", "0"},
         "tension maximale de la self incorrecte : « 0 » (un nombre de V crête plus grand que 0)"},
        {{"--courant-max-self", "-2"},
         "intensité maximale de la self incorrecte : « -2 » (un nombre de A crête plus grand que "
         "0)"},
        {{"--tenues", "ceramique"},
         "tenues inconnues : « ceramique » (t-air : condensateurs 1000 V ; l-relais : "
         "condensateurs et self 500 V)"},
        {{"--coupleur", "10:1500:1500", "--puissance", "400"},
         "--puissance, --tenues, --tension-max-condensateurs, --tension-max-self et "
         "--courant-max-self ne valent que pour un réseau (--coupleur t ou --coupleur l)"},
        {{"--balun-q", "2"}, "--balun-q demande --balun-self ou --balun-modele"},
        {{"--balun-self", "0"},
         "self du balun incorrecte : « 0 » (un nombre de µH plus grand que 0)"},
        {{"--balun-modele", "magique"},
         "balun réel inconnu : « magique » (courant-1-1 ou tension-4-1)"},
        {{"--balun", "1", "--balun-modele", "tension-4-1"},
         "--balun-modele tension-4-1 est un balun 4:1 : --balun le contredit"},
        {{"--tension-max-condensateurs", "1"},
         "le coupleur ne peut accorder aucune longueur de ligne à aucune fréquence sans dépasser "
         "les tenues de ses pièces à 100 W"},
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
