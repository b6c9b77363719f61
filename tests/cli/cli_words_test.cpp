// SPDX-License-Identifier: GPL-3.0-or-later
// The words the command line takes: a key word accented as the screens write it or plain, the
// options' names likewise, and a band that is only a frequency.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_request.h"

namespace levy::cli {
namespace {

// Every plain letter the screens may write accented, accented.
std::string Accented(std::string word) {
    std::string accented;
    for (const char c : word) {
        switch (c) {
            case 'a':
                accented += "à";
                break;
            case 'c':
                accented += "ç";
                break;
            case 'e':
                accented += "é";
                break;
            case 'i':
                accented += "î";
                break;
            case 'o':
                accented += "ô";
                break;
            case 'u':
                accented += "ù";
                break;
            default:
                accented += c;
        }
    }
    return accented;
}

struct KeyWordOption {
    std::string option;
    std::vector<std::string> keys;
    std::vector<std::string> context;  // what the option needs beside it
};

std::vector<std::string> With(const KeyWordOption& o, const std::string& value) {
    std::vector<std::string> args = o.context;
    args.push_back(o.option);
    args.push_back(value);
    return args;
}

TEST(KeyWords, EveryKeyOfEveryWordOptionIsTakenAccentedOrPlain) {
    const std::vector<std::string> full = {"--modele", "complet"};
    const KeyWordOption options[] = {
        {"--impedance", {"basse", "moyenne"}, {}},
        {"--format", {"rapport", "csv", "json"}, {}},
        {"--plan", {"france", "iaru1"}, {}},
        {"--modele", {"simple", "complet"}, {}},  // "mesuré", with its file, below
        {"--sol", {"libre", "parfait", "pauvre", "moyen", "bon", "mer"}, full},
        {"--ligne", {"echelle", "twin", "ouverte"}, full},
    };
    for (const KeyWordOption& o : options) {
        for (const std::string& key : o.keys) {
            const CliRequest plain = ParseArguments(With(o, key));
            EXPECT_TRUE(ParseArguments(With(o, Accented(key))) == plain) << o.option << ' ' << key;
            // Folded, a letter more is still no key.
            EXPECT_THROW(ParseArguments(With(o, "é" + key)), UsageError) << o.option << ' ' << key;
        }
    }
}

TEST(KeyWords, TheScreensWordsAndAccentedOptionNamesAreTaken) {
    const std::pair<std::vector<std::string>, std::vector<std::string>> same[] = {
        {{"--modele", "complet", "--ligne", "échelle"},
         {"--modele", "complet", "--ligne", "echelle"}},
        {{"--modèle", "mesuré", "--mesure", "a.s1p"}, {"--modele", "mesure", "--mesure", "a.s1p"}},
        // Each accent as a mark after its letter (NFD), as some systems paste it.
        {{"--mode\u0300le", "mesure\u0301", "--mesure", "a.s1p"},
         {"--modele", "mesure", "--mesure", "a.s1p"}},
        {{"--modèle=complet", "--diamètre-fil", "1,5", "--ligne-coupée=12"},
         {"--modele=complet", "--diametre-fil", "1,5", "--ligne-coupee=12"}},
        {{"--fréquence", "7050", "--écart-coef-fil", "0,01", "--bande-entière", "--impédance",
          "moyenne"},
         {"--frequence", "7050", "--ecart-coef-fil", "0,01", "--bande-entiere", "--impedance",
          "moyenne"}},
    };
    for (const auto& [accented, plain] : same) {
        EXPECT_TRUE(ParseArguments(accented) == ParseArguments(plain)) << accented[0];
    }
    // One option however it is spelt.
    EXPECT_EQ(InterpretArguments({"--modele", "simple", "--modèle", "simple"}).err,
              UsageErrorText("l'option --modèle est donnée deux fois"));
}

TEST(KeyWords, AWordNoKeyEitherWayIsRefusedAsTypedAndNoNumberOrFileIsFolded) {
    EXPECT_EQ(InterpretArguments({"--modele", "complet", "--ligne", "échele"}).err,
              UsageErrorText("ligne inconnue : « échele » (echelle, twin ou ouverte)"));
    EXPECT_EQ(InterpretArguments({"--format", "çsv\xFF"}).err,
              UsageErrorText("format inconnu : « çsv\\xFF » (rapport, csv ou json)"));
    // Neither case nor a mark other than an accent is folded.
    EXPECT_EQ(InterpretArguments({"--impedance", "Basse"}).status, 2);
    EXPECT_EQ(InterpretArguments({"--ligne", "ëchelle-"}).status, 2);
    // A plain "e" would make a number of these.
    EXPECT_EQ(InterpretArguments({"--frequence", "7é3"}).status, 2);
    EXPECT_EQ(InterpretArguments({"--modele", "complet", "--coupleur", "1é3:2000:500"}).status, 2);
    EXPECT_EQ(ParseArguments({"--bras", "1é3"}).armLength, "1é3");
    EXPECT_EQ(ParseArguments({"--modèle", "mesure", "--mesure", "mesurée.s1p"}).measurementFile,
              "mesurée.s1p");
}

TEST(BandOfNoneOfTheThirteen, IsRefusedAndPointsToTheFrequencyWhenItIsOne) {
    const std::string bands =
        "(bandes en kHz : 1840, 3550, 3650, 3750, 7100, 10120, 14150, 18110, 21200, 24930, "
        "28050, 28500, 29200)";
    const std::pair<std::string, std::string> cases[] = {
        {"7050", "bande inconnue : « 7050 » " + bands +
                     " ; pour calculer à 7050 kHz, écrivez --frequence 7050"},
        {"5357,5", "bande inconnue : « 5357,5 » " + bands +
                       " ; pour calculer à 5357.5 kHz, écrivez --frequence 5357.5"},
        {"07100", "bande inconnue : « 07100 » " + bands +
                      " ; pour calculer à 7100 kHz, écrivez --frequence 7100"},
        // No frequency: nothing to point to.
        {"0", "bande inconnue : « 0 » " + bands},
        {"-7100", "bande inconnue : « -7100 » " + bands},
        {"2000000", "bande inconnue : « 2000000 » " + bands},
        {"40m", "bande inconnue : « 40m » " + bands},
        {"", "bande inconnue : «  » " + bands},
    };
    for (const auto& [band, message] : cases) {
        const Interpretation answer = InterpretArguments({"--bande", band});
        EXPECT_EQ(answer.status, 2) << band;
        EXPECT_EQ(answer.err, UsageErrorText(message)) << band;
        EXPECT_FALSE(answer.request) << band;
    }
}

}  // namespace
}  // namespace levy::cli
