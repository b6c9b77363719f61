// SPDX-License-Identifier: GPL-3.0-or-later
// The files that the program's caches write, told from everything else in their folder. The
// folder may be one a user named ($LEVYLINE_CACHE_DIR set to ~/.cache, /tmp or .), full of
// files of theirs: a cache counts, trims and removes only its own, which it knows by their
// name and by their first bytes, and it makes no folder but its own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace levy {

// One kind of cache file: its name is prefix, then hexDigits lower-case hexadecimal digits,
// then suffix; its contents begin with header. Each cache names its own kind, with a prefix
// or a suffix and a header that no other kind shares, so that one cache never trims
// another's files.
struct OwnCacheFileKind {
    std::string_view prefix;
    std::size_t hexDigits = 16;
    std::string_view suffix;
    std::string_view header;
};

// The name alone: "0123456789abcdef.txt" for {"", 16, ".txt", …}.
bool HasOwnCacheFileName(std::string_view name, const OwnCacheFileKind& kind);

// Whether path is a regular file, not a link, of this user, whose first bytes are header:
// what a cache whose names are not of a kind checks beside its own name.
bool IsOwnFileBeginningWith(const std::filesystem::path& path, std::string_view header);

// Whether path is a file of the kind: a regular file, not a link, of this user, of the
// kind's name, whose first bytes are its header. Whatever cannot be read is another's.
bool IsOwnCacheFile(const std::filesystem::path& path, const OwnCacheFileKind& kind);

// Removes the oldest files of the kind in folder beyond mostFiles, by their last write;
// every other file, folder and link stays, and counts for nothing. Errors are ignored.
void TrimOwnCacheFiles(const std::filesystem::path& folder, const OwnCacheFileKind& kind,
                       std::size_t mostFiles);

// The same for a cache whose files a name pattern of prefix, digits and suffix cannot tell:
// isOwn says which are its own, and must refuse every file it did not write.
void TrimOwnCacheFiles(const std::filesystem::path& folder,
                       const std::function<bool(const std::filesystem::path&)>& isOwn,
                       std::size_t mostFiles);

// Makes the cache's folder itself when it is missing, never a folder above it: its parent
// must already exist. True when folder is a folder afterwards.
bool MakeOwnCacheFolder(const std::filesystem::path& folder);

}  // namespace levy
