// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/own_cache_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace levy {
namespace {

namespace fs = std::filesystem;

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The first bytes, read through a descriptor that will not follow a link laid in the
// file's place since it was looked at.
bool BeginsWith(const fs::path& path, std::string_view header) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return false;
    }
    std::string start(header.size(), '\0');
    std::size_t have = 0;
    while (have < start.size()) {
        const ssize_t count = ::read(descriptor, start.data() + have, start.size() - have);
        if (count <= 0) {
            break;
        }
        have += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    return have == header.size() && start == header;
}

}  // namespace

bool HasOwnCacheFileName(std::string_view name, const OwnCacheFileKind& kind) {
    if (name.size() != kind.prefix.size() + kind.hexDigits + kind.suffix.size() ||
        !name.starts_with(kind.prefix) || !name.ends_with(kind.suffix)) {
        return false;
    }
    const std::string_view digits = name.substr(kind.prefix.size(), kind.hexDigits);
    return std::all_of(digits.begin(), digits.end(), IsLowerHex);
}

bool IsOwnFileBeginningWith(const fs::path& path, std::string_view header) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        return false;
    }
    return BeginsWith(path, header);
}

bool IsOwnCacheFile(const fs::path& path, const OwnCacheFileKind& kind) {
    return HasOwnCacheFileName(path.filename().native(), kind) &&
           IsOwnFileBeginningWith(path, kind.header);
}

void TrimOwnCacheFiles(const fs::path& folder, const OwnCacheFileKind& kind,
                       std::size_t mostFiles) {
    TrimOwnCacheFiles(
        folder, [&kind](const fs::path& path) { return IsOwnCacheFile(path, kind); }, mostFiles);
}

void TrimOwnCacheFiles(const fs::path& folder, const std::function<bool(const fs::path&)>& isOwn,
                       std::size_t mostFiles) {
    struct Entry {
        fs::file_time_type written;
        fs::path path;
    };
    std::vector<Entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!isOwn(it->path())) {
            continue;
        }
        std::error_code unread;
        const fs::file_time_type written = fs::last_write_time(it->path(), unread);
        if (!unread) {
            entries.push_back({written, it->path()});
        }
    }
    if (entries.size() <= mostFiles) {
        return;
    }
    const auto oldestFirst = [](const Entry& a, const Entry& b) { return a.written < b.written; };
    const std::size_t surplus = entries.size() - mostFiles;
    std::nth_element(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(surplus),
                     entries.end(), oldestFirst);
    for (std::size_t i = 0; i < surplus; ++i) {
        std::error_code ignored;
        fs::remove(entries[i].path, ignored);
    }
}

bool MakeOwnCacheFolder(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        return true;
    }
    // create_directory makes the last component alone, and fails when its parent is missing.
    return !folder.empty() && fs::create_directory(folder, error) && !error;
}

}  // namespace levy
