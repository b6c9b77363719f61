// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/feed_point_disk_cache.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "antenna/nec_output.h"
#include "antenna/own_cache_files.h"
#include "text/number_chars.h"

namespace levy {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFormatLine = "levyline feed points 2\n";
// The name is the hash of the header, which begins with the format line.
constexpr OwnCacheFileKind kFileKind{"", 16, ".txt", kFormatLine};
// Far beyond any file this cache writes: what is longer is not one of its files.
constexpr std::uintmax_t kLongestFile = 1 << 20;
constexpr std::size_t kStoresBetweenTrims = 64;
constexpr std::size_t kHashChunk = 1 << 16;

class Fnv1a {
public:
    void Add(std::string_view bytes) {
        for (const char byte : bytes) {
            hash_ = (hash_ ^ static_cast<unsigned char>(byte)) * 0x100000001b3ULL;
        }
    }
    std::string Hex() const {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex(16, '0');
        for (std::size_t i = 0; i < 16; ++i) {
            hex[15 - i] = kDigits[(hash_ >> (4 * i)) & 0xF];
        }
        return hex;
    }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// The shortest text that reads back as the very same double.
std::string ExactText(double value) {
    std::array<char, 32> buffer{};
    const auto end = WriteShortestDouble(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::scientific)
                         .ptr;
    return std::string(buffer.data(), end);
}

std::optional<double> ExactValue(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = ReadDouble(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string EnvironmentText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

fs::path ProgramFile(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return program;
    }
    std::istringstream folders(EnvironmentText("PATH"));
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        fields.push_back(line.substr(0, space));
        line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    }
    return fields;
}

std::optional<CachedFeedPoint> PointOfLine(std::string_view line) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() != 4) {
        return std::nullopt;
    }
    const std::optional<double> khz = ExactValue(fields[0]);
    const std::optional<double> segments = ExactValue(fields[1]);
    const std::optional<double> r = ExactValue(fields[2]);
    const std::optional<double> x = ExactValue(fields[3]);
    if (!khz || !segments || !r || !x || *segments < 1.0 || *segments > 1e6 ||
        *segments != static_cast<int>(*segments)) {
        return std::nullopt;
    }
    return CachedFeedPoint{*khz, {{*r, *x}, static_cast<int>(*segments)}};
}

std::string LineOf(const CachedFeedPoint& entry) {
    return ExactText(entry.khz) + " " + std::to_string(entry.point.segments) + " " +
           ExactText(entry.point.impedance.real()) + " " + ExactText(entry.point.impedance.imag()) +
           "\n";
}

std::optional<std::string> ReadSmallFile(const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > kLongestFile) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Written under a name of its own, then renamed over the file: a reader sees the old file
// or the new one, never a mixture. False when the disk refused.
bool ReplaceFile(const fs::path& path, const std::string& text) {
    std::string pattern = path.string() + ".XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        return false;
    }
    std::string_view rest(text);
    bool written = true;
    while (!rest.empty() && written) {
        const ssize_t count = ::write(descriptor, rest.data(), rest.size());
        written = count > 0;
        rest.remove_prefix(written ? static_cast<std::size_t>(count) : 0);
    }
    written = ::close(descriptor) == 0 && written;
    std::error_code error;
    if (written) {
        fs::rename(pattern, path, error);
    }
    if (!written || error) {
        fs::remove(pattern, error);
        return false;
    }
    return true;
}

}  // namespace

fs::path DefaultCacheFolder() {
    const std::string chosen = EnvironmentText(kCacheFolderVariable);
    if (!chosen.empty()) {
        return chosen;
    }
    const fs::path xdg = EnvironmentText("XDG_CACHE_HOME");
    if (xdg.is_absolute()) {
        return xdg / "levyline";
    }
    const std::string home = EnvironmentText("HOME");
    if (!home.empty()) {
        return fs::path(home) / ".cache" / "levyline";
    }
    return {};
}

bool MakeCacheFolder(const fs::path& folder) {
    const std::string home = EnvironmentText("HOME");
    const bool underHome = !home.empty() && EnvironmentText(kCacheFolderVariable).empty() &&
                           !fs::path(EnvironmentText("XDG_CACHE_HOME")).is_absolute() &&
                           folder == fs::path(home) / ".cache" / "levyline";
    if (underHome) {
        MakeOwnCacheFolder(folder.parent_path());
    }
    return MakeOwnCacheFolder(folder);
}

