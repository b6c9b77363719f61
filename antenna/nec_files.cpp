// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/nec_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// Opened without waiting, should it be a pipe that nobody writes any more.
struct OpenFile {
    explicit OpenFile(const fs::path& path)
        : fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        if (fd >= 0 && ::fstat(fd, &status) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~OpenFile() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool IsRegular() const { return S_ISREG(status.st_mode); }
    std::uint64_t Size() const { return static_cast<std::uint64_t>(status.st_size); }

    int fd;
    struct stat status {};
};

// Up to mostBytes, or less at the end or once nothing more is there to read.
std::string ReadUpTo(int fd, std::uint64_t mostBytes) {
    std::string text;
    char block[65536];
    while (text.size() < mostBytes) {
        const std::size_t wanted = static_cast<std::size_t>(
            std::min<std::uint64_t>(sizeof block, mostBytes - text.size()));
        const ssize_t got = ::read(fd, block, wanted);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        text.append(block, static_cast<std::size_t>(got));
    }
    return text;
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
            throw NecFailure({Issue::FolderNotMadeOnAFullDisk,
                              Quantity::None,
                              {},
                              {},
                              {ShownText(base.string())}});
        }
        throw NecFailure(
            {Issue::FolderNotMade, Quantity::None, {}, {}, {ShownText(base.string())}});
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
                          {ShownText(path.parent_path().string())}});
    }
    throw NecFailure({Issue::DeckNotWritten, Quantity::None, {}, {}, {ShownText(path.string())}});
}

BoundedText FileUpTo(const fs::path& path, std::uint64_t mostBytes) {
    const OpenFile file(path);
    if (file.fd < 0) {
        return {};
    }
    if (file.IsRegular() && file.Size() > mostBytes) {
        return {{}, true};
    }
    std::string text = ReadUpTo(file.fd, mostBytes + 1);
    if (text.size() > mostBytes) {
        return {{}, true};
    }
    return {std::move(text), false};
}

std::string FileTail(const fs::path& path, std::uint64_t mostBytes) {
    const OpenFile file(path);
    if (file.fd < 0) {
        return {};
    }
    if (file.IsRegular() && file.Size() > mostBytes &&
        ::lseek(file.fd, static_cast<off_t>(file.Size() - mostBytes), SEEK_SET) < 0) {
        return {};
    }
    return ReadUpTo(file.fd, mostBytes);
}

}  // namespace levy
