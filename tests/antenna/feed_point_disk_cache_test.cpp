// SPDX-License-Identifier: GPL-3.0-or-later
// The feed points kept on disk: found only for the very antenna, frequency, segments and
// engine they were computed for, whole whatever two programs write at once, forgotten when
// their file was damaged or their value is one the engine's check refuses, and no more files
// than the bound, counting and removing none but the cache's own in a folder anyone's files
// share.
#include "antenna/feed_point_disk_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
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
        "levyline feed points 2\nengine engine-b\n",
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

std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// $LEVYLINE_CACHE_DIR set to ~/.cache, /tmp or "." makes the cache's folder a user's.
TEST_F(DiskCache, TrimmingLeavesEveryFileThatIsNotTheCaches) {
    const auto dated = [](const fs::path& path, int hoursAgo) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
    };
    const std::vector<std::pair<std::string, std::string>> foreign = {
        {"IMG_0001.jpg", "\xff\xd8\xff\xe0 JFIF"},
        {"IMG_0002.jpg", "\xff\xd8\xff\xe0 JFIF"},
        {"0123456789abcdef.txt", "\xff\xd8 a photo under a cache's name"},
        {"89abcdef01234567.txt", "levyline feed points 3\nengine x\n"},  // another format
        {"0123456789ABCDEF.txt", "levyline feed points 2\n"},
        {"0123456789abcde.txt", "levyline feed points 2\n"},
        {"0123456789abcdef.txt.old", "levyline feed points 2\n"},
        {"notes.txt", "levyline feed points 2\n"},
        {"fedcba9876543210.txt", ""},
    };
    for (const auto& [name, text] : foreign) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        dated(folder_ / name, 1000);
    }
    fs::create_directory(folder_ / "aaaaaaaaaaaaaaaa.txt");
    dated(folder_ / "aaaaaaaaaaaaaaaa.txt", 1000);

    FeedPointDiskCache cache(folder_, "engine-a", 2);
    std::vector<fs::path> own;
    for (int arm = 1; arm <= 4; ++arm) {
        Doublet doublet = kDoublet;
        doublet.armLength = arm;
        const CachedFeedPoint point{7100.0, kPoint};
        cache.Store(doublet, std::span(&point, 1));
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            if (!entry.is_directory() && entry.path().extension() == ".txt" &&
                TextOf(entry.path()).starts_with("levyline feed points 2\nengine engine-a") &&
                std::find(own.begin(), own.end(), entry.path()) == own.end()) {
                own.push_back(entry.path());
                dated(entry.path(), 10 - arm);
            }
        }
    }
    ASSERT_EQ(own.size(), 4u);
    // A link under a cache's name, to a cache file outside: neither is the folder's own.
    const fs::path outside = folder_.string() + "-outside";
    fs::copy_file(own[0], outside);
    fs::create_symlink(outside, folder_ / "bbbbbbbbbbbbbbbb.txt");

    cache.Trim();
    for (const auto& [name, text] : foreign) {
        EXPECT_EQ(TextOf(folder_ / name), text) << name;
    }
    EXPECT_TRUE(fs::is_directory(folder_ / "aaaaaaaaaaaaaaaa.txt"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "bbbbbbbbbbbbbbbb.txt"));
    EXPECT_TRUE(fs::exists(outside));
    fs::remove(outside);
    EXPECT_FALSE(fs::exists(own[0]));
    EXPECT_FALSE(fs::exists(own[1]));
    EXPECT_TRUE(fs::exists(own[2]));
    EXPECT_TRUE(fs::exists(own[3]));
}

// What the engine's output check refuses is no answer: the point is computed again, and
// its line written anew, whatever else the file holds.
TEST_F(DiskCache, AValueTheEnginesCheckRefusesIsMissingAndRewritten) {
    FeedPointDiskCache cache(folder_, "engine-a");
    const CachedFeedPoint kept[] = {{7100.0, kPoint}, {3650.0, {{1240.0, 2400.0}, 21}}};
    cache.Store(kDoublet, kept);
    ASSERT_EQ(FileCount(), 1u);
    const fs::path file = fs::directory_iterator(folder_)->path();
    const std::string whole = TextOf(file);
    const std::size_t at = whole.find("7.1e+03 79 ");
    ASSERT_NE(at, std::string::npos) << whole;
    const std::string line = whole.substr(at, whole.find('\n', at) + 1 - at);
    for (const char* poison : {"nan 1", "1 nan", "inf 0", "1 -inf", "1e300 5", "5 -1e300", "-50 10",
                               "0 0", "-0 0", "1e-320 -1e16"}) {
        std::string text = whole;
        text.replace(text.find(line), line.size(), std::string("7.1e+03 79 ") + poison + "\n");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        EXPECT_EQ(cache.Find(kDoublet, 7100.0, 79), std::nullopt) << poison;
        const std::optional<FeedPoint> other = cache.Find(kDoublet, 3650.0, 21);
        if (other) {  // a line that reads as numbers leaves the others kept
            EXPECT_EQ(*other, kept[1].point) << poison;
        }
        cache.Store(kDoublet, std::span(&kept[0], 1));
        EXPECT_EQ(cache.Find(kDoublet, 7100.0, 79), kPoint) << poison;
        EXPECT_NE(TextOf(file).find(line), std::string::npos) << poison;
        EXPECT_EQ(TextOf(file).find(poison), std::string::npos) << poison;
    }
}

TEST_F(DiskCache, MakesNoFolderAboveItsOwn) {
    const CachedFeedPoint stored{7100.0, kPoint};
    FeedPointDiskCache homeless(folder_ / "nonexistent" / ".cache" / "levyline", "engine-a");
    homeless.Store(kDoublet, std::span(&stored, 1));
    EXPECT_EQ(homeless.Find(kDoublet, 7100.0, 79), std::nullopt);
    homeless.Trim();
    EXPECT_FALSE(fs::exists(folder_ / "nonexistent"));

    FeedPointDiskCache own(folder_ / "levyline", "engine-a");
    own.Store(kDoublet, std::span(&stored, 1));
    EXPECT_EQ(own.Find(kDoublet, 7100.0, 79), kPoint);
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
