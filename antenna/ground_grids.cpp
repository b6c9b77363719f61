// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/ground_grids.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>

#include "antenna/feed_point_disk_cache.h"
#include "antenna/own_cache_files.h"

namespace levy {
namespace {

namespace fs = std::filesystem;

// "LVNECGRD", version 1 and the byte-order mark 0x01020304, as the engine writes them.
constexpr std::array<unsigned char, 16> kHeaderStart = {'L', 'V', 'N', 'E', 'C', 'G', 'R', 'D',
                                                        1,   0,   0,   0,   4,   3,   2,   1};

// Capitals are refused, and an empty text passes, so the caller must fix the length.
bool IsLowerHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// g1-<engine>-<epr>-<sig>-<fmhz>.grid, each group 16 lowercase hex digits.
bool IsGridName(std::string_view name) {
    constexpr std::string_view kStart = "g1";
    constexpr std::string_view kEnd = ".grid";
    constexpr std::size_t kGroups = 4;
    constexpr std::size_t kDigits = 16;
    // The whole name is 2 + 4 · 17 + 5 = 75 characters. The length is tested first, since the
    // substr calls and the fixed offsets below rely on it.
    if (name.size() != kStart.size() + kGroups * (1 + kDigits) + kEnd.size() ||
        name.substr(0, kStart.size()) != kStart || name.substr(name.size() - kEnd.size()) != kEnd) {
        return false;
    }
    for (std::size_t group = 0; group < kGroups; ++group) {
        // The dashes stand at 2, 19, 36 and 53.
        const std::size_t at = kStart.size() + group * (1 + kDigits);
        if (name[at] != '-' || !IsLowerHex(name.substr(at + 1, kDigits))) {
            return false;
        }
    }
    return true;
}

}  // namespace

fs::path GroundGridFolderOf(const fs::path& cacheFolder) {
    std::error_code error;
    const fs::path cache = fs::absolute(cacheFolder, error);
    if (cacheFolder.empty() || error) {
        return {};
    }
    // Normalised by text alone, without following links, so that one folder spelled with extra
    // dots gives one path, which the set of trimmed folders compares.
    return (cache / kGroundGridFolderName).lexically_normal();
}

bool ReadyGroundGridFolder(const fs::path& grids) {
    // The order matters: the parent must be there before the grid folder can be made in it, and
    // only then can its access be tested.
    if (grids.empty() || !grids.is_absolute() || !MakeCacheFolder(grids.parent_path()) ||
        !MakeOwnCacheFolder(grids) || ::access(grids.c_str(), W_OK | X_OK) != 0) {
        return false;
    }
    static std::mutex mutex;
    static std::set<fs::path> trimmed;
    const std::lock_guard lock(mutex);
    // insert tells whether the folder is new to the set. The lock is held over the trim, so a
    // second thread waits until it is done.
    if (trimmed.insert(grids).second) {
        TrimGroundGrids(grids);
    }
    return true;
}

bool IsGroundGridFile(const fs::path& file) {
    // The length is given because the header holds zero bytes, at which a C string would end.
    const std::string_view header(reinterpret_cast<const char*>(kHeaderStart.data()),
                                  kHeaderStart.size());
    std::error_code error;
    // The name is tested first, which spares opening files that are plainly not grids. With an
    // error code, a file that vanishes meanwhile counts as no grid instead of throwing.
    return IsGridName(file.filename().string()) && IsOwnFileBeginningWith(file, header) &&
           fs::file_size(file, error) == kGroundGridFileBytes && !error;
}

void TrimGroundGrids(const fs::path& folder, std::size_t mostFiles) {
    TrimOwnCacheFiles(folder, IsGroundGridFile, mostFiles);
}

// Empty when there is no default cache folder.
std::string ProjectGroundGrids() {
    return GroundGridFolderOf(DefaultCacheFolder()).string();
}

}  // namespace levy
