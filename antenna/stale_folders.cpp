// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/stale_folders.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace levy {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderStart = "levyline-nec-";

// The process id in levyline-nec-<id>-XXXXXX, none for any other name.
std::optional<pid_t> MakerOf(std::string_view name) {
    if (!name.starts_with(kFolderStart)) {
        return std::nullopt;
    }
    name.remove_prefix(kFolderStart.size());
    pid_t id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    if (error != std::errc() || end == name.data() || id <= 0 || *end != '-') {
        return std::nullopt;
    }
    return id;
}

bool IsRunning(pid_t id) {
    return ::kill(id, 0) == 0 || errno != ESRCH;
}

// Only a real folder of this user, not a link someone else laid in a shared /tmp.
bool IsOwnFolderUntouchedSince(const fs::path& path, std::chrono::system_clock::time_point since) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        return false;
    }
    return std::chrono::system_clock::from_time_t(status.st_mtime) < since;
}

}  // namespace

std::string OwnFolderPrefix() {
    return std::string(kFolderStart) + std::to_string(::getpid()) + "-";
}

void RemoveStaleFolders(const fs::path& base) {
    const auto since = std::chrono::system_clock::now() - kStaleFolderAge;
    std::error_code error;
    for (fs::directory_iterator entry(base, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path& path = entry->path();
        const std::optional<pid_t> maker = MakerOf(path.filename().native());
        if (!maker || *maker == ::getpid() || IsRunning(*maker) ||
            !IsOwnFolderUntouchedSince(path, since)) {
            continue;
        }
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
}

}  // namespace levy
