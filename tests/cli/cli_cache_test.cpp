// SPDX-License-Identifier: GPL-3.0-or-later
// The full model's map with its disk cache as a user may meet it: a poisoned line is no
// answer, and a home that is not there is left so, the output the same as without a cache.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace levy::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kMap = {"--modele",     "complet", "--carte-bras",
                                       "9.5:10.5:0.5", "--bande", "7100"};
const char* const kCacheVariables[] = {"LEVYLINE_CACHE_DIR", "XDG_CACHE_HOME", "HOME"};

std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The cache's variables as each test sets them, put back as they were.
class CliCache : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kCacheVariables) {
            const char* value = getenv(name);
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        std::string pattern = (fs::temp_directory_path() / "levyline-cli-cache-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            Set(kCacheVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
        }
        fs::remove_all(folder_);
    }
    static void Set(const char* name, const char* value) {
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    static ProcessResult Map(const char* cache, const char* home) {
        Set("LEVYLINE_CACHE_DIR", cache);
        Set("XDG_CACHE_HOME", nullptr);
        Set("HOME", home);
        return RunProcess(LEVYLINE_CLI_PATH, kMap);
    }
    // No variable names a folder: nothing is kept.
    static std::string Uncached() {
        const ProcessResult result = Map(nullptr, nullptr);
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    }

    fs::path folder_;
    std::vector<std::optional<std::string>> saved_;
};

// A line the engine's own output check would refuse, in the file of one arm, is computed
// again and written anew: the map is byte for byte the map without a cache.
TEST_F(CliCache, APoisonedLineIsComputedAgainAndRewritten) {
    const std::string expected = Uncached();
    const fs::path cache = folder_ / "cache";
    ASSERT_EQ(Map(cache.c_str(), nullptr).out, expected);
    // The arm's file, beside the engine's folder of ground grids.
    fs::path file;
    for (const fs::directory_entry& entry : fs::directory_iterator(cache)) {
        if (entry.is_regular_file()) {
            file = entry.path();
        }
    }
    ASSERT_FALSE(file.empty());
    const std::string whole = TextOf(file);
    const std::size_t line = whole.rfind('\n', whole.size() - 2) + 1;  // the last: a point
    const std::size_t values = whole.find(' ', whole.find(' ', line) + 1) + 1;
    for (const char* poison : {"nan 0", "inf -inf", "1e300 5", "-50 10", "0 0"}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << whole.substr(0, values) << poison << "\n";
        const ProcessResult result = Map(cache.c_str(), nullptr);
        EXPECT_EQ(result.status, 0) << poison;
        EXPECT_EQ(result.err, "") << poison;
        EXPECT_EQ(result.out, expected) << poison;
        EXPECT_EQ(TextOf(file), whole) << poison;
    }
}

// HOME=/nonexistent and no cache variable: no folder is made, nothing is said.
TEST_F(CliCache, AHomeThatIsNotThereIsLeftSo) {
    const std::string expected = Uncached();
    const fs::path home = folder_ / "nonexistent";
    const ProcessResult result = Map(nullptr, home.c_str());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, expected);
    EXPECT_FALSE(fs::exists(home));
    // A cache folder named under a missing one is left unmade too.
    const fs::path deeper = folder_ / "missing" / "levyline";
    EXPECT_EQ(Map(deeper.c_str(), nullptr).out, expected);
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// A home without ~/.cache yet: ~/.cache/levyline is made, as for any program writing there.
TEST_F(CliCache, AHomeWithoutItsCacheFolderGetsOne) {
    const std::string expected = Uncached();
    const fs::path home = folder_ / "home";
    fs::create_directory(home);
    const ProcessResult result = Map(nullptr, home.c_str());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, expected);
    EXPECT_TRUE(fs::is_directory(home / ".cache" / "levyline"));
}

}  // namespace
}  // namespace levy::test
