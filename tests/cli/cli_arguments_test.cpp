// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_request.h"
#include "cli/standard_output.h"

namespace levy::cli {
namespace {

void PrintArgs(const std::vector<std::string>& args, std::ostream* os) {
    for (const std::string& arg : args) {
        *os << " '" << arg << "'";
    }
}

struct Accepted {
    std::vector<std::string> args;
    std::function<void(CliRequest&)> change;  // from the default request
};

void PrintTo(const Accepted& run, std::ostream* os) {
    PrintArgs(run.args, os);
}

class ParseArgumentsAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(ParseArgumentsAccepts, TheRequestItNames) {
    CliRequest expected;
    GetParam().change(expected);
    EXPECT_TRUE(ParseArguments(GetParam().args) == expected);
}

INSTANTIATE_TEST_SUITE_P(
    AnalysisOptions, ParseArgumentsAccepts,
    testing::Values(
        Accepted{{}, [](CliRequest&) {}},
        Accepted{{"--format", "csv"}, [](CliRequest& r) { r.format = OutputFormat::Csv; }},
        Accepted{{"--format=json"}, [](CliRequest& r) { r.format = OutputFormat::Json; }},
        Accepted{{"--format", "rapport"}, [](CliRequest&) {}},
        Accepted{{"--frequence", "5360", "--frequence=50150,5", "--frequence", "5360"},
                 [](CliRequest& r) {
                     r.extraFrequencies = {5360.0, 50150.5, 5360.0};
                 }},
        Accepted{{"--frequence", "1000000", "--frequence", "0,001", "--frequence", "1e3"},
                 [](CliRequest& r) {
                     r.extraFrequencies = {1e6, 0.001, 1000.0};
                 }},
        Accepted{{"--bande-entiere", "--plan", "iaru1"},
                 [](CliRequest& r) {
                     r.wholeBand = true;
                     r.plan = BandPlan::Iaru1;
                 }},
        Accepted{{"--plan=france"}, [](CliRequest&) {}},
        Accepted{{"--ecart-coef-fil", "0,02", "--ecart-coef-ligne=0.5"},
                 [](CliRequest& r) {
                     r.wireFactorUncertainty = 0.02;
                     r.lineFactorUncertainty = 0.5;
                 }},
        Accepted{{"--ecart-coef-fil", "-0", "--ecart-coef-ligne", "0"}, [](CliRequest&) {}},
        Accepted{{"--carte-bras", "5:15:0.5"},
                 [](CliRequest& r) {
                     r.armSweep = ArmSweep{500, 1500, 50};
                 }},
        // Exact centimetres where doubles would not be: 0.29 * 100 < 29.
        Accepted{{"--carte-bras", "0,29:0,57:0,01"},
                 [](CliRequest& r) {
                     r.armSweep = ArmSweep{29, 57, 1};
                 }},
        Accepted{{"--carte-bras=0:99.99:0.01"},  // exactly 10000 arms
                 [](CliRequest& r) {
                     r.armSweep = ArmSweep{0, 9999, 1};
                 }},
        Accepted{{"--carte-bras", "10.:10:.5"},
                 [](CliRequest& r) {
                     r.armSweep = ArmSweep{1000, 1000, 50};
                 }},
        Accepted{{"--bras", "-", "--frequence", "7100", "--bande", "7100", "--max="},
                 [](CliRequest& r) {
                     r.armLength = "-";
                     r.maxLineLength = "";
                     r.extraFrequencies = {7100.0};
                     r.bands.set(4);
                 }}));

INSTANTIATE_TEST_SUITE_P(
    FullModelOptions, ParseArgumentsAccepts,
    testing::Values(Accepted{{"--modele", "simple"}, [](CliRequest&) {}},
                    Accepted{{"--modele=complet",
                              "--diametre-fil",
                              "1,6",
                              "--hauteur",
                              "12.5",
                              "--sol",
                              "mer",
                              "--ligne",
                              "twin",
                              "--impedance-ligne",
                              "350",
                              "--pertes-ligne",
                              "0",
                              "--balun",
                              "4",
                              "--coupleur",
                              "0:2000,5:1e3",
                              "--ros-max",
                              "3",
                              "--pertes-max",
                              "-0"},
                             [](CliRequest& r) {
                                 r.model = Model::Full;
                                 r.antenna = {1.6, 12.5, GroundPreset::SeaWater};
                                 r.line = {LineKind::TwinLead, 350.0, 0.0};
                                 r.balun = Balun::FourToOne;
                                 r.tuner = {0.0, 2000.5, 1000.0, 3.0, 0.0};
                                 r.network.kind = TunerKind::Box;
                             }},
                    Accepted{{"--modele", "complet", "--ecart-coef-ligne", "0.02",
                              "--bande-entiere", "--hauteur", "10000", "--diametre-fil", "100"},
                             [](CliRequest& r) {
                                 r.model = Model::Full;
                                 r.lineFactorUncertainty = 0.02;
                                 r.wholeBand = true;
                                 r.antenna.height = 10000.0;
                                 r.antenna.wireDiameterMm = 100.0;
                             }}));

struct Refused {
    std::vector<std::string> args;
    std::string message;
};

void PrintTo(const Refused& run, std::ostream* os) {
    PrintArgs(run.args, os);
}

class ParseArgumentsRefuses : public testing::TestWithParam<Refused> {};

TEST_P(ParseArgumentsRefuses, NamingTheUsersText) {
    try {
        ParseArguments(GetParam().args);
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_EQ(error.what(), GetParam().message);
    }
}

std::string BadFrequency(const std::string& text) {
    return "fréquence incorrecte : « " + text +
           " » (un nombre de kHz, plus de 0 et 1000000 au plus)";
}

std::string BadArmSweep(const std::string& text, const std::string& why) {
    return "carte des bras incorrecte : « " + text + " » (" + why + ")";
}

const std::string kThreeLengths = "trois longueurs en m, positives, à deux décimales au plus";

INSTANTIATE_TEST_SUITE_P(
    Choices, ParseArgumentsRefuses,
    testing::Values(
        Refused{{"--format", "texte"}, "format inconnu : « texte » (rapport, csv ou json)"},
        Refused{{"--format", ""}, "format inconnu : «  » (rapport, csv ou json)"},
        Refused{{"--format", "csv", "--format=csv"}, "l'option --format est donnée deux fois"},
        Refused{{"--plan", "France"}, "plan de bandes inconnu : « France » (france ou iaru1)"},
        Refused{{"--plan", "iaru1", "--plan", "iaru1"}, "l'option --plan est donnée deux fois"},
        Refused{{"--bande-entiere=oui"},
                "l'option --bande-entiere ne prend pas de valeur : « --bande-entiere=oui »"}));

INSTANTIATE_TEST_SUITE_P(
    Frequencies, ParseArgumentsRefuses,
    testing::Values(Refused{{"--frequence", "0"}, BadFrequency("0")},
                    Refused{{"--frequence", "-5"}, BadFrequency("-5")},
                    Refused{{"--frequence", "1000000.5"}, BadFrequency("1000000.5")},
                    Refused{{"--frequence", "inf"}, BadFrequency("inf")},
                    Refused{{"--frequence", "nan"}, BadFrequency("nan")},
                    Refused{{"--frequence", ""}, BadFrequency("")},
                    Refused{{"--frequence", " 7100"}, BadFrequency(" 7100")},
                    Refused{{"--frequence", "7100kHz"}, BadFrequency("7100kHz")},
                    Refused{{"--frequence", "7,1.2"}, BadFrequency("7,1.2")},
                    Refused{{"--frequence", "1e400"}, BadFrequency("1e400")},
                    Refused{{"--frequence", "+5"}, BadFrequency("+5")},
                    Refused{{"--frequence", "0x10"}, BadFrequency("0x10")}));

INSTANTIATE_TEST_SUITE_P(
    Uncertainties, ParseArgumentsRefuses,
    testing::Values(
        Refused{{"--ecart-coef-fil", "-0.01"},
                "écart incorrect pour --ecart-coef-fil : « -0.01 » (un nombre positif ou nul)"},
        Refused{{"--ecart-coef-ligne", "x"},
                "écart incorrect pour --ecart-coef-ligne : « x » (un nombre positif ou nul)"},
        Refused{{"--ecart-coef-ligne=inf"},
                "écart incorrect pour --ecart-coef-ligne : « inf » (un nombre positif ou nul)"},
        Refused{{"--ecart-coef-fil", "0", "--ecart-coef-fil", "0"},
                "l'option --ecart-coef-fil est donnée deux fois"}));

INSTANTIATE_TEST_SUITE_P(
    ArmSweeps, ParseArgumentsRefuses,
    testing::Values(
        Refused{{"--carte-bras", "5:15"}, BadArmSweep("5:15", "MIN:MAX:PAS attendu")},
        Refused{{"--carte-bras", "5:15:1:2"}, BadArmSweep("5:15:1:2", "MIN:MAX:PAS attendu")},
        Refused{{"--carte-bras", ""}, BadArmSweep("", "MIN:MAX:PAS attendu")},
        Refused{{"--carte-bras", "::"}, BadArmSweep("::", kThreeLengths)},
        Refused{{"--carte-bras", "1.234:5:1"}, BadArmSweep("1.234:5:1", kThreeLengths)},
        Refused{{"--carte-bras", "-1:5:1"}, BadArmSweep("-1:5:1", kThreeLengths)},
        Refused{{"--carte-bras", "1e1:20:1"}, BadArmSweep("1e1:20:1", kThreeLengths)},
        Refused{{"--carte-bras", "5 :10:1"}, BadArmSweep("5 :10:1", kThreeLengths)},
        Refused{{"--carte-bras", "5:10:+1"}, BadArmSweep("5:10:+1", kThreeLengths)},
        Refused{{"--carte-bras", "1,2.3:5:1"}, BadArmSweep("1,2.3:5:1", kThreeLengths)},
        Refused{{"--carte-bras", "99999999999999999:99999999999999999:1"},
                BadArmSweep("99999999999999999:99999999999999999:1", kThreeLengths)},
        Refused{{"--carte-bras", "10:5:1"}, BadArmSweep("10:5:1", "MIN dépasse MAX")},
        Refused{{"--carte-bras", "5:10:0,00"}, BadArmSweep("5:10:0,00", "le PAS doit dépasser 0")},
        Refused{{"--carte-bras", "0:100:0.01"}, BadArmSweep("0:100:0.01", "10000 bras au plus")},
        // Beyond this, hundredths of a metre are no longer distinct doubles.
        Refused{{"--carte-bras", "99999999999998:99999999999999:0.01"},
                BadArmSweep("99999999999998:99999999999999:0.01", "des bras de 1000000 m au plus")},
        Refused{{"--carte-bras", "1:2:1", "--carte-bras", "1:2:1"},
                "l'option --carte-bras est donnée deux fois"}));

// Whole UTF-8 characters as typed; each other byte escaped, so that a message is valid text.
TEST(ShownArgument, EscapesOnlyWhatIsNotUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"7100", "7100"},
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
         "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xff", "\\xFF"},
        {"a\xe9"
         "b",
         "a\\xE9b"},
        {"\xc0\x80", "\\xC0\\x80"},                    // overlong
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // beyond U+10FFFF
        {"\xe2\x82", "\\xE2\\x82"},                    // cut short
        {"\x80\xc3\xa9", "\\x80\xc3\xa9"},
    };
    for (const auto& [typed, shown] : cases) {
        EXPECT_EQ(ShownArgument(typed), shown);
    }
}

// Every errno that write(2) and close(2) document, and those of the files they can meet.
TEST(WriteErrorCause, EveryCauseIsFrench) {
    const std::pair<int, const char*> causes[] = {
        {ENOSPC, "plus de place sur le périphérique"},
        {EDQUOT, "quota de disque dépassé"},
        {EFBIG, "fichier trop grand"},
        {EIO, "erreur d'entrée-sortie"},
        {EPIPE, "le lecteur de la sortie est parti"},
        {EBADF, "la sortie standard est fermée"},
        {EINVAL, "la sortie standard n'accepte pas d'écriture"},
        {EFAULT, "adresse invalide"},
        {EPERM, "permission refusée"},
        {EDESTADDRREQ, "la sortie n'est reliée à rien"},
        {ECONNRESET, "la connexion a été coupée par le lecteur"},
        {ENOBUFS, "mémoire insuffisante"},
        {EROFS, "périphérique en lecture seule"},
        {ENXIO, "le périphérique n'existe plus"},
        {EXDEV, "erreur du système n° 18"},
    };
    for (const auto& [error, cause] : causes) {
        EXPECT_EQ(WriteErrorCause(error), cause) << error;
    }
}

}  // namespace
}  // namespace levy::cli
