// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace levy::test {
namespace {

const std::string kHeadingLf = "Longueurs de ligne possibles:\n\n";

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

void PrintTo(const ReportRun& run, std::ostream* os) {
    PrintArgs(run.args, os);
}

class CliReport : public testing::TestWithParam<ReportRun> {};

TEST_P(CliReport, PrintsTheReportAndSucceeds) {
    const ProcessResult result = Cli(GetParam().args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, GetParam().out);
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
        FailedRun{{"--inconnue"}, 2, "option inconnue : --inconnue"},
        FailedRun{{"7100"}, 2, "argument inattendu : 7100"},
        FailedRun{{"--max"}, 2, "l'option --max attend une valeur"},
        FailedRun{{"--bande", "--crlf"}, 2, "l'option --bande attend une valeur"},
        FailedRun{{"--bande", "7000"}, 2, "bande inconnue : « 7000 »"},
        FailedRun{{"--impedance", "haute"}, 2, "impédance inconnue : « haute »"}));

std::string UsageError(const std::string& message) {
    return "levyline-cli : " + message + "\nPour l'aide : levyline-cli --help\n";
}

const std::string kBandList =
    "(bandes en kHz : 1840, 3550, 3650, 3750, 7100, 10120, 14150, 18110, 21200, 24930, 28050, "
    "28500, 29200)";

// Each argument means what it says: the whole answer of the program, to the byte.
struct ExactRun {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
};

void PrintTo(const ExactRun& run, std::ostream* os) {
    PrintArgs(run.args, os);
}

class CliExact : public testing::TestWithParam<ExactRun> {};

