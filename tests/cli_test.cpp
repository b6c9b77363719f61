/*
 * Runs the built command-line program as a child process and checks its exit status, standard
 * output and standard error. Two tables drive most of it: one lists argument lists with the exact
 * report expected on success, the other lists bad arguments with the status and message expected
 * on failure. Each row goes through the same helper to the process runner, and its arguments are
 * printed when the row fails. A last test covers the help and version options. The runs share no
 * state, so rows can be added or reordered freely.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_process.h"

namespace levy::test {
namespace {

// Ends with the blank line that precedes the results. The --crlf row spells its heading out
// instead, because there each line break is \r\n.
const std::string kHeadingLf = "Longueurs de ligne possibles:\n\n";

// Quotes each argument, so an empty one shows as '' in a failure message instead of vanishing.
void PrintArgs(const std::vector<std::string>& args, std::ostream* os) {
    *os << "levyline-cli";
    for (const std::string& arg : args) {
        *os << " '" << arg << "'";
    }
}

ProcessResult Cli(const std::vector<std::string>& args) {
    return RunProcess(LEVYLINE_CLI_PATH, args);
}

struct ReportRun {
    std::vector<std::string> args;
    std::string out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReportRun. Without it a failing row would be shown as raw bytes.
void PrintTo(const ReportRun& run, std::ostream* os) {
    PrintArgs(run.args, os);
}

class CliReport : public testing::TestWithParam<ReportRun> {};

TEST_P(CliReport, PrintsTheReportAndSucceeds) {
    const ProcessResult result = Cli(GetParam().args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, GetParam().out);
    // A successful run must leave standard error empty, so a stray warning fails the row too.
    EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CliReport,
    testing::Values(
        ReportRun{{"--crlf", "--bande", "7100"},
                  "Longueurs de ligne possibles:\r\n\r\n0.00  à   4.1\r\n 15.5  à   20\r\n"},
        ReportRun{{"--bande", "7100"}, kHeadingLf + "0.00  à   4.1\n 15.5  à   20\n"},
        ReportRun{
            {"--impedance", "moyenne", "--bande", "3650", "--bande", "7100", "--bande", "14150"},
            kHeadingLf + " 2.1  à   5.8\n 13.8  à   17.6\n"},
        ReportRun{{"--toutes-bandes", "--impedance", "basse"}, kHeadingLf + "Pas de solution\n"},
        ReportRun{{}, kHeadingLf + "0.00  à   20\n"},
        // Values read like box texts: a minus sign, a comma, an empty text.
        ReportRun{{"--max", "-0.5"}, kHeadingLf + "0.00  à  -0.5\n"},
        ReportRun{{"--max=15,4", "--bande=7100"}, kHeadingLf + "0.00  à   4.1\n 15.5  à   15.4\n"},
        ReportRun{
            {"--coef-fil", "0,95", "--coef-ligne", "0,92", "--bras", "10,0", "--bande", "7100"},
            kHeadingLf + "0.00  à   4.1\n 15.5  à   20\n"},
        ReportRun{{"--bras", "", "--coef-fil", "", "--max", "0"}, kHeadingLf + "0.00  à   0\n"}));

struct FailedRun {
    std::vector<std::string> args;
    int status;
    // For status 2 a fragment of the message is enough. For another status this must be the whole
    // message without its final newline, since the test then compares it exactly.
    std::string errContains;
};

void PrintTo(const FailedRun& run, std::ostream* os) {
    PrintArgs(run.args, os);
}

class CliFailure : public testing::TestWithParam<FailedRun> {};

TEST_P(CliFailure, ExplainsInFrenchOnStandardError) {
    const ProcessResult result = Cli(GetParam().args);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().errContains), std::string::npos) << result.err;
    // Status 2 marks a command line that could not be understood, so the output must also point to
    // the help. A calculation that fails with status 1 prints its message and nothing more.
    if (GetParam().status == 2) {
        EXPECT_NE(result.err.find("levyline-cli --help"), std::string::npos) << result.err;
    } else {
        EXPECT_EQ(result.err, GetParam().errContains + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CliFailure,
    testing::Values(
        FailedRun{{"--coef-fil", "0", "--bande", "7100"},
                  1,
                  "Division par zéro : le coefficient de vélocité du fil d'antenne vaut 0."},
        FailedRun{{"--coef-ligne", "0", "--toutes-bandes"},
                  1,
                  "Division par zéro : le coefficient de vélocité de la ligne vaut 0."},
        FailedRun{
            {"--bras", "1e400"}, 1, "Dépassement de capacité : une valeur saisie est trop grande."},
        FailedRun{{"--max", "10001"}, 1, "Longueur ligne max trop grande : 10000 m au plus."},
        FailedRun{{"--inconnue"}, 2, "option inconnue : « --inconnue »"},
        FailedRun{{"7100"}, 2, "argument inattendu : « 7100 »"},
        FailedRun{{"--max"}, 2, "l'option --max attend une valeur"},
        FailedRun{{"--bande", "--crlf"}, 2, "l'option --bande attend une valeur"},
        FailedRun{{"--bande", "7000"}, 2, "bande inconnue : « 7000 »"},
        FailedRun{{"--impedance", "haute"}, 2, "impédance inconnue : « haute »"}));

TEST(CliInfo, HelpIsFrenchAndVersionIsOneHundredth) {
    const ProcessResult help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Utilisation"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--toutes-bandes"), std::string::npos);
    // The short option must give the same text, byte for byte, as the long one.
    EXPECT_EQ(Cli({"-h"}).out, help.out);

    const ProcessResult version = Cli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "levyline-cli 1.00\n");
}

}  // namespace
}  // namespace levy::test
