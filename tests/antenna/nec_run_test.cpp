// SPDX-License-Identifier: GPL-3.0-or-later
// nec2c as a process: the real one on a dipole whose impedance every textbook gives, and
// stand-ins that fail in each way nec2c can, each failure a French message, no process
// left behind and no temporary file either.
#include "antenna/nec_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stop_token>
#include <thread>

#include "antenna/antenna_error.h"
#include "antenna/feed_point_solver.h"

namespace levy::test {
namespace {

namespace fs = std::filesystem;

constexpr double kSpeedOfLight = 299'792'458.0;

// Every test runs with its own TMPDIR, so that what a run leaves there can be seen.
class NecRun : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "levyline-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scripts_ = pattern;
        fs::create_directory(scripts_ / "tmp");
        const char* previous = getenv("TMPDIR");
        previousTmpdir_ = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
        setenv("TMPDIR", (scripts_ / "tmp").c_str(), 1);
    }
    void TearDown() override {
        EXPECT_TRUE(fs::is_empty(scripts_ / "tmp")) << "a temporary folder was left";
        if (previousTmpdir_) {
            setenv("TMPDIR", previousTmpdir_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        fs::remove_all(scripts_);
    }

    // A stand-in for nec2c: a shell script called with -i DECK -o OUT.
    std::string Script(const std::string& name, const std::string& body, bool executable = true) {
        const fs::path path = scripts_ / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read);
        return path.string();
    }

    fs::path PidFile() const { return scripts_ / "pid"; }

    void ExpectGone(const fs::path& pidFile) {
        std::ifstream file(pidFile);
        pid_t pid = 0;
        ASSERT_TRUE(file >> pid) << "the stand-in never started";
        EXPECT_EQ(kill(pid, 0), -1) << "process " << pid << " left running";
    }

    fs::path scripts_;
    std::optional<std::string> previousTmpdir_;
};

std::vector<NecJob> OneJob() {
    return {{"CM\nCE\nEN\n", "7100 kHz"}};
}

std::string FailureOf(const NecProgram& program, std::vector<NecJob> jobs = OneJob()) {
    try {
        RunNec(program, jobs);
    } catch (const NecFailure& failure) {
        return failure.what();
    }
    return "no failure";
}

const std::string kFixtures = LEVYLINE_ANTENNA_FIXTURES;

TEST_F(NecRun, EachFailureOfTheProgramIsAFrenchMessage) {
    struct Case {
        std::string program;
        std::string message;
    };
    const Case cases[] = {
        {Script("below.sh", "cp '" + kFixtures + "/wire_below_ground.out' \"$4\"; exit 255"),
         "below.sh a échoué pour 7100 kHz (code 255) : GEOMETRY DATA ERROR -- SEGMENT 1 EXTENDS "
         "BELOW GROUND"},
        {Script("stderr.sh", "echo 'nec2c: f0.nec: No such file' >&2; exit 1"),
         "stderr.sh a échoué pour 7100 kHz (code 1) : nec2c: f0.nec: No such file"},
        {Script("crash.sh", "kill -SEGV $$"),
         "crash.sh s'est arrêté sur le signal 11 pour 7100 kHz"},
        {Script("mute.sh", "exit 3"), "mute.sh a échoué pour 7100 kHz (code 3)"},
        {Script("plain.txt", "exit 0", false), "plain.txt ne peut pas être lancé : « " +
                                                   (scripts_ / "plain.txt").string() +
                                                   " » n'est pas exécutable"},
        {(scripts_ / "absent").string(),
         "absent est introuvable : « " + (scripts_ / "absent").string() + " » n'existe pas"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FailureOf({c.program}), c.message);
    }
}

TEST_F(NecRun, WithoutNec2cOnThePathTheMessageNamesTheDebianPackage) {
    const std::string path = getenv("PATH");
    setenv("PATH", scripts_.c_str(), 1);
    const std::string message = FailureOf({});
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(message,
              "nec2c est introuvable : installez le paquet Debian nec2c "
              "(sudo apt install nec2c)");
}

TEST_F(NecRun, ARunBeyondItsTimeIsKilled) {
    const std::string sleeper =
        Script("sleep.sh", "echo $$ > '" + PidFile().string() + "'\nexec sleep 30");
    NecProgram program{sleeper, std::chrono::milliseconds(300), 0};
    EXPECT_EQ(FailureOf(program),
              "sleep.sh n'a pas fini en 0.3 s pour 7100 kHz : calcul abandonné");
    ExpectGone(PidFile());
}

TEST_F(NecRun, StoppingEndsEveryRun) {
    const std::string sleeper =
        Script("sleep.sh", "echo $$ > '" + PidFile().string() + "'\nexec sleep 30");
    std::stop_source stop;
    std::thread stopper([&stop, this] {
        while (!fs::exists(PidFile())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        stop.request_stop();
    });
    const std::vector<NecJob> jobs = OneJob();
    EXPECT_THROW(RunNec({sleeper}, jobs, {stop.get_token(), nullptr}), NecCancelled);
    stopper.join();
    ExpectGone(PidFile());
}

// Each run has its own deck and output; a run's output is its own.
TEST_F(NecRun, OutputsComeBackInTheOrderOfTheJobs) {
    const std::string echo = Script("echo.sh", "cp \"$2\" \"$4\"");
    std::vector<NecJob> jobs;
    for (int i = 0; i < 9; ++i) {
        jobs.push_back({"deck " + std::to_string(i) + "\n", std::to_string(i)});
    }
    std::vector<std::size_t> progress;
    const auto outputs = RunNec({echo, std::chrono::milliseconds(10000), 4}, jobs,
                                {{}, [&](std::size_t done, std::size_t total) {
                                     EXPECT_EQ(total, 9u);
                                     progress.push_back(done);
                                 }});
    ASSERT_EQ(outputs.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(outputs[i], "deck " + std::to_string(i) + "\n");
    }
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// The thin-wire value of a half-wave dipole is 73 + j42.5 Ω; NEC's gap source on a wire of
// finite radius (λ/42000 here) gives a few ohms more, and copper another ohm.
TEST_F(NecRun, Nec2cGivesTheHalfWaveDipolesImpedance) {
    const double khz = 7100.0;
    const Doublet dipole{kSpeedOfLight / (khz * 1000.0) / 4.0, 0.002, 10.0,
                         ChoiceOf(GroundPreset::FreeSpace).ground};
    FeedPointSolver solver;
    std::vector<std::size_t> totals;
    const RunControl control{{}, [&](std::size_t, std::size_t total) { totals.push_back(total); }};
    const std::vector<FeedPoint> points = solver.Solve(dipole, std::vector<double>{khz}, control);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].impedance.real(), 77.0, 4.0);
    EXPECT_NEAR(points[0].impedance.imag(), 44.0, 3.0);
    EXPECT_EQ(points[0].segments, 351);
    EXPECT_EQ(totals, (std::vector<std::size_t>{2, 2, 2}));

    // Asked again, with a frequency already known: only the new one runs.
    totals.clear();
    const std::vector<FeedPoint> again =
        solver.Solve(dipole, std::vector<double>{khz, khz, 7000.0}, control);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0], points[0]);
    EXPECT_EQ(again[1], points[0]);
    EXPECT_EQ(totals, (std::vector<std::size_t>{2, 2, 2}));
    EXPECT_EQ(solver.CachedCount(), 4u);
}

}  // namespace
}  // namespace levy::test
