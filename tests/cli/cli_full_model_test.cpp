// SPDX-License-Identifier: GPL-3.0-or-later
// levyline-cli --modele complet, run as a user runs it, with the real nec2c and with
// stand-ins that fail.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace levy::test {
namespace {

using Args = std::vector<std::string>;

ProcessResult Cli(const Args& args) {
    return RunProcess(LEVYLINE_CLI_PATH, args);
}

Args Full(Args args) {
    args.insert(args.begin(), {"--modele", "complet"});
    return args;
}

TEST(CliFullModel, JsonGivesTheAntennaAndTheRanges) {
    const ProcessResult result = Cli(Full({"--bande", "7100", "--format", "json"}));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const nlohmann::json json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["modele"], "complet");
    ASSERT_EQ(json["antenne"].size(), 1u);
    const nlohmann::json& antenna = json["antenne"][0];
    EXPECT_EQ(antenna["frequence_khz"], 7100.0);
    EXPECT_EQ(antenna["segments"], 21);
    // A 2 × 10 m dipole, near its resonance at 7100 kHz, 10 m over average ground.
    EXPECT_NEAR(antenna["r_ohm"].get<double>(), 77.0, 10.0);
    EXPECT_NEAR(antenna["x_ohm"].get<double>(), -25.0, 15.0);
    ASSERT_FALSE(json["plages"].empty());
    EXPECT_EQ(json["plages"][0]["bande_faible"], "7100");
    EXPECT_TRUE(json["recommandation"].is_number());
    EXPECT_EQ(json["entrees"]["ligne"], "echelle");
    EXPECT_EQ(json["entrees"]["sol"], "moyen");
}

TEST(CliFullModel, CsvNamesFourQuantitiesPerEvaluatedFrequency) {
    const ProcessResult result =
        Cli(Full({"--bande", "7100", "--bande-entiere", "--format", "csv", "--max", "1"}));
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> lines;
    std::stringstream text(result.out);
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0],
              "longueur_m,7000_r_ohm,7000_x_ohm,7000_ros,7000_pertes_db,7100_r_ohm,7100_x_ohm,"
              "7100_ros,7100_pertes_db,7200_r_ohm,7200_x_ohm,7200_ros,7200_pertes_db,toutes");
    // At 0 m the tuner sees the feed point itself, without loss.
    EXPECT_TRUE(lines[1].starts_with("0.0,")) << lines[1];
    EXPECT_NE(lines[1].find(",0.00,"), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[11].starts_with("1.0,")) << lines[11];
}

// The report layout lists the JSON's ranges, each end the first length that no longer
// suits; the options of the model change the answer.
TEST(CliFullModel, ReportAndOptionsOfTheModel) {
    const Args bands{"--bande", "3650", "--bande", "7100", "--bande", "14150", "--bras", "20"};
    const ProcessResult report = Cli(Full(bands));
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_TRUE(report.out.starts_with("Longueurs de ligne possibles:\n\n")) << report.out;
    Args crlf = Full(bands);
    crlf.push_back("--crlf");
    EXPECT_TRUE(Cli(crlf).out.starts_with("Longueurs de ligne possibles:\r\n\r\n"));

    std::set<std::string> answers{report.out};
    for (const Args& options :
         {Args{"--sol", "libre"}, Args{"--hauteur", "5"}, Args{"--diametre-fil", "4"},
          Args{"--ligne", "ouverte"}, Args{"--impedance-ligne", "300"},
          Args{"--pertes-ligne", "10"}, Args{"--balun", "4"}, Args{"--coupleur", "20:800:600"},
          Args{"--ros-max", "10"}, Args{"--pertes-max", "0.5"},
          Args{"--ecart-coef-ligne", "0.03"}}) {
        Args args = Full(bands);
        args.insert(args.end(), options.begin(), options.end());
        const ProcessResult result = Cli(args);
        EXPECT_EQ(result.status, 0) << options[0] << ": " << result.err;
        EXPECT_TRUE(answers.insert(result.out).second) << options[0] << " changed nothing";
    }
}

TEST(CliFullModel, TheSimpleModelIsTodaysOutputByteForByte) {
    for (const Args& args : {Args{"--bande", "7100", "--crlf"}, Args{"--toutes-bandes"},
                             Args{"--bande", "7100", "--format", "json"},
                             Args{"--bande", "7100", "--bande-entiere", "--format", "csv"}}) {
        Args simple = args;
        simple.insert(simple.end(), {"--modele", "simple"});
        EXPECT_EQ(Cli(simple).out, Cli(args).out);
    }
}

struct Refusal {
    Args args;
    std::string message;
};

void PrintTo(const Refusal& refusal, std::ostream* os) {
    for (const std::string& arg : refusal.args) {
        *os << " '" << arg << "'";
    }
}

class CliFullModelRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(CliFullModelRefusal, IsAUsageErrorInFrench) {
    const ProcessResult result = Cli(GetParam().args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "levyline-cli : " + GetParam().message + "\nPour l'aide : levyline-cli --help\n");
}

const std::string kNec = "le modèle complet calcule l'antenne elle-même, avec NEC-2";