std::string EngineIdentity(const std::string& program) {
    const fs::path file = ProgramFile(program);
    std::ifstream bytes(file, std::ios::binary);
    if (file.empty() || !bytes) {
        return {};
    }
    Fnv1a hash;
    std::uintmax_t count = 0;
    std::string chunk(kHashChunk, '\0');
    while (bytes.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) ||
           bytes.gcount() > 0) {
        const auto read = static_cast<std::size_t>(bytes.gcount());
        hash.Add(std::string_view(chunk.data(), read));
        count += read;
    }
    return hash.Hex() + "-" + std::to_string(count);
}

FeedPointDiskCache::FeedPointDiskCache(fs::path folder, std::string engineIdentity,
                                       std::size_t mostFiles)
    : folder_(std::move(folder)), engine_(std::move(engineIdentity)), mostFiles_(mostFiles) {}

// Everything that changes the answer but the frequency and the segments, which each line
// holds: the engine, the wire and the ground.
std::string FeedPointDiskCache::Header(const Doublet& doublet) const {
    std::string header(kFormatLine);
    header += "engine " + engine_ + "\n";
    header += "doublet " + ExactText(doublet.armLength) + " " + ExactText(doublet.wireDiameter) +
              " " + ExactText(doublet.height) + "\n";
    header += "ground " + std::to_string(static_cast<int>(doublet.ground.kind)) + " " +
              ExactText(doublet.ground.relativePermittivity) + " " +
              ExactText(doublet.ground.conductivity) + "\n";
    return header;
}

fs::path FeedPointDiskCache::FileOf(const std::string& header) const {
    Fnv1a hash;
    hash.Add(header);
    return folder_ / (hash.Hex() + ".txt");
}

std::vector<CachedFeedPoint> FeedPointDiskCache::Load(const Doublet& doublet) const {
    if (!Keeps()) {
        return {};
    }
    const std::string header = Header(doublet);
    const std::optional<std::string> text = ReadSmallFile(FileOf(header));
    // Another antenna of the same hash, or a file cut short or altered: nothing kept.
    if (!text || text->compare(0, header.size(), header) != 0 || text->back() != '\n') {
        return {};
    }
    std::vector<CachedFeedPoint> points;
    std::string_view rest = std::string_view(*text).substr(header.size());
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::optional<CachedFeedPoint> point = PointOfLine(rest.substr(0, end));
        if (!point) {
            return {};
        }
        // What the engine's own output would be refused for is computed again.
        if (!FeedImpedanceFault(point->point.impedance, point->khz)) {
            points.push_back(*point);
        }
        rest.remove_prefix(end + 1);
    }
    return points;
}

std::optional<FeedPoint> FeedPointDiskCache::Find(const Doublet& doublet, double khz,
                                                  int segments) const {
    for (const CachedFeedPoint& kept : Load(doublet)) {
        if (kept.khz == khz && kept.point.segments == segments) {
            return kept.point;
        }
    }
    return std::nullopt;
}

void FeedPointDiskCache::Store(const Doublet& doublet, std::span<const CachedFeedPoint> points) {
    if (!Keeps() || points.empty()) {
        return;
    }
    std::vector<CachedFeedPoint> kept = Load(doublet);
    for (const CachedFeedPoint& point : points) {
        const auto same = std::find_if(kept.begin(), kept.end(), [&point](const auto& k) {
            return k.khz == point.khz && k.point.segments == point.point.segments;
        });
        if (same != kept.end()) {
            *same = point;
        } else {
            kept.push_back(point);
        }
    }
    const std::string header = Header(doublet);
    std::string text = header;
    for (const CachedFeedPoint& point : kept) {
        text += LineOf(point);
    }
    if (!MakeCacheFolder(folder_) || !ReplaceFile(FileOf(header), text)) {
        return;
    }
    if (++storesSinceTrim_ >= kStoresBetweenTrims) {
        storesSinceTrim_ = 0;
        Trim();
    }
}

void FeedPointDiskCache::Trim() const {
    if (Keeps()) {
        TrimOwnCacheFiles(folder_, kFileKind, mostFiles_);
    }
}

}  // namespace levy
