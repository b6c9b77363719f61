// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's process under faults, with stand-ins: a wrapper whose children must die with
// it, an output cut by a full disk, the engine's own reason on its standard error, its words
// escaped, its output read no further than a bound and its name in every message, engines
// of overlapping calculations held to the processors; where the engine is looked for; and
// a band's impedance that the other bands chosen do not move.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stop_token>
#include <thread>

#include "antenna/antenna_error.h"
#include "antenna/engine_lookup.h"
#include "antenna/feed_point_solver.h"
#include "antenna/nec_files.h"
#include "antenna/nec_run.h"
#include "tests/support/child_processes.h"

namespace levy::test {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = LEVYLINE_ANTENNA_FIXTURES;

std::string Fixture(const std::string& name) {
    std::ifstream file(kFixtures + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Every test runs with its own TMPDIR, so that what a run leaves there can be seen.
class EngineFaults : public testing::Test {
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
    std::string Script(const std::string& name, const std::string& body) {
        const fs::path path = scripts_ / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }
    std::string Pids() const { return (scripts_ / "pids").string(); }

    fs::path scripts_;
    std::optional<std::string> previousTmpdir_;
};

const Doublet kDoublet{20.0, 0.002, 10.0, ChoiceOf(GroundPreset::Average).ground};

std::string SolveFailure(const NecProgram& program, double khz = 14000.0) {
    FeedPointSolver solver(program);
    try {
        solver.Solve(kDoublet, std::vector<double>{khz});
    } catch (const NecFailure& failure) {
        return failure.what();
    }
    return "no failure";
}

// A wrapper leads its group; the time limit and a stop kill the group, its child too.
TEST_F(EngineFaults, AnEndedRunTakesTheWrappersChildrenWithIt) {
    const std::string wrapper = Script(
        "wrapper.sh", "sleep 60 &\necho $! >> '" + Pids() + "'\necho $$ >> '" + Pids() + "'\nwait");
    const std::vector<NecJob> jobs{{"CM\nCE\nEN\n", "7100 kHz"}};
    {
        const NecProgram limited{wrapper, std::chrono::milliseconds(200), 0};
        EXPECT_THROW(RunNec(limited, jobs), NecFailure);
        const std::vector<pid_t> pids = WaitForPids(Pids(), 2);
        ASSERT_EQ(pids.size(), 2u);
        EXPECT_TRUE(AllGone(pids)) << "time limit";
    }
    fs::remove(Pids());
    std::stop_source stop;
    std::thread stopper([&stop, this] {
        WaitForPids(Pids(), 2);
        stop.request_stop();
    });
    EXPECT_THROW(RunNec({wrapper}, jobs, {stop.get_token(), nullptr}), NecCancelled);
    stopper.join();
    EXPECT_TRUE(AllGone(WaitForPids(Pids(), 2))) << "stop";
}

// nec2c exits 0 after its own writes failed: a cut output is no result. The fixture's
// first block is 14000 kHz, row then trailer.
TEST_F(EngineFaults, ACutOutputIsRefused) {
    const std::string whole = Fixture("doublet_two_frequencies.out");
    const std::size_t reactance = whole.find("-6.4783E+01");
    const std::size_t secondBlock =
        whole.find("ANTENNA INPUT PARAMETERS", whole.find("ANTENNA INPUT") + 1);
    const std::string trailer = "\n  TOTAL RUN TIME: 40 msec";
    struct Case {
        std::string output;
        std::string message;
    };
    const Case cases[] = {
        {whole.substr(0, reactance + 2),  // "-5.0" for a true -576.52, as a hostile test saw
         "cut.sh a donné une ligne d'impédance d'entrée incomplète pour 14000 kHz"},
        {whole.substr(0, secondBlock),
         "cut.sh a donné une sortie coupée avant sa dernière ligne (« TOTAL RUN TIME: ») pour "
         "14000 kHz"},
        {whole.substr(0, secondBlock) + trailer.substr(0, trailer.size() - 5),
         "cut.sh a donné une sortie coupée avant sa dernière ligne (« TOTAL RUN TIME: ») pour "
         "14000 kHz"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const fs::path cut = scripts_ / ("cut" + std::to_string(i) + ".out");
        std::ofstream(cut, std::ios::binary) << cases[i].output;
        EXPECT_EQ(SolveFailure({Script("cut.sh", "cp '" + cut.string() + "' \"$4\"")}),
                  cases[i].message);
    }
    // Whole, the same output is read.
    const fs::path good = scripts_ / "good.out";
    std::ofstream(good, std::ios::binary) << whole.substr(0, secondBlock) << trailer;
    FeedPointSolver solver(NecProgram{Script("good.sh", "cp '" + good.string() + "' \"$4\"")});
    EXPECT_EQ(solver.Solve(kDoublet, std::vector<double>{14000.0}).front().impedance,
              std::complex<double>(65.052, -64.783));
}

TEST(DiskRoom, FullBelowAMebibyteOrWithoutAFileLeft) {
    struct Case {
        DiskRoom room;
        bool full;
    };
    const Case cases[] = {
        {{0, 1000, 10}, true},           {{4096, 1000, 10}, true},
        {{1024 * 1024 - 1, 0, 0}, true}, {{1024 * 1024, 0, 0}, false},
        {{1ull << 30, 1000, 0}, true},   {{1ull << 30, 1000, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFull(c.room), c.full) << c.room.freeBytes << " " << c.room.freeFiles;
    }
    try {
        WriteEngineFile("/dev/full", "GW 1 21\n");
        ADD_FAILURE() << "/dev/full took the deck";
    } catch (const NecFailure& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "disque plein : impossible d'écrire les données de nec2c dans /dev");
    }
}

// The last line of its output is where it stopped reading the deck, not why.
TEST_F(EngineFaults, TheEnginesStandardErrorIsTheReasonGiven) {
    const std::string starved =
        Script("starved.sh",
               "echo '  DATA CARD No:   5 XQ   0     0     0     0  0.00000E+00' > \"$4\"\n"
               "echo 'nec2c: A memory allocation request has failed - aborting' >&2\nexit 252");
    EXPECT_EQ(SolveFailure({starved}),
              "starved.sh a échoué pour 14000 kHz (code 252) : nec2c: A memory allocation request "
              "has failed - aborting");
}

// What the engine says is shown, never obeyed: its control characters (a terminal's escape
// sequences, C1's CSI) and its bytes of no character are written \xHH, its French stays.
TEST_F(EngineFaults, TheEnginesWordsAreShownEscaped) {
    const fs::path unreadable = scripts_ / "unreadable.out";
    std::string output = Fixture("doublet_two_frequencies.out");
    output.replace(output.find("6.5052E+01"), 10, "\x1b[8m6.5052E+01");
    std::ofstream(unreadable, std::ios::binary) << output;
    struct Case {
        std::string body;
        std::string message;
    };
    const Case cases[] = {
        {"printf 'arr\\303\\252t \\033[2J\\033]0;titre\\007 fin\\n' >&2; exit 1",
         "words.sh a échoué pour 14000 kHz (code 1) : arrêt \\x1B[2J\\x1B]0;titre\\x07 fin"},
        // Its output's last line, when its standard error is silent.
        {"printf 'FIN \\033[31mROUGE\\n' > \"$4\"; exit 2",
         "words.sh a échoué pour 14000 kHz (code 2) : FIN \\x1B[31mROUGE"},
        {"printf '\\302\\23331m \\377 \\302\\240fin\\n' >&2; exit 3",
         "words.sh a échoué pour 14000 kHz (code 3) : \\xC2\\x9B31m \\xFF \xc2\xa0"
         "fin"},
        {"cp '" + unreadable.string() + "' \"$4\"",
         "words.sh a donné une impédance illisible pour 14000 kHz : « \\x1B[8m6.5052E+01 "
         "-6.4783E+01 »"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SolveFailure({Script("words.sh", c.body)}), c.message);
    }
}

// An output far beyond any deck's is refused by its size, unread: a sparse 3 GiB file, and
// /dev/zero behind a link, which has neither size nor end. A standard error as large gives
// its last line all the same, read from its end.
TEST_F(EngineFaults, WhatTheEngineWritesIsReadNoFurtherThanItsBound) {
    const std::string refused =
        " a donné pour 14000 kHz une sortie de plus de 16 Mio, bien au-delà de ce qu'écrit un "
        "calcul de l'antenne : elle n'est pas lue";
    EXPECT_EQ(SolveFailure({Script("huge.sh", "truncate -s 3G \"$4\"")}), "huge.sh" + refused);
    EXPECT_EQ(SolveFailure({Script("zero.sh", "ln -s /dev/zero \"$4\"")}), "zero.sh" + refused);
    EXPECT_EQ(SolveFailure({Script("talker.sh",
                                   "truncate -s 3G /dev/stderr\n"
                                   "printf '\\nplus de mémoire\\n' >> /dev/stderr\nexit 1")}),
              "talker.sh a échoué pour 14000 kHz (code 1) : plus de mémoire");
}

// The project's own engine, found where the package puts it, is named as it is in every
// message: "levyline-nec2c", not "nec2c".
TEST_F(EngineFaults, EachMessageNamesTheProgramThatRan) {
    const fs::path folder = scripts_ / "lib" / "levyline";
    fs::create_directories(folder);
    const std::string whole = Fixture("doublet_two_frequencies.out");
    const fs::path cut = scripts_ / "cut.out";
    std::ofstream(cut, std::ios::binary)
        << whole.substr(0, whole.find("ANTENNA INPUT PARAMETERS", whole.find("ANTENNA INPUT") + 1));
    struct Case {
        std::string body;
        std::string message;
    };
    const Case cases[] = {
        {"cp '" + cut.string() + "' \"$4\"",
         "levyline-nec2c a donné une sortie coupée avant sa dernière ligne (« TOTAL RUN TIME: ») "
         "pour 14000 kHz"},
        {": > \"$4\"", "levyline-nec2c a donné 0 impédance d'entrée pour 1 fréquence"},
        {"exit 4", "levyline-nec2c a échoué pour 14000 kHz (code 4)"},
        {"kill -TERM $$", "levyline-nec2c s'est arrêté sur le signal 15 pour 14000 kHz"},
    };
    for (const Case& c : cases) {
        Script("lib/levyline/levyline-nec2c", c.body);
        EXPECT_EQ(SolveFailure(EngineFor(nullptr, scripts_ / "bin" / "levyline")), c.message);
    }
}

// One run at a time, each counts the outputs in the folder before writing its own: those
// before were removed as soon as read.
TEST_F(EngineFaults, EachOutputIsRemovedAsSoonAsItIsRead) {
    const std::string counter = Script("count.sh", "n=$(ls | grep -c '\\.out$')\necho $n > \"$4\"");
    const std::vector<NecJob> jobs(4, NecJob{"CM\nCE\nEN\n", "7100 kHz"});
    const std::vector<std::string> outputs =
        RunNec({counter, std::chrono::milliseconds(10000), 1}, jobs);
    EXPECT_EQ(outputs, std::vector<std::string>(4, "0\n"));
}

// Two calculations at once on two processors, as when the window's antenna is overtaken:
// never more than two engines, counted by the stand-ins themselves.
TEST_F(EngineFaults, OverlappingCalculationsShareTheProcessors) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    const fs::path running = scripts_ / "running";
    fs::create_directory(running);
    const std::string engine =
        Script("engine.sh", "touch '" + running.string() + "'/$$\nls '" + running.string() +
                                "' | wc -l >> '" + (scripts_ / "counts").string() +
                                "'\nsleep 0.05\nrm '" + running.string() + "'/$$");
    const std::vector<NecJob> jobs(6, NecJob{"CM\nCE\nEN\n", "7100 kHz"});
    std::thread other([&] { RunNec({engine}, jobs); });
    RunNec({engine}, jobs);
    other.join();
    sched_setaffinity(0, sizeof before, &before);
    std::ifstream counts(scripts_ / "counts");
    int most = 0;
    int seen = 0;
    for (int count = 0; counts >> count; ++seen) {
        most = std::max(most, count);
    }
    EXPECT_EQ(seen, 12);
    EXPECT_LE(most, 2);
}

TEST(EngineLookup, TheVariableFirstThenThePackagesOwnBesideTheProgram) {
    struct Case {
        const char* variable;
        std::string program;
        std::string path;
        bool namesThePackage;
    };
    const Case cases[] = {
        {nullptr, "/usr/bin/levyline", "/usr/lib/levyline/levyline-nec2c", true},
        {"", "/src/build/default/cli/levyline-cli",
         "/src/build/default/lib/levyline/levyline-nec2c", true},
        {nullptr, "", "/usr/lib/levyline/levyline-nec2c", true},
        {"/opt/nec/my-nec2c", "/usr/bin/levyline-cli", "/opt/nec/my-nec2c", false},
        {"nec2c", "/usr/bin/levyline-cli", "nec2c", false},
    };
    for (const Case& c : cases) {
        const NecProgram engine = EngineFor(c.variable, c.program);
        EXPECT_EQ(engine.path, c.path);
        EXPECT_EQ(engine.whenMissing.find("réinstallez le paquet levyline") != std::string::npos,
                  c.namesThePackage)
            << engine.whenMissing;
    }
}

TEST_F(EngineFaults, AMissingProjectEngineNamesThePackage) {
    EXPECT_EQ(SolveFailure(EngineFor(nullptr, scripts_ / "bin" / "levyline")),
              "le moteur NEC-2 de levyline est introuvable (" +
                  (scripts_ / "lib" / "levyline" / "levyline-nec2c").string() +
                  ") : réinstallez le paquet levyline (sudo apt install --reinstall levyline)");
}

// 2 × 20 m: 7100 kHz alone runs at 175 and 351 segments, and so it does beside 14150 and
// 29200 kHz, which run at 175 and 351, and 313 and 627.
TEST_F(EngineFaults, ABandsImpedanceIsTheSameAloneAndWithAnyOthers) {
    const Doublet doublet{20.0, 0.002, 10.0, ChoiceOf(GroundPreset::Average).ground};
    const std::vector<std::vector<double>> requests{
        {7100.0}, {7100.0, 14150.0}, {29200.0, 7100.0}, {3650.0, 7100.0, 14150.0, 29200.0}};
    std::optional<FeedPoint> alone;
    for (const std::vector<double>& khz : requests) {
        FeedPointSolver solver(ProjectEngine());
        const std::vector<FeedPoint> points = solver.Solve(doublet, khz);
        const auto at = std::find(khz.begin(), khz.end(), 7100.0) - khz.begin();
        if (!alone) {
            alone = points[at];
            EXPECT_EQ(alone->segments, 351);
        }
        EXPECT_EQ(points[at], *alone) << khz.size() << " frequencies";
        if (khz.size() == 4) {
            EXPECT_EQ(points[2].segments, 351);
            EXPECT_EQ(points[3].segments, 627);
        }
    }
}

}  // namespace
}  // namespace levy::test
