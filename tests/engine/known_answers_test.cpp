// SPDX-License-Identifier: GPL-3.0-or-later
// The engine against the original Fortran NEC-2: 96 doublets, low and high, over every
// ground, each within 0.5 % of the feed-point impedance that NEC-2 gives. Debian's own
// nec2c, where it is installed, must miss some of them: the table catches its faults.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <complex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "antenna/antenna_error.h"
#include "antenna/doublet.h"
#include "antenna/ground_grids.h"
#include "antenna/nec_deck.h"
#include "antenna/nec_output.h"
#include "antenna/nec_run.h"
#include "text/number_chars.h"

namespace levy::test {
namespace {

constexpr double kLargestMiss = 0.005;  // of |Z|
// Enough to finish the table in seconds, few enough beside ctest -j4.
constexpr unsigned kRunsAtOnce = 4;

struct KnownAnswer {
    Doublet doublet;
    int segments = 0;
    double khz = 0.0;
    std::complex<double> impedance;
    std::string line;  // as the table has it, for the failure's message
};

double Number(const std::string& field) {
    double value = 0.0;
    const char* end = field.data() + field.size();
    const auto [stop, error] = ReadDouble(field.data(), end, value);
    if (error != std::errc() || stop != end) {
        throw std::runtime_error("not a number: " + field);
    }
    return value;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');) {
        fields.push_back(field);
    }
    return fields;
}

KnownAnswer AnswerOfLine(const std::string& line) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() != 8) {
        throw std::runtime_error("not 8 fields: " + line);
    }
    const std::optional<GroundPreset> ground = GroundPresetOfKey(fields[3]);
    if (!ground) {
        throw std::runtime_error("unknown ground: " + line);
    }
    KnownAnswer answer;
    answer.doublet = {Number(fields[0]), Number(fields[1]) / 1000.0, Number(fields[2]),
                      ChoiceOf(*ground).ground};
    answer.segments = static_cast<int>(Number(fields[4]));
    answer.khz = Number(fields[5]);
    answer.impedance = {Number(fields[6]), Number(fields[7])};
    answer.line = line;
    return answer;
}

std::vector<KnownAnswer> KnownAnswers() {
    std::ifstream file(LEVYLINE_KNOWN_ANSWERS);
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "bras_m,diametre_mm,hauteur_m,sol,segments,frequence_khz,r_ohm,x_ohm");
    std::vector<KnownAnswer> answers;
    while (std::getline(file, line)) {
        answers.push_back(AnswerOfLine(line));
    }
    return answers;
}

// The engine's output for each known answer's deck, in the table's order.
std::vector<std::string> Outputs(const std::string& program,
                                 const std::vector<KnownAnswer>& answers,
                                 const std::string& groundGrids = {}) {
    std::vector<NecJob> jobs;
    for (const KnownAnswer& answer : answers) {
        const double frequencies[] = {answer.khz};
        jobs.push_back({NecDeck(answer.doublet, answer.segments, frequencies), answer.line});
    }
    NecProgram engine;
    engine.path = program;
    engine.timeLimit = std::chrono::milliseconds(120'000);
    engine.parallelRuns = kRunsAtOnce;
    engine.groundGrids = groundGrids;
    return RunNec(engine, jobs);
}

// How far the output's impedance is from the known one, as a part of |Z|; a result the
// reader refuses (R ≤ 0, NaN) is as far as it gets.
double Miss(const KnownAnswer& answer, const std::string& output) {
    try {
        const double frequencies[] = {answer.khz};
        const std::complex<double> impedance = ReadFeedImpedances(output, frequencies).at(0);
        return std::abs(impedance - answer.impedance) / std::abs(answer.impedance);
    } catch (const NecFailure&) {
        return std::numeric_limits<double>::infinity();
    }
}

std::string ProjectEngine() {
    const char* named = getenv("LEVYLINE_NEC2C");
    return named != nullptr && *named != '\0' ? named : LEVYLINE_ENGINE_IN_BUILD;
}

TEST(KnownAnswers, TableCoversEveryGroundLowAndHigh) {
    const std::vector<KnownAnswer> answers = KnownAnswers();
    ASSERT_EQ(answers.size(), 96u);
    for (const GroundChoice& choice : GroundChoices()) {
        EXPECT_TRUE(std::any_of(answers.begin(), answers.end(), [&](const KnownAnswer& answer) {
            return answer.doublet.ground == choice.ground;
        })) << choice.key;
    }
    for (const KnownAnswer& answer : answers) {
        EXPECT_EQ(answer.segments % 2, 1) << answer.line;
    }
}

TEST(KnownAnswers, ProjectEngineMeetsEveryRow) {
    const std::vector<KnownAnswer> answers = KnownAnswers();
    const std::vector<std::string> outputs = Outputs(ProjectEngine(), answers);
    ASSERT_EQ(outputs.size(), answers.size());
    for (std::size_t row = 0; row < answers.size(); ++row) {
        EXPECT_LE(Miss(answers[row], outputs[row]), kLargestMiss) << answers[row].line;
    }
}

// The output less the times it took, which the engine prints in milliseconds.
std::string WithoutTimes(const std::string& output) {
    static const std::regex kTimes("[0-9]+ msec");
    return std::regex_replace(output, kTimes, "msec");
}

// Each grid file's inode: a grid made again is renamed over the old one, a new inode.
std::map<std::string, ino_t> GridFiles(const std::filesystem::path& folder) {
    std::map<std::string, ino_t> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        struct stat status {};
        if (IsGroundGridFile(entry.path()) && ::stat(entry.path().c_str(), &status) == 0) {
            files[entry.path().filename().string()] = status.st_ino;
        }
    }
    return files;
}

