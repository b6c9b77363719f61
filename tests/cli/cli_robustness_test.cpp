// SPDX-License-Identifier: GPL-3.0-or-later
// levyline-cli as a hostile user runs it: a non-blocking standard output, too little memory,
// values at the edges of what a number holds, bytes that are not UTF-8, many frequencies.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/run_process.h"

namespace levy::test {
namespace {

using Args = std::vector<std::string>;

ProcessResult Cli(const Args& args) {
    return RunProcess(LEVYLINE_CLI_PATH, args);
}

std::vector<char*> Argv(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return argv;
}

ProcessResult Collect(pid_t pid, int out, int err) {
    ProcessResult result;
    std::thread errReader([&] { result.err = ReadAll(err); });
    result.out = ReadAll(out);
    errReader.join();
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Standard output is a pipe left non-blocking, as a program that shares it may leave it, and
// read only once the program has filled it.
ProcessResult CliWithNonBlockingOutput(const Args& args) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0 || fcntl(out[1], F_SETFL, O_NONBLOCK) != 0) {
        throw std::runtime_error("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<std::string> words{LEVYLINE_CLI_PATH};
    words.insert(words.end(), args.begin(), args.end());
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, LEVYLINE_CLI_PATH, &actions, nullptr, Argv(words).data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        throw std::runtime_error("cannot start levyline-cli");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return Collect(pid, out[0], err[0]);
}

// With the data segment limited to that many bytes.
ProcessResult CliWithLittleMemory(const Args& args, rlim_t bytes) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) {
        throw std::runtime_error("pipe");
    }
    std::vector<std::string> words{LEVYLINE_CLI_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv = Argv(words);
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_DATA, &limit);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        execv(LEVYLINE_CLI_PATH, argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    return Collect(pid, out[0], err[0]);
}

std::string UsageError(const std::string& message) {
    return "levyline-cli : " + message + "\nPour l'aide : levyline-cli --help\n";
}

TEST(CliRobustness, ANonBlockingOutputIsWaitedForAndGetsEverything) {
    const Args args = {"--toutes-bandes", "--max", "1000", "--format", "csv"};
    const ProcessResult expected = Cli(args);
    ASSERT_GT(expected.out.size(), 4u * 65536u);
    const ProcessResult result = CliWithNonBlockingOutput(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out == expected.out)
        << result.out.size() << " bytes of " << expected.out.size();
}

// The arguments alone need more than the program may take: no abort, no English.
TEST(CliRobustness, TooLittleMemoryIsAFrenchMessageAndStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves memory far beyond any such limit";
#endif
    Args args;
    for (int i = 0; i < 30; ++i) {
        args.push_back("--bande");
        args.push_back(std::string(60000, '7'));
    }
    const ProcessResult result = CliWithLittleMemory(args, 1 << 20);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "levyline-cli : mémoire insuffisante pour cette demande\n");
}

struct Refusal {
    Args args;
    std::string err;
};

void PrintTo(const Refusal& refusal, std::ostream* os) {
    for (const std::string& arg : refusal.args) {
        *os << " '" << arg << "'";
    }
}

class CliSaysWhatIsWrong : public testing::TestWithParam<Refusal> {};

TEST_P(CliSaysWhatIsWrong, AndWritesNothing) {
    const ProcessResult result = Cli(GetParam().args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, UsageError(GetParam().err));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CliSaysWhatIsWrong,
    testing::Values(
        Refusal{{"--frequence", "1e-308"},
                "fréquence incorrecte : « 1e-308 » (trop basse : 1e-300 kHz au moins)"},
        Refusal{{"--frequence", "1e-400"},
                "fréquence incorrecte : « 1e-400 » (trop basse : 1e-300 kHz au moins)"},
        Refusal{{"--carte-bras", "1:1:99999999999999999"},
                "carte des bras incorrecte : « 1:1:99999999999999999 » (le PAS fait 1000000 m "
                "au plus)"},
        Refusal{{"--carte-bras", "1:1:1000000.01"},
                "carte des bras incorrecte : « 1:1:1000000.01 » (le PAS fait 1000000 m au plus)"},
        Refusal{{"--carte-bras", "1:1000000.01:1"},
                "carte des bras incorrecte : « 1:1000000.01:1 » (des bras de 1000000 m au plus)"},
        Refusal{{"--ecart-coef-fil", "1e-400"},
                "écart incorrect pour --ecart-coef-fil : « 1e-400 » (trop près de 0 pour être "
                "lu : écrivez 0 ou un écart plus grand)"},
        Refusal{{"--ecart-coef-ligne", "1e400"},
                "écart incorrect pour --ecart-coef-ligne : « 1e400 » (trop grand pour être lu)"},
        Refusal{{"--format", "\xe9t\xc3\xa9"},
                "format inconnu : « \\xE9té » (rapport, csv ou json)"},
        Refusal{{"--\xff"}, "option inconnue : --\\xFF"},
        Refusal{{"--", "\xc0\x80"}, "argument inattendu : \\xC0\\x80"},
        // A terminal's commands are shown, not obeyed.
        Refusal{{"--format", "\x1b]0;titre\x07"},
                "format inconnu : « \\x1B]0;titre\\x07 » (rapport, csv ou json)"},
        Refusal{{"\x1b[2Jeffacé"}, "argument inattendu : \\x1B[2Jeffacé"}));

// Below the smallest normal double, a value still reads, to within what a double holds.
TEST(CliRobustness, ASubnormalUncertaintyIsRead) {
    const ProcessResult result = Cli({"--ecart-coef-fil", "1e-320", "--bande", "7100"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, Cli({"--ecart-coef-fil", "0", "--bande", "7100"}).out);
}

// The choices of the analysis are checked before the calculation: a factor of 0 with a band
// is status 1, unless an uncertainty is not below that factor.
TEST(CliRobustness, TheAnalysisChoicesAreCheckedBeforeTheCalculation) {
    const ProcessResult zero = Cli({"--coef-fil", "0", "--bande", "7100"});
    EXPECT_EQ(zero.status, 1);
    const ProcessResult uncertain =
        Cli({"--ecart-coef-fil", "0.01", "--coef-fil", "0", "--bande", "7100"});
    EXPECT_EQ(uncertain.status, 2);
    EXPECT_EQ(uncertain.out, "");
    EXPECT_NE(uncertain.err.find("l'écart du coefficient du fil (0.01)"), std::string::npos)
        << uncertain.err;
    const ProcessResult within =
        Cli({"--ecart-coef-fil", "0", "--coef-fil", "0", "--bande", "7100"});
    EXPECT_EQ(within.status, 1);
}

// Each frequency once, in the order first given, however many there are.
TEST(CliRobustness, ManyFrequenciesMakeOneColumnEach) {
    Args args = {"--max", "0", "--format", "csv"};
    std::string header = "longueur_m";
    for (int round = 0; round < 2; ++round) {
        for (int khz = 25000; khz > 0; --khz) {
            args.push_back("--frequence=" + std::to_string(khz));
            if (round == 0) {
                header += "," + std::to_string(khz);
            }
        }
    }
    const ProcessResult result = Cli(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), header + ",toutes");
}

TEST(CliRobustness, HelpStatesTheLimitsWithFrenchSpacing) {
    const std::string help = Cli({"--help"}).out;
    EXPECT_NE(help.find("\nOptions :\n"), std::string::npos) << help;
    EXPECT_EQ(help.find("Options:"), std::string::npos);
    // The help is laid out in 80 columns: a phrase may run on over a line's end and indent.
    std::string words;
    for (char c : help) {
        const bool blank = c == ' ' || c == '\n';
        words +=
            blank && !words.empty() && words.back() == ' ' ? "" : std::string(1, blank ? ' ' : c);
    }
    EXPECT_NE(words.find("1000000 au plus ; 10000 bras au plus"), std::string::npos);
    EXPECT_NE(words.find("de 1e-300 à 1000000"), std::string::npos);
}

}  // namespace
}  // namespace levy::test
