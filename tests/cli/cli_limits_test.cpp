// SPDX-License-Identifier: GPL-3.0-or-later
// levyline-cli's bounds: what it refuses up front, naming the limit, and the largest it
// still takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace levy::test {
namespace {

using Args = std::vector<std::string>;

ProcessResult Cli(const Args& args) {
    return RunProcess(LEVYLINE_CLI_PATH, args);
}

Args Frequencies(int count) {
    Args args;
    for (int i = 0; i < count; ++i) {
        args.insert(args.end(), {"--frequence", std::to_string(1000 + 7 * i)});
    }
    return args;
}

Args With(Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const std::string kHelp = "Pour l'aide : levyline-cli --help\n";

TEST(CliLimits, RefusesAnAnalysisOfMoreThanItsLimitOfFactors) {
    for (const char* format : {"csv", "json", "rapport"}) {
        const ProcessResult result =
            Cli(With(Frequencies(1500), {"--format", format, "--max", "10000"}));
        EXPECT_EQ(result.status, 2) << format;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "levyline-cli : analyse trop grande : 1500 colonnes × 100001 longueurs, soit "
                  "150001500 facteurs (150 millions au plus)\n" +
                      kHelp);
    }
    // The same many columns over fewer lengths stay within it.
    EXPECT_EQ(Cli(With(Frequencies(1500), {"--format", "json", "--max", "9000"})).status, 0);
}

TEST(CliLimits, WritesTheCsvOfAThousandFrequencies) {
    const ProcessResult result = Cli(With(Frequencies(1000), {"--format", "csv", "--max", "50"}));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 502);
    const std::string header = result.out.substr(0, result.out.find('\n'));
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), 1001);
}

TEST(CliLimits, RefusesAMapOfMoreThanItsLimitOfFactors) {
    const ProcessResult refused =
        Cli({"--carte-bras", "1:40:0.05", "--max", "10000", "--toutes-bandes"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
              "levyline-cli : carte des bras trop grande : 781 bras × 100001 longueurs × 13 "
              "colonnes, soit 1015310153 facteurs (150 millions au plus)\n" +
                  kHelp);
    // 10000 arms with lines to 100 m and all 13 bands stay within it, in every mode.
    const ProcessResult taken =
        Cli({"--carte-bras", "0.01:100:0.01", "--max", "100", "--toutes-bandes", "--bande-entiere",
             "--ecart-coef-fil", "0.02", "--ecart-coef-ligne", "0.02"});
    EXPECT_EQ(taken.status, 0) << taken.err;
    EXPECT_EQ(std::count(taken.out.begin(), taken.out.end(), '\n'), 10001);
    // A maximum beyond its own bound is the calculation's fault, as without a map.
    EXPECT_EQ(Cli({"--carte-bras", "1:40:0.05", "--max", "20000", "--toutes-bandes"}).status, 1);
}

}  // namespace
}  // namespace levy::test