// Written by the first runs over each ground and frequency, read by the second: neither
// moves a byte of any output.
TEST(KnownAnswers, GroundGridFilesChangeNoByte) {
    const std::vector<KnownAnswer> answers = KnownAnswers();
    const std::filesystem::path grids =
        std::filesystem::temp_directory_path() / ("levyline-grids-" + std::to_string(getpid()));
    std::filesystem::remove_all(grids);
    std::filesystem::create_directories(grids);
    const std::vector<std::string> without = Outputs(ProjectEngine(), answers);
    const std::vector<std::string> cold = Outputs(ProjectEngine(), answers, grids.string());
    const std::map<std::string, ino_t> written = GridFiles(grids);
    const std::vector<std::string> warm = Outputs(ProjectEngine(), answers, grids.string());
    EXPECT_GT(written.size(), 1u);
    EXPECT_EQ(GridFiles(grids), written) << "a warm run made a grid again";
    ASSERT_EQ(cold.size(), answers.size());
    ASSERT_EQ(warm.size(), answers.size());
    for (std::size_t row = 0; row < answers.size(); ++row) {
        EXPECT_EQ(WithoutTimes(cold[row]), WithoutTimes(without[row])) << answers[row].line;
        EXPECT_EQ(WithoutTimes(warm[row]), WithoutTimes(without[row])) << answers[row].line;
    }
    std::filesystem::remove_all(grids);
}

std::string FileText(const std::filesystem::path& file) {
    std::ifstream bytes(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(bytes), std::istreambuf_iterator<char>()};
}

// A grid file cut short, of another engine or with a damaged value is not read: the grid is
// made again, the answer is the engine's own, and the file whole again.
TEST(KnownAnswers, AGridFileThatDoesNotCheckIsMadeAgain) {
    const std::vector<KnownAnswer> all = KnownAnswers();
    const auto overRealGround = std::find_if(all.begin(), all.end(), [](const KnownAnswer& a) {
        return a.doublet.ground.kind == GroundKind::Real;
    });
    ASSERT_NE(overRealGround, all.end());
    const std::vector<KnownAnswer> answers = {*overRealGround};
    const std::filesystem::path grids =
        std::filesystem::temp_directory_path() / ("levyline-damaged-" + std::to_string(getpid()));
    std::filesystem::remove_all(grids);
    std::filesystem::create_directories(grids);
    const std::string expected = WithoutTimes(Outputs(ProjectEngine(), answers).at(0));
    ASSERT_EQ(WithoutTimes(Outputs(ProjectEngine(), answers, grids.string()).at(0)), expected);
    ASSERT_EQ(GridFiles(grids).size(), 1u);
    const std::filesystem::path file = grids / GridFiles(grids).begin()->first;
    const std::string whole = FileText(file);

    struct Damage {
        const char* what;
        std::size_t at;  // the byte changed, or where the file is cut
        bool cut;
    };
    for (const Damage& damage :
         {Damage{"cut short", whole.size() / 2, true}, Damage{"another engine", 20, false},
          Damage{"a value", 4000, false}}) {
        std::string damaged = whole;
        if (damage.cut) {
            damaged.resize(damage.at);
        } else {
            damaged[damage.at] = static_cast<char>(damaged[damage.at] ^ 0x40);
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_EQ(WithoutTimes(Outputs(ProjectEngine(), answers, grids.string()).at(0)), expected)
            << damage.what;
        EXPECT_EQ(FileText(file), whole) << damage.what;
    }
    std::filesystem::remove_all(grids);
}

TEST(KnownAnswers, DebianNec2cMissesSomeRows) {
    const std::string debian = "/usr/bin/nec2c";
    if (!std::filesystem::exists(debian)) {
        GTEST_SKIP() << "Debian's nec2c is not installed";
    }
    const std::vector<KnownAnswer> answers = KnownAnswers();
    const std::vector<std::string> outputs = Outputs(debian, answers);
    int missed = 0;
    for (std::size_t row = 0; row < answers.size(); ++row) {
        missed += Miss(answers[row], outputs[row]) > kLargestMiss ? 1 : 0;
    }
    // Debian 12's nec2c 1.3-4 misses 20 of them.
    EXPECT_GT(missed, 0) << "the table no longer tells a faulty engine from a sound one";
}

}  // namespace
}  // namespace levy::test
