// SPDX-License-Identifier: GPL-3.0-or-later
// The feed points kept on disk: found only for the very antenna, frequency, segments and
// engine they were computed for, whole whatever two programs write at once, forgotten when
// their file was damaged, and no more files than the bound.
#include "antenna/feed_point_disk_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

namespace levy::test {
namespace {

namespace fs = std::filesystem;

class DiskCache : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "levyline-cache-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::size_t FileCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }

    fs::path folder_;
};

const Doublet kDoublet{20.0, 0.002, 10.0, {GroundKind::Real, 13.0, 0.005}};
// Values whose decimal texts are long: kept to the last bit.
const FeedPoint kPoint{{73.123456789012345, -0.1 / 3.0}, 79};

TEST_F(DiskCache, FindsAPointOnlyForWhatItWasComputedFor) {
    FeedPointDiskCache cache(folder_, "engine-a");
    const CachedFeedPoint stored{7100.0, kPoint};
    cache.Store(kDoublet, std::span(&stored, 1));
    EXPECT_EQ(cache.Find(kDoublet, 7100.0, 79), kPoint);
    EXPECT_EQ(FeedPointDiskCache(folder_, "engine-a").Find(kDoublet, 7100.0, 79), kPoint);

    struct Miss {
        const char* what;
        std::string engine;
        std::function<void(Doublet&)> change;
        double khz = 7100.0;
        int segments = 79;
    };
    const auto same = [](Doublet&) {};
    const std::vector<Miss> misses = {
        {"another engine build", "engine-b", same},
        {"another arm", "engine-a", [](Doublet& d) { d.armLength = 20.000000000000004; }},
        {"another wire", "engine-a", [](Doublet& d) { d.wireDiameter = 0.0025; }},
        {"another height", "engine-a", [](Doublet& d) { d.height = 12.0; }},
        {"another ground kind", "engine-a",
         [](Doublet& d) { d.ground.kind = GroundKind::Perfect; }},
        {"another permittivity", "engine-a", [](Doublet& d) { d.ground.relativePermittivity = 5; }},
        {"another conductivity", "engine-a", [](Doublet& d) { d.ground.conductivity = 0.001; }},
        {"another frequency", "engine-a", same, 7100.5},
        {"other segments", "engine-a", same, 7100.0, 81},
    };
    for (const Miss& miss : misses) {
        Doublet doublet = kDoublet;
        miss.change(doublet);
        EXPECT_EQ(FeedPointDiskCache(folder_, miss.engine).Find(doublet, miss.khz, miss.segments),
                  std::nullopt)
            << miss.what;
    }
}

TEST_F(DiskCache, KeepsNothingWithoutAFolderOrAnEngine) {
    const CachedFeedPoint stored{7100.0, kPoint};
    for (FeedPointDiskCache cache :
         {FeedPointDiskCache({}, "engine-a"), FeedPointDiskCache(folder_ / "never", "")}) {
        cache.Store(kDoublet, std::span(&stored, 1));
        EXPECT_EQ(cache.Find(kDoublet, 7100.0, 79), std::nullopt);
    }
    EXPECT_FALSE(fs::exists(folder_ / "never"));
}

TEST_F(DiskCache, ADamagedFileIsForgottenAndWrittenAnew) {
    FeedPointDiskCache cache(folder_, "engine-a");
    const CachedFeedPoint stored{7100.0, kPoint};
    cache.Store(kDoublet, std::span(&stored, 1));
    ASSERT_EQ(FileCount(), 1u);
    const fs::path file = fs::directory_iterator(folder_)->path();
    std::string whole;
    {
        std::ifstream in(file);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::vector<std::string> damaged = {
        "",
        whole.substr(0, whole.size() - 5),  // cut short
        whole + "7200 79 abc 1\n",
        whole + "7200 0 1 1\n",
        whole + "7200 79 1\n",
        "levyline feed points 1\nengine engine-b\n",
        std::string(3 << 20, 'x'),
    };
    for (const std::string& text : damaged) {
        std::ofstream(file, std::ios::trunc) << text;
        EXPECT_TRUE(cache.Load(kDoublet).empty()) << text.substr(0, 80);
        cache.Store(kDoublet, std::span(&stored, 1));
        EXPECT_EQ(cache.Find(kDoublet, 7100.0, 79), kPoint);
    }
}

TEST_F(DiskCache, TwoProgramsWritingAtOnceLeaveWholeFiles) {
    std::atomic<bool> torn = false;
    const auto writer = [&](double khz) {
        FeedPointDiskCache cache(folder_, "engine-a");
        for (int i = 0; i < 300; ++i) {
            const CachedFeedPoint point{khz, {{50.0 + i, 1.0}, 21}};
            cache.Store(kDoublet, std::span(&point, 1));
            // The other's may have replaced it, but never with half a file.
            if (cache.Load(kDoublet).empty()) {
                torn = true;
            }
        }
    };
    {
        std::jthread first(writer, 7100.0);
        std::jthread second(writer, 3650.0);
    }
    EXPECT_FALSE(torn);
    EXPECT_EQ(FileCount(), 1u) << "a temporary file was left";
    const FeedPointDiskCache cache(folder_, "engine-a");
    EXPECT_FALSE(cache.Load(kDoublet).empty());
}

TEST_F(DiskCache, TheOldestFilesGoBeyondTheBound) {
    FeedPointDiskCache cache(folder_, "engine-a", 3);
    const auto now = fs::file_time_type::clock::now();
    std::set<fs::path> dated;
    for (int arm = 1; arm <= 5; ++arm) {
        Doublet doublet = kDoublet;
        doublet.armLength = arm;
        const CachedFeedPoint point{7100.0, kPoint};
        cache.Store(doublet, std::span(&point, 1));
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            if (dated.insert(entry.path()).second) {  // just written: an hour after the last
                fs::last_write_time(entry, now - std::chrono::hours(10 - arm));
            }
        }
    }
    cache.Trim();
    EXPECT_EQ(FileCount(), 3u);
    for (int arm = 1; arm <= 5; ++arm) {
        Doublet doublet = kDoublet;
        doublet.armLength = arm;
        EXPECT_EQ(cache.Find(doublet, 7100.0, 79).has_value(), arm >= 3) << arm;
    }
}

TEST_F(DiskCache, TheEngineIsKnownByItsBytes) {
    const auto program = [this](const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return (folder_ / name).string();
    };
    const std::string a = EngineIdentity(program("a", "nec2c 1.3 + patch 1"));
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(EngineIdentity(program("copy", "nec2c 1.3 + patch 1")), a);
    EXPECT_NE(EngineIdentity(program("b", "nec2c 1.3 + patch 2")), a);
    EXPECT_EQ(EngineIdentity((folder_ / "missing").string()), "");
}

TEST(DiskCacheFolder, FollowsTheEnvironment) {
    struct Case {
        const char* chosen;
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"/tmp/chosen", "/xdg", "/home/u", "/tmp/chosen"},
        {"", "/xdg", "/home/u", "/xdg/levyline"},
        {nullptr, "relative", "/home/u", "/home/u/.cache/levyline"},
        {nullptr, nullptr, "/home/u", "/home/u/.cache/levyline"},
        {nullptr, nullptr, nullptr, ""},
    };
    const auto set = [](const char* name, const char* value) {
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    };
    const char* home = getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    for (const Case& c : cases) {
        set(kCacheFolderVariable, c.chosen);
        set("XDG_CACHE_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(DefaultCacheFolder(), c.expected) << c.expected;
    }
    set(kCacheFolderVariable, nullptr);
    set("XDG_CACHE_HOME", nullptr);
    set("HOME", savedHome.c_str());
}

}  // namespace
}  // namespace levy::test
