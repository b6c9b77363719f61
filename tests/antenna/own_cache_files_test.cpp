// SPDX-License-Identifier: GPL-3.0-or-later
// A cache's own files, told from a user's by their name and their first bytes, trimmed
// alone; and the cache's folder made only where its parent already is.
#include "antenna/own_cache_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace levy::test {
namespace {

namespace fs = std::filesystem;

// Checks how a cache tells its own files from a user's, trims them and makes its folder. Two kinds
// of file, unlike in digits, ending and header, are tried against each other so that neither
// passes for the other. Names are first judged as plain text, without any file; the fixture then
// writes real files of chosen content and age in a temporary folder, to test the header, the file
// type, the trimming and the making of folders.
constexpr OwnCacheFileKind kNotes{"", 16, ".txt", "notes 1\n"};
constexpr OwnCacheFileKind kGrids{"grid-", 8, ".bin", "GRID\x01"};

TEST(OwnCacheFiles, NamesOfTheKindAndNoOthers) {
    struct Case {
        const char* name;
        // A pointer lets one table try the same name against both kinds: 0123456789abcdef.txt is a
        // note but not a grid.
        const OwnCacheFileKind* kind;
        bool own;
    };
    const Case cases[] = {
        {"0123456789abcdef.txt", &kNotes, true},
        {"grid-0badcafe.bin", &kGrids, true},
        {"0123456789abcdeF.txt", &kNotes, false},   // upper case
        {"0123456789abcde.txt", &kNotes, false},    // a digit short
        {"0123456789abcdef0.txt", &kNotes, false},  // a digit more
        {"0123456789abcdeg.txt", &kNotes, false},
        {"0123456789abcdef.TXT", &kNotes, false},
        {"0123456789abcdef.txt.bak", &kNotes, false},
        {"0123456789abcdef.txt.Xa81Zq", &kNotes, false},  // a writer's temporary file
        {"x0123456789abcdef.txt", &kNotes, false},
        {"IMG_20240101.jpg", &kNotes, false},
        {"", &kNotes, false},
        {"grid-0badcafe.bin", &kNotes, false},
        {"0123456789abcdef.txt", &kGrids, false},
        {"grid-0badcaf.bin", &kGrids, false},
        {"Grid-0badcafe.bin", &kGrids, false},
    };
    for (const Case& c : cases) {
        // Looks at the name alone; what the file holds is judged by IsOwnCacheFile, tested further
        // down.
        EXPECT_EQ(HasOwnCacheFileName(c.name, *c.kind), c.own) << c.name;
    }
}

class OwnFolder : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "levyline-own-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path Write(const fs::path& name, const std::string& text, int hoursAgo) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        // Set after the stream above has closed, since writing would renew the time.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
        return path;
    }

    fs::path folder_;
};

// Two kinds in one folder: trimming one leaves the other's, however old.
TEST_F(OwnFolder, EachKindTrimsItsOwnFilesAlone) {
    for (int i = 0; i < 4; ++i) {
        // The notes are 10, 9, 8 and 7 hours old, so number 3 is the newest.
        Write("0123456789abcde" + std::to_string(i) + ".txt", "notes 1\nline\n", 10 - i);
        // At 20 hours the grids are older than every note, so trimming that ignored the kind would
        // take them first. The two dots show that more bytes may follow the header.
        Write("grid-0000000" + std::to_string(i) + ".bin", std::string("GRID\x01", 5) + "..", 20);
    }
    TrimOwnCacheFiles(folder_, kNotes, 1);
    // Number 2 is the second newest, the one that would survive if the limit were off by one.
    EXPECT_FALSE(fs::exists(folder_ / "0123456789abcde2.txt"));
    EXPECT_TRUE(fs::exists(folder_ / "0123456789abcde3.txt"));  // the newest
    EXPECT_TRUE(fs::exists(folder_ / "grid-00000000.bin"));
    // A limit of 0 removes all of the kind, and the remaining note must outlast it.
    TrimOwnCacheFiles(folder_, kGrids, 0);
    EXPECT_FALSE(fs::exists(folder_ / "grid-00000003.bin"));
    EXPECT_TRUE(fs::exists(folder_ / "0123456789abcde3.txt"));
}

TEST_F(OwnFolder, AFileIsOwnByItsNameItsHeaderAndItsType) {
    const fs::path own = Write("0123456789abcdef.txt", "notes 1\n", 1);
    // The file holds the header and nothing after it, which is already enough.
    EXPECT_TRUE(IsOwnCacheFile(own, kNotes));
    EXPECT_FALSE(IsOwnCacheFile(Write("1123456789abcdef.txt", "notes 2\n", 1), kNotes));
    // Only the final line end is missing: 7 bytes of the 8 must not pass for a header.
    EXPECT_FALSE(IsOwnCacheFile(Write("2123456789abcdef.txt", "notes 1", 1), kNotes));  // short
    EXPECT_FALSE(IsOwnCacheFile(Write("3123456789abcdef.txt", "", 1), kNotes));
    // Points to a file just accepted, so only its being a link can refuse it.
    fs::create_symlink(own, folder_ / "4123456789abcdef.txt");
    EXPECT_FALSE(IsOwnCacheFile(folder_ / "4123456789abcdef.txt", kNotes));
    fs::create_directory(folder_ / "5123456789abcdef.txt");
    EXPECT_FALSE(IsOwnCacheFile(folder_ / "5123456789abcdef.txt", kNotes));
    // A missing file gives false, not an exception.
    EXPECT_FALSE(IsOwnCacheFile(folder_ / "6123456789abcdef.txt", kNotes));  // none
}

TEST_F(OwnFolder, MakesTheLastFolderOnlyUnderOneThatIs) {
    EXPECT_FALSE(MakeOwnCacheFolder(folder_ / "home" / ".cache" / "levyline"));
    // The refusal must come before anything is made: a missing parent is not created on the way.
    EXPECT_FALSE(fs::exists(folder_ / "home"));
    EXPECT_TRUE(MakeOwnCacheFolder(folder_ / "levyline"));
    EXPECT_TRUE(fs::is_directory(folder_ / "levyline"));
    EXPECT_TRUE(MakeOwnCacheFolder(folder_ / "levyline"));  // already there
    Write("taken", "a user's file", 1);
    // A plain file already holds the name, so no folder can be made there.
    EXPECT_FALSE(MakeOwnCacheFolder(folder_ / "taken"));
    EXPECT_FALSE(MakeOwnCacheFolder({}));
}

}  // namespace
}  // namespace levy::test
