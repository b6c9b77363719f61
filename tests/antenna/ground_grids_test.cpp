// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's ground grid folder: made only where the cache folder may be, trimmed of the
// engine's grids alone, and handed to the engine as this program chose it, never as
// inherited.
#include "antenna/ground_grids.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "antenna/nec_run.h"

namespace levy::test {
namespace {

namespace fs = std::filesystem;

// Checks which files count as ground grids, which of them trimming removes, when their folder is
// made and which folder the engine is told of. The fixture gives each test a temporary folder in
// root_, deleted afterwards. GridName, Grid and File fill it with files whose name, bytes, size
// and age can be put wrong one at a time. The last test runs a shell script in the engine's place
// and reads back, through RunNec, the variable that script saw.
const std::string kHeaderStart = std::string("LVNECGRD\x01\0\0\0\x04\x03\x02\x01", 16);

std::string GridName(int n) {
    std::string hex = std::to_string(n);
    // Pads on the left to 16 characters, so 7 ends the name as 0000000000000007; decimal digits
    // are valid hexadecimal ones too.
    hex.insert(0, 16 - hex.size(), '0');
    return "g1-0bfbb2e893e7bd6d-402a000000000000-3f747ae147ae147b-" + hex + ".grid";
}

class GroundGrids : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "levyline-grids-XXXXXX").string();
        // mkdtemp writes the name it chose over the X's, so it needs the string's own writable
        // buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    // Written `age` hours ago.
    fs::path File(const std::string& name, const std::string& bytes, int age) {
        const fs::path path = root_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        // The unnamed stream above is closed at the end of its statement; a write after this line
        // would put the time back to now.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(age));
        return path;
    }
    static std::string Grid(std::string start = kHeaderStart,
                            std::uintmax_t size = kGroundGridFileBytes) {
        // Fills up to the wanted size, or cuts down to it, so a test can be one byte off while the
        // header stays right.
        start.resize(size, '\x55');
        return start;
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path root_;
};

TEST_F(GroundGrids, OnlyTheEnginesGridsAreKnownForTheirs) {
    struct Case {
        std::string name;
        std::string bytes;
        bool grid;
    };
    std::string otherVersion = kHeaderStart;
    // Byte 8 follows the eight letters; 2 in place of 1 leaves the name and size right, so the
    // header alone must refuse the file.
    otherVersion[8] = 2;
    std::string upper = GridName(1);
    // Index 3 is the first digit after "g1-": one capital there makes the name foreign.
    upper[3] = 'B';
    const std::vector<Case> cases = {
        {GridName(1), Grid(), true},
        {upper, Grid(), false},
        {GridName(2) + ".x", Grid(), false},
        {GridName(3) + ".AbC123", Grid(), false},  // a run's temporary file
        {GridName(4), Grid(kHeaderStart, kGroundGridFileBytes - 1), false},
        {GridName(5), Grid(kHeaderStart, kGroundGridFileBytes + 1), false},
        {GridName(6), Grid(otherVersion), false},
        {GridName(7), Grid("JFIF photo of the holidays"), false},
        {"photo.jpg", Grid(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsGroundGridFile(File(c.name, c.bytes, 0)), c.grid) << c.name;
    }
    // The target is the grid the first case accepted, so being a link is the one reason left to
    // refuse it.
    fs::create_symlink(root_ / GridName(1), root_ / GridName(8));
    EXPECT_FALSE(IsGroundGridFile(root_ / GridName(8))) << "a link to a grid";
}

// A user's cache folder may be a folder of their own files: only the oldest grids go.
TEST_F(GroundGrids, TrimmingRemovesTheOldestGridsAndNothingElse) {
    for (int n = 0; n < 5; ++n) {
        File(GridName(n), Grid(), 10 + n);  // GridName(4) the oldest
    }
    std::string notOurs = GridName(9);
    notOurs[3] = 'F';
    const std::set<std::string> others = {"photo.jpg", notOurs, GridName(7) + ".tmp1234"};
    for (const std::string& name : others) {
        // At 100 hours these are older than the grids of 10 to 14 hours, so trimming by age alone
        // would take them first.
        File(name, Grid(), 100);
    }
    // The name and size are right but the header is not, so it neither goes nor counts among the
    // two kept.
    File(GridName(8), Grid("not a grid at all"), 100);

    TrimGroundGrids(root_, 2);

    std::set<std::string> left = others;
    // Of the ages 10 to 14 hours the two newest stay, 0 and 1; grids 2, 3 and 4 go.
    left.insert({GridName(0), GridName(1), GridName(8)});
    EXPECT_EQ(Names(), left);
}

TEST_F(GroundGrids, TheFolderIsMadeOnlyBelowAnExistingParent) {
    EXPECT_TRUE(GroundGridFolderOf({}).empty());
    const fs::path beneath = GroundGridFolderOf(root_ / "missing" / "levyline");
    EXPECT_FALSE(ReadyGroundGridFolder(beneath));
    EXPECT_FALSE(fs::exists(root_ / "missing"));

    const fs::path grids = GroundGridFolderOf(root_ / "levyline");
    EXPECT_EQ(grids, root_ / "levyline" / kGroundGridFolderName);
    // Makes two levels here, the cache folder and the grid folder in it, because root_ already
    // exists.
    EXPECT_TRUE(ReadyGroundGridFolder(grids));
    EXPECT_TRUE(fs::is_directory(grids));

    File("taken", "a file where the cache folder would be", 0);
    EXPECT_FALSE(ReadyGroundGridFolder(GroundGridFolderOf(root_ / "taken")));
    EXPECT_FALSE(ReadyGroundGridFolder("relative/nec2c-grids"));
    EXPECT_TRUE(GroundGridFolderOf("cache").is_absolute()) << "the engine runs elsewhere";
}

// The engine sees the folder this program chose, or none: never one that came in with the
// environment.
TEST_F(GroundGrids, TheEngineSeesOnlyTheFolderChosen) {
    const fs::path script = root_ / "tell.sh";
    // "${NAME-none}" without a colon gives "none" for an unset variable but an empty text for an
    // empty one, so "none" proves the variable was removed. "$4" is the output file RunNec reads
    // back.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"${" << kGroundGridVariable
                          << "-none}\" > \"$4\"\n";
    fs::permissions(script, fs::perms::owner_all);
    const std::vector<NecJob> jobs = {{"CM\nCE\nEN\n", "7100 kHz"}};
    // Set in this process, so a run that merely passed its environment on would show this folder.
    setenv(kGroundGridVariable, "/somewhere/else", 1);

    NecProgram program(script.string());
    EXPECT_EQ(RunNec(program, jobs).at(0), "none");
    program.groundGrids = "relative/grids";
    EXPECT_EQ(RunNec(program, jobs).at(0), "none");
    program.groundGrids = GroundGridFolderOf(root_ / "levyline").string();
    EXPECT_EQ(RunNec(program, jobs).at(0), program.groundGrids);
    EXPECT_TRUE(fs::is_directory(program.groundGrids));
    program.groundGrids = GroundGridFolderOf(root_ / "no" / "levyline").string();
    EXPECT_EQ(RunNec(program, jobs).at(0), "none") << "a folder that cannot be made";

    unsetenv(kGroundGridVariable);
}

}  // namespace
}  // namespace levy::test
