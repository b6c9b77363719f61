// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's ground grids kept on disk (its fourth patch): the Sommerfeld interpolation
// grid, which depends on the ground and the frequency only, is made by the first run over
// a ground and frequency and read back by every later one, in a folder of its own inside the
// cache folder. The engine names, writes and checks its files; this side chooses the folder,
// hands it over, and bounds how many files it keeps, removing only the engine's grids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace levy {

// The variable through which the engine learns the folder, and the folder's name in the
// cache folder.
inline constexpr char kGroundGridVariable[] = "LEVYLINE_NEC2C_GRIDS";
inline constexpr char kGroundGridFolderName[] = "nec2c-grids";
// 17 KB each: 1024 grids are 17 MiB, the grids of 78 grounds over all 13 bands.
inline constexpr std::size_t kMostGroundGrids = 1024;
// As the engine writes it: a 128-byte header and 1069 complex doubles.
inline constexpr std::uintmax_t kGroundGridFileBytes = 128 + 1069 * 16;

// The grid folder inside cacheFolder, as an absolute path; nothing is made. Empty without a
// cache folder.
std::filesystem::path GroundGridFolderOf(const std::filesystem::path& cacheFolder);

// Makes the grid folder when missing, and its parent, the cache folder, only where that one's
// own parent exists: nothing above the cache folder is made. True when the engine may write
// there. The first time in the process for a folder, its oldest grids beyond the bound go.
bool ReadyGroundGridFolder(const std::filesystem::path& grids);

// True for one of the engine's grid files: its name exactly as the engine makes it, its
// exact size, and the start of its header.
bool IsGroundGridFile(const std::filesystem::path& file);

// Removes the oldest grid files beyond the bound, and no other file of the folder.
void TrimGroundGrids(const std::filesystem::path& folder, std::size_t mostFiles = kMostGroundGrids);

// The grid folder of this process's cache folder (DefaultCacheFolder), made only by a run.
std::string ProjectGroundGrids();

}  // namespace levy
