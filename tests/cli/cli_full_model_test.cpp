// SPDX-License-Identifier: GPL-3.0-or-later
// levyline-cli --modele complet, run as a user runs it, with the real nec2c and with
// stand-ins that fail.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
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
    EXPECT_EQ(antenna["segments"], 351);
    // A 2 × 10 m dipole, near its resonance at 7100 kHz, 10 m over average ground.
    EXPECT_NEAR(antenna["r_ohm"].get<double>(), 77.0, 10.0);
    EXPECT_NEAR(antenna["x_ohm"].get<double>(), -25.0, 15.0);
    ASSERT_FALSE(json["plages"].empty());
    EXPECT_EQ(json["plages"][0]["bande_faible"], "7100");
    EXPECT_TRUE(json["recommandation"].is_number());
    EXPECT_EQ(json["entrees"]["ligne"], "echelle");
    EXPECT_EQ(json["entrees"]["sol"], "moyen");
}

// The engine the program would run, wrapped in a script of the same name that counts its
// runs; the variables are put back as they were.
class CountedEngine {
public:
    explicit CountedEngine(const std::filesystem::path& folder) : log_(folder / "runs") {
        const char* given = getenv("LEVYLINE_NEC2C");
        const std::string real = given != nullptr && *given != '\0' ? given : "/usr/bin/nec2c";
        const std::filesystem::path script = folder / "nec2c";
        std::ofstream(script) << "#!/bin/sh\necho run >> '" << log_.string() << "'\nexec '" << real
                              << "' \"$@\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        Save("PATH", folder.string() + ":" + Value("PATH"));
        Save("LEVYLINE_NEC2C", script.string());
        Save("LEVYLINE_CACHE_DIR", (folder / "cache").string());
    }
    ~CountedEngine() {
        for (const auto& [name, value] : saved_) {
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
    }
    std::size_t Runs() const {
        std::ifstream log(log_);
        std::size_t runs = 0;
        for (std::string line; std::getline(log, line);) {
            ++runs;
        }
        return runs;
    }

private:
    static std::string Value(const char* name) {
        const char* value = getenv(name);
        return value != nullptr ? value : "";
    }
    void Save(const char* name, const std::string& value) {
        const char* old = getenv(name);
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }

    std::filesystem::path log_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The proxy map's layout, each arm's row the single arm's full model; a second map with
// another tuner runs no engine.
TEST(CliFullModel, MapsArmsInTheProxyMapsLayout) {
    std::string folder = (std::filesystem::temp_directory_path() / "levyline-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    {
        const CountedEngine engine(folder);
        const ProcessResult map = Cli(Full({"--carte-bras", "9.5:10.5:0.5", "--bande", "7100"}));
        ASSERT_EQ(map.status, 0) << map.err;
        EXPECT_EQ(map.err, "");  // no progress when standard error is no terminal
        const std::vector<std::string> lines = LinesOf(map.out);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], "bras_m,conseil_m,tolerance_m,longueurs_ok");
        EXPECT_EQ(engine.Runs(), 6u);  // two per arm

        const ProcessResult single =
            Cli(Full({"--bras", "10", "--bande", "7100", "--format", "json"}));
        ASSERT_EQ(single.status, 0) << single.err;
        const nlohmann::json json = nlohmann::json::parse(single.out);
        ASSERT_TRUE(json["recommandation"].is_number());
        char centre[32];
        std::snprintf(centre, sizeof centre, "10.00,%.1f,", json["recommandation"].get<double>());
        EXPECT_EQ(lines[2].rfind(centre, 0), 0u) << lines[2] << " against " << centre;

        const std::size_t runs = engine.Runs();
        const ProcessResult again = Cli(
            Full({"--carte-bras", "9.5:10.5:0.5", "--bande", "7100", "--coupleur", "5:3000:2000"}));
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(LinesOf(again.out).size(), 4u);
        EXPECT_EQ(engine.Runs(), runs);
        EXPECT_EQ(Cli(Full({"--carte-bras", "9.5:10.5:0.5", "--format", "json"})).status, 2);
    }
    std::filesystem::remove_all(folder);
}

TEST(CliFullModel, CsvNamesFourQuantitiesPerEvaluatedFrequency) {
    const ProcessResult result = Cli(Full({"--bande", "7100", "--bande-entiere", "--format", "csv",
                                           "--max", "1", "--coupleur", "10:1500:1500"}));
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
    const Args box{"--coupleur", "10:1500:1500"};
    Args boxed = Full(bands);
    boxed.insert(boxed.end(), box.begin(), box.end());
    const ProcessResult report = Cli(boxed);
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
        Args args = options[0] == "--coupleur" ? Full(bands) : boxed;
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
                "diamètre du fil incorrect : « 0 » (un nombre de mm, de 0.05 à 100)"},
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
                "le coefficient de vélocité de la ligne doit être de 0.1 à 1 dans le modèle "
                "complet (1.5)"},
        Refusal{Full({"--frequence", "1000000"}),
                "le fil de 20 m demande plus de 1001 segments à 1000000 kHz (λ/20 chacun au plus) "
                ": fréquence trop haute ou bras trop long pour le calcul"}));

