// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's folders that a program left behind when it was killed outright (SIGKILL, a
// crash), and so could not remove: each is named after the process that made it, and is
// swept once that process is gone and the folder has lain untouched for a while.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace levy {

// A live batch touches its folder at every run, so an hour untouched is long past any run.
inline constexpr std::chrono::hours kStaleFolderAge{1};

// "levyline-nec-<this process's id>-": the start of the name of the folders this process makes.
std::string OwnFolderPrefix();

// Removes from base each folder of this user named levyline-nec-<id>-… whose process <id>
// no longer runs and which nothing has changed for kStaleFolderAge; links, files, other
// users' folders and names of another form are left as they are. Errors are ignored: the
// sweep is a courtesy to the disk, never a reason for a run to fail.
void RemoveStaleFolders(const std::filesystem::path& base);

}  // namespace levy