INSTANTIATE_TEST_SUITE_P(
    OtherModelsOptions, CliFullModelRefusal,
    testing::Values(
        Refusal{Full({"--impedance", "moyenne"}),
                "--impedance ne vaut que pour le modèle simple : le modèle complet juge chaque "
                "longueur par les limites du coupleur (--coupleur, --ros-max, --pertes-max)"},
        Refusal{Full({"--coef-fil", "0.95"}),
                "--coef-fil ne vaut que pour le modèle simple : " + kNec},
        Refusal{Full({"--ecart-coef-fil", "0"}),
                "--ecart-coef-fil ne vaut que pour le modèle simple : " + kNec},
        Refusal{Full({"--carte-bras", "5:15:1"}),
                "--carte-bras ne vaut que pour le modèle simple : une carte demanderait un calcul "
                "NEC-2 par bras"},
        Refusal{{"--hauteur", "12", "--help"},
                "--hauteur ne vaut que pour le modèle complet (--modele complet)"},
        Refusal{{"--modele", "simple", "--balun", "4"},
                "--balun ne vaut que pour le modèle complet (--modele complet)"},
        Refusal{{"--sol", "mer", "--coupleur", "1:2:3"},
                "--sol ne vaut que pour le modèle complet (--modele complet)"}));

INSTANTIATE_TEST_SUITE_P(
    Values, CliFullModelRefusal,
    testing::Values(
        Refusal{{"--modele", "exact"}, "modèle inconnu : « exact » (simple, complet ou mesure)"},
        Refusal{Full({"--sol", "sable"}),
                "sol inconnu : « sable » (libre, parfait, pauvre, moyen, bon ou mer)"},
        Refusal{Full({"--ligne", "coax"}), "ligne inconnue : « coax » (echelle, twin ou ouverte)"},
        Refusal{Full({"--balun", "2"}), "balun inconnu : « 2 » (1 pour 1:1, 4 pour 4:1)"},
        Refusal{Full({"--diametre-fil", "0"}),
                "diamètre du fil incorrect : « 0 » (un nombre de mm, plus de 0 et 100 au plus)"},
        Refusal{Full({"--hauteur", "10001"}),
                "hauteur incorrecte : « 10001 » (un nombre de m, plus de 0 et 10000 au plus)"},
        Refusal{Full({"--impedance-ligne", "5"}),
                "impédance de ligne incorrecte : « 5 » (un nombre d'ohms, de 10 à 2000)"},
        Refusal{Full({"--pertes-ligne", "1e3"}),
                "pertes de ligne incorrectes : « 1e3 » (un nombre de dB par 100 m à 10 MHz, de 0 à "
                "100)"},
        Refusal{Full({"--coupleur", "10:1500"}),
                "coupleur incorrect : « 10:1500 » (R_MIN:R_MAX:X_MAX attendu, en Ω)"},
        Refusal{Full({"--coupleur", "10:x:1500"}),
                "coupleur incorrect : « 10:x:1500 » (trois nombres d'ohms)"},
        Refusal{Full({"--coupleur", "100:50:1500"}),
                "coupleur incorrect : « 100:50:1500 » (0 ≤ R_MIN < R_MAX et X_MAX > 0)"},
        Refusal{Full({"--ros-max", "1"}),
                "ROS maximal incorrect : « 1 » (un nombre plus grand que 1)"},
        Refusal{Full({"--pertes-max", "-1"}),
                "pertes maximales incorrectes : « -1 » (un nombre de dB, positif ou nul)"},
        Refusal{Full({"--bras", "0", "--bande", "7100"}),
                "la longueur du bras doit être un nombre plus grand que 0 (0 m)"},
        Refusal{Full({"--coef-ligne", "1,5", "--bande", "7100"}),
                "le coefficient de vélocité de la ligne doit être plus grand que 0 et de 1 au plus "
                "dans le modèle complet (1.5)"},
        Refusal{Full({"--frequence", "1000000"}),
                "le fil de 20 m demande plus de 1001 segments à 1000000 kHz (λ/20 chacun au plus) "
                ": fréquence trop haute ou bras trop long pour le calcul"}));

// nec2c's failures are the calculation's: status 1, the cause, nothing on standard output.
class CliNecFailure : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "levyline-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    ProcessResult CliWithPath(const Args& args) {
        Args withPath{"PATH=" + folder_.string(), LEVYLINE_CLI_PATH};
        withPath.insert(withPath.end(), args.begin(), args.end());
        return RunProcess("/usr/bin/env", withPath);
    }

    std::filesystem::path folder_;
};

TEST_F(CliNecFailure, MissingOrFailingNec2cIsStatusOne) {
    const Args args = Full({"--bande", "7100", "--format", "json"});
    const ProcessResult missing = CliWithPath(args);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err,
              "levyline-cli : nec2c est introuvable : installez le paquet Debian nec2c "
              "(sudo apt install nec2c)\n");

    const std::filesystem::path fake = folder_ / "nec2c";
    std::ofstream(fake) << "#!/bin/sh\necho 'DATA CARD ERROR' > \"$4\"\nexit 255\n";
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    const ProcessResult failing = CliWithPath(args);
    EXPECT_EQ(failing.status, 1);
    EXPECT_EQ(failing.out, "");
    EXPECT_EQ(failing.err,
              "levyline-cli : nec2c a échoué pour 7100 kHz (code 255) : DATA CARD ERROR\n");

    // Without a frequency there is nothing to ask nec2c.
    EXPECT_EQ(CliWithPath(Full({})).status, 0);
}

}  // namespace
}  // namespace levy::test