// Values no real wire or line has are refused before nec2c runs, with the span admitted.
INSTANTIATE_TEST_SUITE_P(
    PhysicallyAbsurd, CliFullModelRefusal,
    testing::Values(
        Refusal{Full({"--bande", "7100", "--coef-ligne", "1e-200", "--format", "csv"}),
                "le coefficient de vélocité de la ligne doit être de 0.1 à 1 dans le modèle "
                "complet (1e-200)"},
        Refusal{Full({"--bande", "7100", "--coef-ligne", "0,09"}),
                "le coefficient de vélocité de la ligne doit être de 0.1 à 1 dans le modèle "
                "complet (0.09)"},
        Refusal{Full({"--diametre-fil", "1e-20"}),
                "diamètre du fil incorrect : « 1e-20 » (un nombre de mm, de 0.05 à 100)"},
        Refusal{Full({"--diametre-fil", "1e-15"}),
                "diamètre du fil incorrect : « 1e-15 » (un nombre de mm, de 0.05 à 100)"},
        Refusal{Full({"--diametre-fil", "4.9e-324"}),
                "diamètre du fil incorrect : « 4.9e-324 » (un nombre de mm, de 0.05 à 100)"},
        Refusal{Full({"--diametre-fil", "0.0499"}),
                "diamètre du fil incorrect : « 0.0499 » (un nombre de mm, de 0.05 à 100)"}));

// Both ends of the line's spread are lines of their own, and an L has one capacitor.
INSTANTIATE_TEST_SUITE_P(
    SpreadsAndRanges, CliFullModelRefusal,
    testing::Values(
        Refusal{Full({"--ecart-coef-ligne", "0.5"}),
                "le coefficient de vélocité de la ligne et son écart (0.92 ± 0.5 : de 0.42 à 1.42) "
                "doivent rester de 0.1 à 1 dans les modèles complet et mesuré"},
        Refusal{Full({"--bande", "7100", "--ecart-coef-ligne", "0,919"}),
                "le coefficient de vélocité de la ligne et son écart (0.92 ± 0.919 : de 0.001 à "
                "1.839) doivent rester de 0.1 à 1 dans les modèles complet et mesuré"},
        Refusal{Full({"--coef-ligne", "0.15", "--ecart-coef-ligne", "0.06"}),
                "le coefficient de vélocité de la ligne et son écart (0.15 ± 0.06 : de 0.09 à "
                "0.21) doivent rester de 0.1 à 1 dans les modèles complet et mesuré"},
        Refusal{Full({"--coupleur", "l", "--condensateurs", "0:1300,0:1300"}),
                "le réseau en L n'a qu'un condensateur : --condensateurs prend une seule plage "
                "0:MAX, pas 2"},
        Refusal{Full({"--condensateurs", "0:1300,0:200", "--coupleur", "l"}),
                "le réseau en L n'a qu'un condensateur : --condensateurs prend une seule plage "
                "0:MAX, pas 2"},
        Refusal{Full({"--coupleur", "t", "--condensateurs", "20:250,20:250,20:250"}),
                "le réseau en T a deux condensateurs : --condensateurs prend une plage pour les "
                "deux ou deux plages (C1 puis C2), pas 3"},
        Refusal{Full({"--condensateurs", "20:250,20:250,5:6", "--coupleur", "l"}),
                "le réseau en L n'a qu'un condensateur : --condensateurs prend une seule plage "
                "0:MAX, pas 3"}));

// The fewest segments of 10 radii that a wire must hold: one segment of 0.01 m answered
// 0.0024 - j300730 ohms, and 2 × 1 m of 100 mm ran 3, both with status 0.
const std::string kFewest = " : ses 21 segments au moins seraient plus courts que 10 rayons ; ";

INSTANTIATE_TEST_SUITE_P(
    FewestSegments, CliFullModelRefusal,
    testing::Values(Refusal{Full({"--bras", "0.01"}),
                            "le bras de 0.01 m est trop court pour un fil de 2 mm" + kFewest +
                                "il faut un bras de 0.105 m au moins ou un fil de "
                                "0.19 mm au plus"},
                    Refusal{Full({"--bras", "1", "--diametre-fil", "100"}),
                            "le bras de 1 m est trop court pour un fil de 100 mm" + kFewest +
                                "il faut un bras de 5.25 m au moins ou un fil de 19 mm au plus"},
                    Refusal{Full({"--bras", "5", "--diametre-fil", "100", "--bande", "7100"}),
                            "le bras de 5 m est trop court pour un fil de 100 mm" + kFewest +
                                "il faut un bras de 5.25 m au moins ou un fil de 95.2 mm au plus"},
                    Refusal{
                        Full({"--carte-bras", "0.05:1:0.05", "--format", "csv"}),
                        "le bras de 0.05 m est trop court pour un fil de 2 mm" + kFewest +
                            "il faut un bras de 0.105 m au moins ou un fil de 0.952 mm au plus"}));

