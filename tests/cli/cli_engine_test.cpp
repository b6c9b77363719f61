// SPDX-License-Identifier: GPL-3.0-or-later
// levyline-cli and its NEC-2 engine as processes: where the engine is looked for, what an
// interruption leaves behind (nothing), and the bound on the engine stage.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child_processes.h"
#include "tests/support/run_process.h"

namespace levy::test {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

const Args kOneBand{"--modele", "complet", "--bande", "7100", "--format", "json"};

// The engine the other tests are given, for a stand-in to hand on to.
std::string RealEngine() {
    const char* engine = getenv("LEVYLINE_NEC2C");
    return engine != nullptr && *engine != '\0' ? engine : "/usr/bin/nec2c";
}

class CliEngine : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "levyline-engine-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = fs::canonical(pattern);
        fs::create_directory(folder_ / "tmp");
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Script(const fs::path& path, const std::string& body) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    // levyline-cli started with these variables, its standard error in a file.
    pid_t Start(const Args& variables, const Args& args) {
        Args words{"/usr/bin/env", "TMPDIR=" + (folder_ / "tmp").string()};
        words.insert(words.end(), variables.begin(), variables.end());
        words.push_back(LEVYLINE_CLI_PATH);
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, (folder_ / "err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    fs::path folder_;
};

// As installed: bin/levyline-cli beside lib/levyline/levyline-nec2c.
TEST_F(CliEngine, TheProjectsEngineIsTheOneBesideTheProgram) {
    const fs::path program = folder_ / "bin" / "levyline-cli";
    fs::create_directories(program.parent_path());
    fs::copy_file(LEVYLINE_CLI_PATH, program);
    const Args run{"-u", "LEVYLINE_NEC2C", program.string()};
    Args args = run;
    args.insert(args.end(), kOneBand.begin(), kOneBand.end());

    const fs::path engine = folder_ / "lib" / "levyline" / "levyline-nec2c";
    const ProcessResult missing = RunProcess("/usr/bin/env", args);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "levyline-cli : le moteur NEC-2 de levyline est introuvable (" +
                               engine.string() +
                               ") : réinstallez le paquet levyline (sudo apt install "
                               "--reinstall levyline)\n");

    Script(engine, "exec '" + RealEngine() + "' \"$@\"");
    const ProcessResult found = RunProcess("/usr/bin/env", args);
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_NE(found.out.find("\"segments\": 351"), std::string::npos) << found.out;
}

// The engine here is a wrapper whose own child would outlive it, were the group not killed.
TEST_F(CliEngine, ASignalWhileTheEngineRunsLeavesNoFolderAndNoProcess) {
    const std::string pids = (folder_ / "pids").string();
    const std::string hanging =
        Script(folder_ / "hang.sh",
               "sleep 60 &\necho $! >> '" + pids + "'\necho $$ >> '" + pids + "'\nwait");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        fs::remove(pids);
        const pid_t cli = Start({"LEVYLINE_NEC2C=" + hanging}, kOneBand);
        ASSERT_GT(cli, 0);
        // The band's two runs at once, a shell and its child each.
        const std::vector<pid_t> engine = WaitForPids(pids, 4);
        ASSERT_EQ(engine.size(), 4u) << "the stand-in never started";
        kill(cli, signal);
        int status = 0;
        ASSERT_EQ(waitpid(cli, &status, 0), cli);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_TRUE(fs::is_empty(folder_ / "tmp")) << "a temporary folder was left";
        EXPECT_TRUE(AllGone(engine)) << "the engine or its child left running";
    }
}

TEST_F(CliEngine, TheEngineDiesWithAKilledProgram) {
    const std::string pids = (folder_ / "pids").string();
    const std::string engine =
        Script(folder_ / "hang.sh", "echo $$ > '" + pids + "'\nexec sleep 60");
    const pid_t cli = Start({"LEVYLINE_NEC2C=" + engine}, kOneBand);
    const std::vector<pid_t> running = WaitForPids(pids, 1);
    ASSERT_EQ(running.size(), 1u) << "the stand-in never started";
    kill(cli, SIGKILL);
    waitpid(cli, nullptr, 0);
    EXPECT_TRUE(AllGone(running));
}

TEST_F(CliEngine, TheEngineStageIsBoundedBeforeItStarts) {
    Args args{"--modele", "complet", "--bras", "200"};
    for (int khz = 28000; khz < 28150; ++khz) {
        args.insert(args.end(), {"--frequence", std::to_string(khz)});
    }
    const ProcessResult refused = RunProcess(LEVYLINE_CLI_PATH, args);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(refused.err.starts_with("levyline-cli : calcul NEC-2 trop grand : 224700 segments"))
        << refused.err;
    EXPECT_NE(refused.err.find("segments en tout (chaque fréquence fois ses segments), 100000 "
                               "au plus\nPour l'aide : levyline-cli --help\n"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(RunProcess(LEVYLINE_CLI_PATH, {"--help"}).out.find("100000 segments"),
              std::string::npos);
}

}  // namespace
}  // namespace levy::test
