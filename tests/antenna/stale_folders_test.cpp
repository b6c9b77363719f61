// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/stale_folders.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace levy {
namespace {

namespace fs = std::filesystem;

// A process id that surely ran and no longer does.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

class StaleFolders : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/levyline-stale-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base_ = pattern;
    }
    void TearDown() override { fs::remove_all(base_); }

    fs::path Folder(const std::string& name, std::chrono::hours age) {
        const fs::path path = base_ / name;
        fs::create_directory(path);
        std::ofstream(path / "deck.nec") << "GE\n";
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
        return path;
    }

    fs::path base_;
};

TEST_F(StaleFolders, OnlyAnEndedProcesssOwnOldFolderIsSwept) {
    const std::string ended = std::to_string(EndedProcess());
    const std::string alive = std::to_string(::getppid());
    const std::string own = std::to_string(::getpid());
    struct Case {
        const char* name;
        std::string folder;
        std::chrono::hours age;
        bool swept;
    };
    const Case cases[] = {
        {"ended process, untouched for two hours", "levyline-nec-" + ended + "-a1b2c3",
         std::chrono::hours(2), true},
        {"ended process, touched a moment ago", "levyline-nec-" + ended + "-d4e5f6",
         std::chrono::hours(0), false},
        {"running process", "levyline-nec-" + alive + "-g7h8i9", std::chrono::hours(2), false},
        {"this process", "levyline-nec-" + own + "-j1k2l3", std::chrono::hours(2), false},
        {"the old form, no process named", "levyline-nec-m4n5o6", std::chrono::hours(2), false},
        {"another program's folder", "other-" + ended + "-p7q8r9", std::chrono::hours(2), false},
    };
    for (const Case& c : cases) {
        Folder(c.folder, c.age);
    }
    RemoveStaleFolders(base_);
    for (const Case& c : cases) {
        EXPECT_EQ(!fs::exists(base_ / c.folder), c.swept) << c.name;
    }
}

// In a shared /tmp a name of the right form may be anyone's link: it is never followed.
TEST_F(StaleFolders, ALinkOfTheRightNameIsLeftWithWhatItPointsTo) {
    const fs::path target = Folder("kept", std::chrono::hours(2));
    const fs::path link = base_ / ("levyline-nec-" + std::to_string(EndedProcess()) + "-s1t2u3");
    fs::create_directory_symlink(target, link);
    RemoveStaleFolders(base_);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(target / "deck.nec"));
}

TEST(StaleFolderPrefix, NamesThisProcess) {
    EXPECT_EQ(OwnFolderPrefix(), "levyline-nec-" + std::to_string(::getpid()) + "-");
}

TEST(StaleFolderSweep, AMissingBaseIsNoFault) {
    EXPECT_NO_THROW(RemoveStaleFolders("/nonexistent/levyline"));
}

}  // namespace
}  // namespace levy
