// SPDX-License-Identifier: GPL-3.0-or-later
// levyline-cli --modele mesure, run as a user runs it, on files the tests' own generator
// writes: a known antenna at its feed point and at the shack end of 20 m of line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/measured/touchstone_fixture.h"
#include "tests/support/run_process.h"

namespace levy::test {
namespace {

using Args = std::vector<std::string>;

// A 2 × 10 m doublet 10 m over average ground, as NEC-2 gives it.
const std::vector<fixture::KnownPoint> kDoublet{
    {3500e3, {9.6025, -1098.6}}, {3650e3, {10.672, -1028.9}}, {3800e3, {11.837, -963.43}},
    {7000e3, {73.352, -47.713}}, {7100e3, {76.936, -25.408}}, {7200e3, {80.664, -3.204}}};

class CliMeasuredModel : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("levyline-cli-measured-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string Antenna(const std::string& name, double length) const {
        return Write(name, fixture::TouchstoneText({}, kDoublet, ConstantsOf(LineKind::Ladder),
                                                   0.92, length));
    }

    static ProcessResult Cli(Args args) {
        args.insert(args.begin(), {"--modele", "mesure"});
        return RunProcess(LEVYLINE_CLI_PATH, args);
    }

    std::filesystem::path folder_;
};

// The issue's own command, and the same antenna measured at its feed point: the same
// ranges, and each frequency's feed point with its spread.
TEST_F(CliMeasuredModel, AShackEndFileGivesTheFeedPointsRangesInJson) {
    const Args bands{"--bande", "3650", "--bande", "7100", "--format", "json"};
    Args shack{"--mesure", Antenna("antenne.s1p", 20.0), "--mesure-au-bout", "20"};
    shack.insert(shack.end(), bands.begin(), bands.end());
    Args feed{"--mesure", Antenna("au-point.s1p", 0.0)};
    feed.insert(feed.end(), bands.begin(), bands.end());
    const ProcessResult atShack = Cli(shack);
    const ProcessResult atFeed = Cli(feed);
    ASSERT_EQ(atShack.status, 0) << atShack.err;
    ASSERT_EQ(atFeed.status, 0) << atFeed.err;
    const nlohmann::json a = nlohmann::json::parse(atShack.out);
    const nlohmann::json b = nlohmann::json::parse(atFeed.out);
    EXPECT_EQ(a["modele"], "mesure");
    ASSERT_FALSE(a["plages"].empty());
    for (std::size_t i = 0; i < a["plages"].size(); ++i) {
        for (const char* key : {"debut", "fin", "centre", "tolerance"}) {
            EXPECT_EQ(a["plages"][i][key], b["plages"].at(i)[key]) << i << key;
        }
    }
    EXPECT_TRUE(a["recommandation"].is_number());
    EXPECT_TRUE(a["recommandation_pres_de_la_mesure"].get<bool>());
    EXPECT_FALSE(b["recommandation_pres_de_la_mesure"].get<bool>());
    EXPECT_EQ(a["entrees"]["mesure"]["au_bout_m"], 20.0);
    EXPECT_EQ(a["entrees"]["mesure"]["ecart_s11"], 0.01);
    ASSERT_EQ(a["antenne"].size(), 2u);
    EXPECT_NEAR(a["antenne"][1]["r_ohm"].get<double>(), 76.936, 1e-3);
    EXPECT_NEAR(a["antenne"][1]["x_ohm"].get<double>(), -25.408, 1e-3);
    const nlohmann::json& spread = a["antenne"][1]["incertitude"];
    EXPECT_LT(spread["r_min_ohm"].get<double>(), 76.936);
    EXPECT_GT(spread["r_max_ohm"].get<double>(), 76.936);
    EXPECT_TRUE(a["longueurs_incertaines"].is_array());
}

TEST_F(CliMeasuredModel, ReportAndCsvTellTheUncertainLengths) {
    const std::string file = Antenna("antenne.s2p.s1p", 20.0);
    const ProcessResult report =
        Cli({"--mesure", file, "--mesure-au-bout", "20", "--bande", "3650", "--bande", "7100"});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_TRUE(report.out.starts_with("Longueurs de ligne possibles:\n\n")) << report.out;
    for (const char* part : {"Au point d'alimentation, la mesure ramenée par 20.0 m de ligne :",
                             " 7100 kHz : 76.9 - j25.4 Ω (R de ", "Longueurs incertaines",
                             "Recommandation : ", "la plus proche de la longueur mesurée"}) {
        EXPECT_NE(report.out.find(part), std::string::npos) << part << "\n" << report.out;
    }
    const ProcessResult csv = Cli({"--mesure", file, "--mesure-au-bout", "20", "--bande", "7100",
                                   "--format", "csv", "--max", "1"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_TRUE(csv.out.starts_with(
        "longueur_m,7100_r_ohm,7100_x_ohm,7100_ros,7100_pertes_db,"
        "7100_pertes_coupleur_db,7100_pertes_totales_db,toutes,incertaine\n0.0,"))
        << csv.out;
    // The full model's columns, the T network's by default, then the uncertain one.
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 12);
    // A line already cut, checked as the full model checks it, with the tuner's setting.
    const ProcessResult cut = Cli({"--mesure", file, "--mesure-au-bout", "20", "--bande", "7100",
                                   "--ligne-coupee", "20", "--crlf"});
    ASSERT_EQ(cut.status, 0) << cut.err;
    EXPECT_NE(cut.out.find("Ligne coupée à 20.00 m, 7100 kHz : R "), std::string::npos) << cut.out;
    EXPECT_EQ(cut.out.find("\n"), cut.out.find("\r\n") + 1);  // CR LF throughout
    EXPECT_EQ(std::count(cut.out.begin(), cut.out.end(), '\n'),
              std::count(cut.out.begin(), cut.out.end(), '\r'));
}

struct Refused {
    const char* name;
    std::string text;  // the file's, or empty for no file written
    Args args;
    std::string message;  // after "levyline-cli : ", with FILE for the file's path
};

TEST_F(CliMeasuredModel, EveryBadFileAndChoiceIsAUsageErrorNamingIt) {
    const std::string good = "# MHz S RI R 50\n3.5 0.1 0.2\n3.8 0.2 0.1\n";
    const Refused kCases[] = {
        {"truncated line",
         "# MHz S RI R 50\n3.5 0.1 0.2\n3.8 0.2\n",
         {"--bande", "3650"},
         "le fichier de mesure « FILE », ligne 3 : ligne tronquée : 2 valeurs sur les 3 "
         "attendues"},
        {"empty", " ", {"--bande", "3650"}, "le fichier de mesure « FILE » : il est vide"},
        {"not text",
         std::string("# MHz\n\x01\x02", 8),
         {"--bande", "3650"},
         "le fichier de mesure « FILE », ligne 2 : octet 0x01 : ce n'est pas un fichier texte"},
        {"outside the span",
         good,
         {"--bande", "7100"},
         "la fréquence 7100 kHz est hors de la mesure (3500 à 3800 kHz)"},
        {"no such file",
         "",
         {"--bande", "3650"},
         "le fichier de mesure « FILE » : il n'existe pas"},
        {"a bad length",
         good,
         {"--mesure-au-bout", "-2"},
         "longueur de ligne de la mesure incorrecte : « -2 » (un nombre de m, de 0 à 10000)"},
        {"a bad uncertainty",
         good,
         {"--ecart-mesure", "2"},
         "écart de mesure incorrect : « 2 » (|ΔS11|, un nombre de 0 à 1)"},
        {"an antenna option",
         good,
         {"--hauteur", "12"},
         "--hauteur ne vaut pas pour le modèle mesuré : avec --modele mesure, le fichier de "
         "mesure tient lieu d'antenne"},
        {"a spread taking the line's factor beyond 1",
         good,
         {"--bande", "3650", "--ecart-coef-ligne", "0.1"},
         "le coefficient de vélocité de la ligne et son écart (0.92 ± 0.1 : de 0.82 à 1.02) "
         "doivent rester de 0.1 à 1 dans les modèles complet et mesuré"},
        {"the arm",
         good,
         {"--bras", "12"},
         "--bras ne vaut pas pour le modèle mesuré : avec --modele mesure, le fichier de mesure "
         "tient lieu d'antenne"},
    };
    for (const Refused& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            c.text.empty() ? (folder_ / "absent.s1p").string() : Write("mesure.s1p", c.text);
        Args args{"--mesure", path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult result = Cli(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        std::string message = c.message;
        if (const std::size_t at = message.find("FILE"); at != std::string::npos) {
            message.replace(at, 4, path);
        }
        EXPECT_EQ(result.err,
                  "levyline-cli : " + message + "\nPour l'aide : levyline-cli --help\n");
    }
    const ProcessResult noFile = Cli({"--bande", "3650"});
    EXPECT_EQ(noFile.status, 2);
    EXPECT_EQ(noFile.err,
              "levyline-cli : le modèle mesuré demande un fichier de mesure : --mesure FICHIER\n"
              "Pour l'aide : levyline-cli --help\n");
    const ProcessResult otherModel =
        RunProcess(LEVYLINE_CLI_PATH, {"--modele", "complet", "--ecart-mesure", "0.02"});
    EXPECT_EQ(otherModel.status, 2);
    EXPECT_EQ(otherModel.err,
              "levyline-cli : --ecart-mesure ne vaut que pour le modèle mesuré (--modele mesure)\n"
              "Pour l'aide : levyline-cli --help\n");
}

}  // namespace
}  // namespace levy::test
