// SPDX-License-Identifier: GPL-3.0-or-later
// A box's text that the reading takes only in part is read as ever, and standard error says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace levy::test {
namespace {

ProcessResult Cli(std::vector<std::string> args) {
    return RunProcess(LEVYLINE_CLI_PATH, args);
}

struct NoteCase {
    std::string option;
    std::string typed;
    std::string same;  // a text the reading takes whole, for the same value
    std::string note;  // after "levyline-cli : attention : ", or none
};

TEST(BoxTextNotes, StandardOutputAndStatusStayAsTheSameValueGivesThemAndStandardErrorTells) {
    const NoteCase cases[] = {
        {"--bras", "67ft", "67", "--bras : « 67ft » lu comme 67 ; « ft » est ignoré"},
        {"--bras", "67'", "67", "--bras : « 67' » lu comme 67 ; « ' » est ignoré"},
        {"--bras", "20 m", "20", "--bras : « 20 m » lu comme 20 ; « m » est ignoré"},
        {"--max", "10,5,3", "10.5", "--max : « 10,5,3 » lu comme 10.5 ; « ,3 » est ignoré"},
        {"--coef-ligne", "0.9 (échelle)", "0.9",
         "--coef-ligne : « 0.9 (échelle) » lu comme 0.9 ; « (échelle) » est ignoré"},
        {"--coef-fil", "abc", "0", "--coef-fil : « abc » n'est pas un nombre : lu comme 0"},
        {"--max", "15\xFF", "15", "--max : « 15\\xFF » lu comme 15 ; « \\xFF » est ignoré"},
        // Read whole: nothing to tell.
        {"--bras", "10,5", "10.5", ""},
        {"--bras", "1 0", "10", ""},
        {"--bras", "1e1", "10", ""},
        {"--bras", "10.", "10", ""},
        {"--bras", "1e", "1", ""},
        {"--bras", "&HA", "10", ""},
        {"--bras", "", "0", ""},
    };
    for (const NoteCase& c : cases) {
        for (const std::string format : {"rapport", "csv"}) {
            const std::vector<std::string> rest = {"--bande", "7100", "--format", format};
            std::vector<std::string> typed = {c.option, c.typed};
            std::vector<std::string> same = {c.option, c.same};
            typed.insert(typed.end(), rest.begin(), rest.end());
            same.insert(same.end(), rest.begin(), rest.end());
            const ProcessResult got = Cli(typed);
            const ProcessResult expected = Cli(same);
            EXPECT_EQ(got.status, expected.status) << c.typed;
            EXPECT_EQ(got.out, expected.out) << c.typed;
            const std::string note =
                c.note.empty() ? std::string() : "levyline-cli : attention : " + c.note + "\n";
            EXPECT_EQ(got.err, note + expected.err) << c.typed;
        }
    }
}

TEST(BoxTextNotes, EachBoxIsToldInTurnAndAFaultStillHasItsOwnWords) {
    const ProcessResult several = Cli({"--max", "20 m", "--bras", "10 m", "--bande", "7100"});
    EXPECT_EQ(several.status, 0);
    EXPECT_EQ(several.out, Cli({"--max", "20", "--bras", "10", "--bande", "7100"}).out);
    EXPECT_EQ(several.err,
              "levyline-cli : attention : --bras : « 10 m » lu comme 10 ; « m » est ignoré\n"
              "levyline-cli : attention : --max : « 20 m » lu comme 20 ; « m » est ignoré\n");
    // A division by zero after a text read in part: the note, then the calculation's fault.
    const ProcessResult zero = Cli({"--coef-fil", "0 m", "--bande", "7100"});
    EXPECT_EQ(zero.status, 1);
    EXPECT_EQ(zero.err,
              "levyline-cli : attention : --coef-fil : « 0 m » lu comme 0 ; « m » est ignoré\n"
              "Division par zéro : le coefficient de vélocité du fil d'antenne vaut 0.\n");
    // Too large to be read: the overflow alone is told.
    const ProcessResult large = Cli({"--bras", "1e400 m"});
    EXPECT_EQ(large.status, 1);
    EXPECT_EQ(large.err, "Dépassement de capacité : une valeur saisie est trop grande.\n");
}

}  // namespace
}  // namespace levy::test
