// SPDX-License-Identifier: GPL-3.0-or-later
// Feed points kept on disk from one run of the program to the next, so that a map drawn
// again with another line or tuner runs no engine. One small file per antenna and engine,
// written whole to a temporary name and renamed, so that two programs at once never leave
// half a file; a file that does not read is taken as empty, and a point that the engine's
// own output would be refused for (FeedImpedanceFault) as missing; the oldest files go first
// once the folder holds more than its bound. The folder may be anyone's: only the cache's own
// files are counted and removed (own_cache_files), and no folder is made above its own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "antenna/doublet.h"
#include "antenna/feed_point_solver.h"

namespace levy {

inline constexpr std::size_t kMostCacheFiles = 4096;
inline constexpr char kCacheFolderVariable[] = "LEVYLINE_CACHE_DIR";

struct CachedFeedPoint {
    double khz = 0.0;
    FeedPoint point;

    friend bool operator==(const CachedFeedPoint&, const CachedFeedPoint&) = default;
};

// $LEVYLINE_CACHE_DIR, else $XDG_CACHE_HOME/levyline, else ~/.cache/levyline; empty when
// none of them is set (an unset or relative XDG_CACHE_HOME counts as unset).
std::filesystem::path DefaultCacheFolder();

// Makes the cache's folder alone, or, for the default ~/.cache/levyline, ~/.cache with it,
// as a program writing there is expected to; never a home that is not there. False when
// the folder is not there in the end.
bool MakeCacheFolder(const std::filesystem::path& folder);

// What tells one build of the engine from another, its version and patches included: a
// hash of the program's bytes and their count. Empty when the program cannot be read; a
// name without a slash is looked up in PATH.
std::string EngineIdentity(const std::string& program);

class FeedPointDiskCache {
public:
    // An empty folder or identity makes a cache that keeps nothing.
    FeedPointDiskCache(std::filesystem::path folder, std::string engineIdentity,
                       std::size_t mostFiles = kMostCacheFiles);

    bool Keeps() const { return !folder_.empty() && !engine_.empty(); }

    // What is kept for this antenna with this engine, in no set order, each point one that
    // the engine's output check takes.
    std::vector<CachedFeedPoint> Load(const Doublet& doublet) const;
    std::optional<FeedPoint> Find(const Doublet& doublet, double khz, int segments) const;

    // Adds to what is kept, a point of the same frequency and segments replacing the older.
    // Never throws for the disk: a cache that cannot be written keeps nothing. Makes the
    // folder when its parent exists, nothing above it.
    void Store(const Doublet& doublet, std::span<const CachedFeedPoint> points);

    // Removes the oldest of the cache's own files beyond the bound, known by their name and
    // their first line; the folder's other files stay.
    void Trim() const;

private:
    std::string Header(const Doublet& doublet) const;
    std::filesystem::path FileOf(const std::string& header) const;

    std::filesystem::path folder_;
    std::string engine_;
    std::size_t mostFiles_;
    std::size_t storesSinceTrim_ = 0;
};

}  // namespace levy