TEST_P(CliExact, AnswersExactly) {
    const ProcessResult result = Cli(GetParam().args);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(result.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    EmptyValues, CliExact,
    testing::Values(
        ExactRun{{"--bras", "", "--toutes-bandes"}, 0, kHeadingLf + "Pas de solution\n", ""},
        ExactRun{{"--bras", "", "--foo"}, 2, "", UsageError("option inconnue : --foo")},
        ExactRun{{"--bras", "", "--version"}, 0, "levyline-cli 1.00\n", ""},
        ExactRun{{"--bande", "", "--bande", "7100"},
                 2,
                 "",
                 UsageError("bande inconnue : «  » " + kBandList)},
        ExactRun{{"--bande=", "--bande", "7100"},
                 2,
                 "",
                 UsageError("bande inconnue : «  » " + kBandList)},
        ExactRun{
            {"--impedance", ""}, 2, "", UsageError("impédance inconnue : «  » (basse ou moyenne)")},
        ExactRun{{"--bande", "7100", "--bras", ""}, 0, kHeadingLf + " 5.8  à   13.7\n", ""},
        ExactRun{
            {"--bande", "-7100"}, 2, "", UsageError("bande inconnue : « -7100 » " + kBandList)}));

INSTANTIATE_TEST_SUITE_P(
    FrenchMessages, CliExact,
    testing::Values(
        ExactRun{{"--bras", "1", "--bras", "2"},
                 2,
                 "",
                 UsageError("l'option --bras est donnée deux fois")},
        ExactRun{{"--max=1", "--bande", "7100", "--max", ""},
                 2,
                 "",
                 UsageError("l'option --max est donnée deux fois")},
        ExactRun{{"--impedance", "basse", "--impedance=basse"},
                 2,
                 "",
                 UsageError("l'option --impedance est donnée deux fois")},
        ExactRun{
            {"--bande", "7100", "--bras"}, 2, "", UsageError("l'option --bras attend une valeur")},
        ExactRun{{"--coef-fil", "--crlf"},
                 2,
                 "",
                 UsageError("l'option --coef-fil attend une valeur, pas « --crlf » (une valeur qui "
                            "commence par -- s'écrit --coef-fil=VALEUR)")},
        ExactRun{{"--crlf=oui"},
                 2,
                 "",
                 UsageError("l'option --crlf ne prend pas de valeur : « --crlf=oui »")},
        ExactRun{{"--Bras", "1"}, 2, "", UsageError("option inconnue : --Bras")},
        ExactRun{{"--bra=1"}, 2, "", UsageError("option inconnue : --bra=1")},
        ExactRun{{"-b"}, 2, "", UsageError("option inconnue : -b")},
        ExactRun{{"-"}, 2, "", UsageError("argument inattendu : -")},
        ExactRun{{"--frequence", "7100 "},
                 2,
                 "",
                 UsageError("fréquence incorrecte : « 7100  » (un nombre de kHz, plus de 0 et "
                            "1000000 au plus)")},
        ExactRun{{"--format", "CSV"},
                 2,
                 "",
                 UsageError("format inconnu : « CSV » (rapport, csv ou json)")}));

INSTANTIATE_TEST_SUITE_P(
    SmallerFaults, CliExact,
    testing::Values(
        ExactRun{{"--", "x"}, 2, "", UsageError("argument inattendu : x")},
        ExactRun{
            {"--bande", "7100", "--", "--crlf"}, 2, "", UsageError("argument inattendu : --crlf")},
        ExactRun{{"--bande", "7100", "--"}, 0, kHeadingLf + "0.00  à   4.1\n 15.5  à   20\n", ""},
        ExactRun{{"--version", "--foo"}, 2, "", UsageError("option inconnue : --foo")},
        ExactRun{{"--help", "--bande", "7000"},
                 2,
                 "",
                 UsageError("bande inconnue : « 7000 » " + kBandList +
                            " ; pour calculer à 7000 kHz, écrivez --frequence 7000")},
        ExactRun{{"--bras", "1", "--version", "--bras", "1"},
                 2,
                 "",
                 UsageError("l'option --bras est donnée deux fois")},
        ExactRun{{"--toutes-bandes=false"},
                 2,
                 "",
                 UsageError("l'option --toutes-bandes ne prend pas de valeur : « "
                            "--toutes-bandes=false »")},
        ExactRun{{"--crlf=0"},
                 2,
                 "",
                 UsageError("l'option --crlf ne prend pas de valeur : « --crlf=0 »")},
        ExactRun{
            {"--crlf="}, 2, "", UsageError("l'option --crlf ne prend pas de valeur : « --crlf= »")},
        ExactRun{{"--version=1"},
                 2,
                 "",
                 UsageError("l'option --version ne prend pas de valeur : « --version=1 »")},
        ExactRun{{"--crlf", "--crlf", "--bande", "7100"},
                 0,
                 "Longueurs de ligne possibles:\r\n\r\n0.00  à   4.1\r\n 15.5  à   20\r\n",
                 ""}));

// An empty value, or one beginning with a minus sign, is the option's value wherever it
// stands: the run answers as the same value written with "=" does.
struct SameRuns {
    std::vector<std::string> args;
    std::vector<std::string> sameAs;
};

void PrintTo(const SameRuns& runs, std::ostream* os) {
    PrintArgs(runs.args, os);
}

class CliSameAnswer : public testing::TestWithParam<SameRuns> {};

TEST_P(CliSameAnswer, AsTheValueWrittenWithEquals) {
    const ProcessResult result = Cli(GetParam().args);
    const ProcessResult expected = Cli(GetParam().sameAs);
    EXPECT_EQ(result.status, expected.status);
    EXPECT_EQ(result.out, expected.out);
    EXPECT_EQ(result.err, expected.err);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CliSameAnswer,
    testing::Values(
        SameRuns{{"--bras", "", "--toutes-bandes"}, {"--bras=0", "--toutes-bandes"}},
        SameRuns{{"--bras", "", "--crlf", "--bande", "7100"},
                 {"--bras=", "--crlf", "--bande=7100"}},
        SameRuns{{"--bras", "", "--max", "5"}, {"--bras=0", "--max=5"}},
        SameRuns{{"--bande", "7100", "--bras", ""}, {"--bande=7100", "--bras=0"}},
        SameRuns{{"--coef-fil", "", "--bande", "7100"}, {"--coef-fil=", "--bande=7100"}},
        SameRuns{{"--max", "-1", "--bras", "-2,5"}, {"--max=-1", "--bras=-2.5"}},
        SameRuns{{"--coef-ligne", "-", "--bande", "7100"}, {"--coef-ligne=-", "--bande=7100"}},
        SameRuns{{"--bras", "=1"}, {"--bras==1"}}));

// A failed write is status 3 with its cause, never a silent calculation error.
struct FullDiskRun {
    std::vector<std::string> args;
    int status;
};

void PrintTo(const FullDiskRun& run, std::ostream* os) {
    PrintArgs(run.args, os);
}

class CliFullDisk : public testing::TestWithParam<FullDiskRun> {};

TEST_P(CliFullDisk, ReportsTheFailedWrite) {
    const ProcessResult result = RunProcess(LEVYLINE_CLI_PATH, GetParam().args, "/dev/full");
    EXPECT_EQ(result.status, GetParam().status);
    if (GetParam().status == 3) {
        EXPECT_EQ(result.err,
                  "levyline-cli : impossible d'écrire sur la sortie standard : plus de place sur "
                  "le périphérique\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, CliFullDisk,
                         testing::Values(FullDiskRun{{"--bande", "7100"}, 3},
                                         FullDiskRun{{"--help"}, 3}, FullDiskRun{{"--version"}, 3},
                                         // Nothing to write: the status of the run itself.
                                         FullDiskRun{{"--coef-fil", "0", "--bande", "7100"}, 1},
                                         FullDiskRun{{"--inconnue"}, 2}));

TEST(CliInfo, HelpIsFrenchAndVersionIsOneHundredth) {
    const ProcessResult help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Utilisation"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--toutes-bandes"), std::string::npos);
    for (const char* status : {"  0  ", "  1  ", "  2  ", "  3  "}) {
        EXPECT_NE(help.out.find(status), std::string::npos) << status;
    }
    EXPECT_EQ(Cli({"-h"}).out, help.out);

    const ProcessResult version = Cli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "levyline-cli 1.00\n");
}

}  // namespace
}  // namespace levy::test
