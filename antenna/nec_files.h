// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's files: a private temporary folder, and writes that say "disque plein" when
// the disk is the cause, because the engine itself exits 0 after its own writes fail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace levy {

// Made in TMPDIR (or /tmp) as levyline-nec-<process id>-XXXXXX, removed with all it holds;
// the first made by a process sweeps what killed processes left there (stale_folders).
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct DiskRoom {
    std::uint64_t freeBytes = 0;
    std::uint64_t files = 0;  // 0 where the file system counts none
    std::uint64_t freeFiles = 0;
};

// Too little left for an engine's output (a few hundred KiB at the most segments), or no
// file left to make.
bool IsFull(const DiskRoom& room);

// False when the folder's file system cannot be asked.
bool DiskIsFull(const std::filesystem::path& folder);

// Throws NecFailure, a full disk's own when the disk is full.
void WriteEngineFile(const std::filesystem::path& path, std::string_view text);

// A file read no further than a bound, empty when it cannot be read.
struct BoundedText {
    std::string text;
    bool tooLarge = false;  // it holds more: text is then empty
};

// A regular file larger than mostBytes is refused by its size, unread; anything else (a link
// to /dev/zero, a pipe) is read up to one byte beyond, never waiting for a writer.
BoundedText FileUpTo(const std::filesystem::path& path, std::uint64_t mostBytes);

// The file's last mostBytes at most, read from there: where a program writes its last words.
std::string FileTail(const std::filesystem::path& path, std::uint64_t mostBytes);

}  // namespace levy
