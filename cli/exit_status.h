// SPDX-License-Identifier: GPL-3.0-or-later
// What levyline-cli's exit status tells a script.
#pragma once

namespace levy::cli {

inline constexpr int kExitSuccess = 0;
// The calculation failed; its French message is on standard error, nothing on standard output.
inline constexpr int kExitCalculationError = 1;
// The arguments mean nothing the program can do; nothing on standard output.
inline constexpr int kExitUsageError = 2;
// Standard output could not take the text (a full disk…).
inline constexpr int kExitOutputError = 3;

}  // namespace levy::cli
