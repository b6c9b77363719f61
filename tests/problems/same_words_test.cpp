// SPDX-License-Identifier: GPL-3.0-or-later
// One bad request through each front end's way of showing it: the window's and the page's
// models give the problem's sentence, the command line its clause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis_columns.h"
#include "antenna/antenna_error.h"
#include "calc/calculation_error.h"
#include "fullmodel/full_model.h"
#include "present/impedance_model.h"
#include "present/model.h"
#include "problems/problem.h"
#include "tests/support/run_process.h"

namespace levy {
namespace {

const std::string kHelp = "Pour l'aide : levyline-cli --help\n";

present::MainInputs Inputs() {
    present::MainInputs inputs;
    inputs.texts = {"0.95", "10", "0.92", "20"};
    return inputs;
}

template <typename Throwing>
Problem ProblemOf(const Throwing& throwing) {
    try {
        throwing();
    } catch (const ChoiceError& error) {
        return error.problem();
    } catch (const AntennaError& error) {
        return error.problem();
    }
    ADD_FAILURE() << "no problem";
    return {Issue::FeedPointsMismatch};
}

std::string CommandLineError(const std::vector<std::string>& arguments) {
    return test::RunProcess(LEVYLINE_CLI_PATH, arguments).err;
}

TEST(SameWords, AFrequencyOutsideThePlan) {
    present::CourbesOptions options;
    options.wholeBand = true;
    options.extraKhz = {50150.0};
    const Problem problem = ProblemOf([&] {
        ColumnChoice choice;
        choice.extraKhz = options.extraKhz;
        choice.wholeBandOf = options.plan;
        ChooseColumns(choice);
    });
    const std::string sentence = ProblemSentence(problem);
    EXPECT_EQ(sentence, "La fréquence 50150 kHz n'est dans aucune bande du plan France.");
    EXPECT_EQ(present::ComputeCourbes(Inputs(), options).error, sentence);
    EXPECT_EQ(present::ImpedanceRequest(Inputs(), options, {}).error, sentence);
    EXPECT_EQ(CommandLineError({"--frequence", "50150", "--bande-entiere"}),
              "levyline-cli : " + ProblemClause(problem) + "\n" + kHelp);
}

TEST(SameWords, AWireTooLowForTheFullModel) {
    present::CourbesOptions options;
    options.extraKhz = {7100.5};
    present::ImpedanceOptions own;
    own.antenna.height = 0.0001;
    const present::ImpedanceRequestOrError made = present::ImpedanceRequest(Inputs(), options, own);
    ASSERT_TRUE(made.request) << made.error;
    const Problem problem = ProblemOf([&] { AnalyseAtTuner(*made.request, {}); });
    const std::string sentence = ProblemSentence(problem);
    EXPECT_EQ(sentence,
              "Le fil doit être à 0,01 m au moins au-dessus du sol (10 rayons), pas à "
              "0,0001 m.");
    EXPECT_EQ(present::ComputeImpedance(*made.request, {}).error, sentence);
    EXPECT_EQ(
        CommandLineError({"--modele", "complet", "--frequence", "7100.5", "--hauteur", "0.0001"}),
        "levyline-cli : " + ProblemClause(problem) + "\n" + kHelp);
}

TEST(SameWords, TheEnginesOwnWordsReachTheScreenUnchanged) {
    const NecFailure failure(EngineFailure("7100.5 kHz", 1, "ERROR: segment 1.5 in /tmp/a.1.2"));
    EXPECT_EQ(failure.what(),
              std::string("nec2c a échoué pour 7100.5 kHz (code 1) : ERROR: segment 1.5 in "
                          "/tmp/a.1.2"));
    EXPECT_EQ(present::ImpedanceErrorText(failure),
              "nec2c a échoué pour 7100,5 kHz (code 1) : ERROR: segment 1.5 in /tmp/a.1.2.");
}

}  // namespace
}  // namespace levy
