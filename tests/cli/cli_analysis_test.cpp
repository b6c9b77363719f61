// SPDX-License-Identifier: GPL-3.0-or-later
// levyline-cli's analysis formats and map, run as a user runs them.
#include <gtest/gtest.h>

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

nlohmann::json JsonOf(const Args& args) {
    Args withFormat = args;
    withFormat.insert(withFormat.end(), {"--format", "json"});
    const ProcessResult result = Cli(withFormat);
    EXPECT_EQ(result.status, 0) << result.err;
    return nlohmann::json::parse(result.out);
}

std::vector<std::pair<double, double>> RangesOf(const nlohmann::json& json) {
    std::vector<std::pair<double, double>> ranges;
    for (const nlohmann::json& range : json["plages"]) {
        ranges.emplace_back(range["debut"], range["fin"]);
    }
    return ranges;
}

TEST(CliAnalysis, JsonGivesRangesCentresAndRecommendation) {
    const nlohmann::json json = JsonOf({"--bande", "7100"});
    EXPECT_EQ(RangesOf(json), (std::vector<std::pair<double, double>>{{0.0, 4.0}, {15.5, 20.0}}));
    EXPECT_EQ(json["plages"][1]["centre"], 17.7);
    EXPECT_EQ(json["plages"][1]["tolerance"], 2.2);
    EXPECT_EQ(json["recommandation"], 17.7);
}

TEST(CliAnalysis, WholeBandNarrowsTheRangesInEveryFormat) {
    const nlohmann::json json = JsonOf({"--bande", "7100", "--bande-entiere"});
    EXPECT_EQ(RangesOf(json), (std::vector<std::pair<double, double>>{{0.0, 3.8}, {15.9, 20.0}}));
    EXPECT_EQ(json["colonnes"][0]["nom"], "7000-7200");
    const ProcessResult report = Cli({"--bande", "7100", "--bande-entiere"});
    EXPECT_EQ(report.out, "Longueurs de ligne possibles:\n\n0.00  à   3.9\n 15.9  à   20\n");
    const ProcessResult csv = Cli({"--bande", "7100", "--bande-entiere", "--format", "csv"});
    EXPECT_TRUE(csv.out.starts_with("longueur_m,7000-7200,toutes\n0.0,0.99,1\n")) << csv.out;
}

TEST(CliAnalysis, ReportFormatWithoutAnalysisOptionsIsTheReport) {
    for (const Args& args : {Args{"--bande", "7100", "--crlf"},
                             Args{"--toutes-bandes", "--impedance", "moyenne", "--max", "15,4"}}) {
        Args explicitFormat = args;
        explicitFormat.insert(explicitFormat.end(), {"--format", "rapport"});
        EXPECT_EQ(Cli(explicitFormat).out, Cli(args).out);
    }
}

// Each arm's recommendation is the one the analysis of that arm alone gives.
TEST(CliAnalysis, ArmMapRowsAgreeWithTheAnalysisOfEachArm) {
    const Args bands{"--bande", "3650",  "--bande",     "7100",
                     "--bande", "14150", "--impedance", "moyenne"};
    Args map = bands;
    map.insert(map.end(), {"--carte-bras", "5:15:0.5"});
    const ProcessResult result = Cli(map);
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> rows;
    std::stringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 22u);
    EXPECT_EQ(rows[0], "bras_m,conseil_m,tolerance_m,longueurs_ok");
    for (std::size_t row = 1; row < rows.size(); ++row) {
        const std::string arm = rows[row].substr(0, rows[row].find(','));
        Args alone = bands;
        alone.insert(alone.end(), {"--bras", arm});
        const nlohmann::json json = JsonOf(alone);
        const std::string fields = rows[row].substr(arm.size() + 1);
        const std::string recommended = fields.substr(0, fields.find(','));
        if (json["recommandation"].is_null()) {
            EXPECT_EQ(recommended, "") << rows[row];
        } else {
            EXPECT_DOUBLE_EQ(std::stod(recommended), json["recommandation"].get<double>())
                << rows[row];
        }
    }
}

// The CSV is far larger than a pipe holds, so the writer meets the closed pipe.
TEST(CliAnalysis, AReaderThatLeavesEarlyIsAFailedWrite) {
    const ProcessResult result =
        RunProcess("/bin/bash", {"-c", std::string("set -o pipefail; '") + LEVYLINE_CLI_PATH +
                                           "' --toutes-bandes --max 10000 --format csv | true"});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err,
              "levyline-cli : impossible d'écrire sur la sortie standard : le lecteur de la "
              "sortie est parti\n");
}

struct Failure {
    Args args;
    int status;
    std::string err;
};

void PrintTo(const Failure& failure, std::ostream* os) {
    for (const std::string& arg : failure.args) {
        *os << " '" << arg << "'";
    }
}

class CliAnalysisFailure : public testing::TestWithParam<Failure> {};

// A script never reads half a CSV: a failure writes nothing on standard output.
TEST_P(CliAnalysisFailure, SaysWhyInFrenchAndWritesNothing) {
    const ProcessResult result = Cli(GetParam().args);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, GetParam().err);
}

const std::string kHelp = "Pour l'aide : levyline-cli --help\n";

INSTANTIATE_TEST_SUITE_P(
    Runs, CliAnalysisFailure,
    testing::Values(
        Failure{{"--coef-fil", "0", "--bande", "7100", "--format", "csv"},
                1,
                "Division par zéro : le coefficient de vélocité du fil d'antenne vaut 0.\n"},
        Failure{{"--coef-ligne", "0", "--frequence", "5360", "--format", "json"},
                1,
                "Division par zéro : le coefficient de vélocité de la ligne vaut 0.\n"},
        Failure{{"--max", "10000.1", "--format", "csv"},
                1,
                "Longueur ligne max trop grande : 10000 m au plus.\n"},
        Failure{{"--bras", "1e308", "--coef-fil", "1e-10", "--bande", "7100", "--carte-bras",
                 "1:2:1", "--bras", "1"},
                2,
                "levyline-cli : l'option --bras est donnée deux fois\n" + kHelp},
        Failure{{"--frequence", "50150", "--bande-entiere"},
                2,
                "levyline-cli : la fréquence 50150 kHz n'est dans aucune bande du plan France\n" +
                    kHelp},
        Failure{{"--bande", "1840", "--frequence", "1900", "--bande-entiere", "--format", "csv"},
                2,
                "levyline-cli : la fréquence 1900 kHz n'est dans aucune bande du plan France\n" +
                    kHelp},
        Failure{{"--bande", "7100", "--ecart-coef-ligne", "0,92", "--format", "json"},
                2,
                "levyline-cli : l'écart du coefficient de la ligne (0.92) doit être positif et "
                "inférieur au coefficient (0.92)\n" +
                    kHelp},
        Failure{{"--coef-fil", "-0.95", "--ecart-coef-fil", "0.96"},
                2,
                "levyline-cli : l'écart du coefficient du fil (0.96) doit être positif et "
                "inférieur à la grandeur du coefficient (0.95 pour -0.95)\n" +
                    kHelp},
        Failure{{"--carte-bras", "1:2:1", "--format", "json"},
                2,
                "levyline-cli : --carte-bras écrit du CSV : --format json ne s'y applique pas\n" +
                    kHelp}));

}  // namespace
}  // namespace levy::test
