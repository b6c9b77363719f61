// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/nec_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <mutex>

#include "antenna/antenna_error.h"
#include "antenna/stale_folders.h"
#include "problems/problem.h"

namespace levy {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kLeastRoomBytes = 1024 * 1024;

// errno of the first failure, or 0.
int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : ENOSPC;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Some file systems tell of a full disk only on closing.
int WriteAndClose(const fs::path& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    const int error = WriteAll(fd, text);
    const int closed = ::close(fd) != 0 && errno != EINTR ? errno : 0;
    return error != 0 ? error : closed;
}

}  // namespace

TemporaryFolder::TemporaryFolder() {
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) {
        base = "/tmp";
    }
    static std::once_flag swept;
    std::call_once(swept, [&base] { RemoveStaleFolders(base); });
    std::string pattern = (base / (OwnFolderPrefix() + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        if (errno == ENOSPC || errno == EDQUOT) {
            throw NecFailure(
                {Issue::FolderNotMadeOnAFullDisk, Quantity::None, {}, {}, {base.string()}});
        }
        throw NecFailure({Issue::FolderNotMade, Quantity::None, {}, {}, {base.string()}});
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

bool IsFull(const DiskRoom& room) {
    return room.freeBytes < kLeastRoomBytes || (room.files > 0 && room.freeFiles == 0);
}

bool DiskIsFull(const fs::path& folder) {
    struct statvfs status {};
    if (::statvfs(folder.c_str(), &status) != 0) {
        return false;
    }
    return IsFull(
        {std::uint64_t{status.f_bavail} * status.f_frsize, status.f_files, status.f_favail});
}

void WriteEngineFile(const fs::path& path, std::string_view text) {
    const int error = WriteAndClose(path, text);
    if (error == 0) {
        return;
    }
    if (error == ENOSPC || error == EDQUOT || DiskIsFull(path.parent_path())) {
        throw NecFailure({Issue::DeckNotWrittenOnAFullDisk,
                          Quantity::None,
                          {},
                          {},
                          {path.parent_path().string()}});
    }
    throw NecFailure({Issue::DeckNotWritten, Quantity::None, {}, {}, {path.string()}});
}

std::string WholeFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace levy