TEST(CliFullModel, TheLimitsThatTheFewestSegmentsNameAreTaken) {
    for (const Args& args :
         {Args{"--bras", "0.105"}, Args{"--bras", "5.25", "--diametre-fil", "100"},
          Args{"--bras", "5", "--diametre-fil", "95.2"}}) {
        Args full = Full(args);
        full.insert(full.end(), {"--bande", "7100", "--format", "json"});
        const ProcessResult result = Cli(full);
        EXPECT_EQ(result.status, 0) << args[1] << ": " << result.err;
    }
}

// At the factor's bounds, by the ranges each network takes.
TEST(CliFullModel, SpreadsAtTheFactorsBoundsAndTheRangesEachNetworkTakes) {
    for (const Args& args : {Args{"--ecart-coef-ligne", "0.08"},
                             Args{"--coef-ligne", "0.3", "--ecart-coef-ligne", "0.2"},
                             Args{"--coef-ligne", "0.55", "--ecart-coef-ligne", "0.45"},
                             Args{"--coupleur", "l", "--condensateurs", "0:1300"},
                             Args{"--coupleur", "t", "--condensateurs", "20:250"},
                             Args{"--coupleur", "t", "--condensateurs", "20:250,10:300"}}) {
        const ProcessResult result = Cli(Full(args));
        EXPECT_EQ(result.status, 0) << args.back() << ": " << result.err;
    }
}

// A lossless line loses exactly nothing: no "-0.00" in the CSV, and no margin below 1 in a
// range, which would make its band the weakest.
TEST(CliFullModel, ALosslessLineLosesNothingAndEveryMarginIsAtLeastOne) {
    for (const Args& bands :
         {Args{"--bande", "7100"}, Args{"--bande", "14150", "--bande", "7100", "--balun", "4"}}) {
        Args args = Full(bands);
        args.insert(args.end(),
                    {"--pertes-ligne", "0", "--pertes-max", "1", "--coupleur", "10:1500:1500"});
        Args csv = args;
        csv.insert(csv.end(), {"--format", "csv"});
        const ProcessResult table = Cli(csv);
        ASSERT_EQ(table.status, 0) << table.err;
        EXPECT_EQ(table.out.find("-0.00"), std::string::npos);
        args.insert(args.end(), {"--format", "json"});
        const ProcessResult result = Cli(args);
        ASSERT_EQ(result.status, 0) << result.err;
        const nlohmann::json json = nlohmann::json::parse(result.out);
        ASSERT_FALSE(json["plages"].empty());
        for (const nlohmann::json& range : json["plages"]) {
            EXPECT_GE(range["marge_faible"].get<double>(), 1.0) << range;
        }
    }
}

// 92.7 m on 80 m loses over 14 dB: the report and the JSON say so, and the CSV, which no row
// can carry it in, says so on standard error, its status still 0.
TEST(CliFullModel, ARecommendedLengthLosingMoreThan3DbIsToldInEveryFormat) {
    const Args args =
        Full({"--bande", "3650", "--bande", "7100", "--bande", "14150", "--max", "100"});
    const std::string warned = "la longueur conseillée, ";
    const ProcessResult report = Cli(args);
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_NE(report.out.find("\nAttention : " + warned), std::string::npos) << report.out;
    Args json = args;
    json.insert(json.end(), {"--format", "json"});
    const ProcessResult document = Cli(json);
    ASSERT_EQ(document.status, 0) << document.err;
    EXPECT_TRUE(nlohmann::json::parse(document.out)["avertissement"].get<std::string>().starts_with(
        warned));
    Args csv = args;
    csv.insert(csv.end(), {"--format", "csv"});
    const ProcessResult table = Cli(csv);
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_TRUE(table.err.starts_with("levyline-cli : attention : " + warned)) << table.err;
    EXPECT_NE(table.err.find(" dB sur 3650 kHz"), std::string::npos) << table.err;
    EXPECT_TRUE(table.out.starts_with("longueur_m,"));
}

TEST(CliFullModel, MoreThan150MillionCellsAreRefusedBeforeAnyRun) {
    Args args = Full({"--max", "10000", "--format", "csv"});
    for (int i = 0; i < 1500; ++i) {
        args.insert(args.end(), {"--frequence", std::to_string(2000 + i)});
    }
    const ProcessResult result = Cli(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(
        result.err,
        "levyline-cli : modèle complet trop grand : 1500 fréquences × 100001 longueurs, "
        "soit 150001500 cellules (150 millions au plus)\nPour l'aide : levyline-cli --help\n");
}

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
        Args withPath{"LEVYLINE_NEC2C=nec2c", "PATH=" + folder_.string(), LEVYLINE_CLI_PATH};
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
