// SPDX-License-Identifier: GPL-3.0-or-later
// One set of limits for the arms a map sweeps, whether typed in three fields or as the
// command line's MIN:MAX:PAS.
#include "present/arm_sweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace levy::present {
namespace {

TEST(ArmSweepOption, NamesTheFirstFaultInTheOrderOfTheOption) {
    struct Case {
        const char* text;
        const char* why;  // empty when it reads
    };
    const std::vector<Case> cases = {
        {"5:15:0.5", ""},
        {"0:99.99:0.01", ""},  // 10000 arms, the most
        {"5:15", "MIN:MAX:PAS attendu"},
        {"5:15:1:2", "MIN:MAX:PAS attendu"},
        {"5:15:abc", "trois longueurs en m, positives, à deux décimales au plus"},
        {" 5:15:1", "trois longueurs en m, positives, à deux décimales au plus"},
        {"5:15:99999999999999999999", "le PAS fait 1000000 m au plus"},
        {"5:15:1000000.01", "le PAS fait 1000000 m au plus"},
        {"2000000:1500000:1", "MIN dépasse MAX"},  // before the longest arm
        {"5:2000000:1", "des bras de 1000000 m au plus"},
        {"5:15:0", "le PAS doit dépasser 0"},
        {"0:100:0.01", "10000 bras au plus"},
    };
    for (const Case& c : cases) {
        const ArmSweepOption option = ReadArmSweepOption(c.text);
        EXPECT_EQ(option.why, c.why) << c.text;
        EXPECT_EQ(option.sweep.has_value(), std::string(c.why).empty()) << c.text;
    }
    EXPECT_EQ(ReadArmSweepOption("5:15:0.5").sweep, (ArmSweep{500, 1500, 50}));
}

// The fields and the option refuse the same sweeps, each in its own words.
TEST(ArmSweepOption, RefusesWhatTheFieldsRefuse) {
    const std::vector<std::vector<std::string>> sweeps = {
        {"5", "15", "0.5"},        {"15", "5", "1"},
        {"5", "15", "0"},          {"0", "100", "0.01"},
        {"0", "99.99", "0.01"},    {"5", "1000000.01", "1"},
        {"5", "15", "1000000.01"}, {"1000000", "1000000", "1000000"},
    };
    for (const auto& s : sweeps) {
        const bool fieldsRead = ReadArmSweep(s[0], s[1], s[2]).sweep.has_value();
        const bool optionReads =
            ReadArmSweepOption(s[0] + ":" + s[1] + ":" + s[2]).sweep.has_value();
        EXPECT_EQ(fieldsRead, optionReads) << s[0] << ":" << s[1] << ":" << s[2];
    }
}

}  // namespace
}  // namespace levy::present
