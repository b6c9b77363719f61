// SPDX-License-Identifier: GPL-3.0-or-later
// The one way levyline-cli writes its answer, so that a failed write is never silent.
#pragma once

#include <string>
#include <string_view>

namespace levy::cli {

// Writes the whole text to standard output and closes it, so call it once, with
// everything. Returns kExitSuccess, or kExitOutputError after a French message
// naming the cause on standard error.
// A non-blocking output that is full is waited for, not a failure.
int WriteStandardOutput(std::string_view text);

// The French cause of a failed write, for every errno a write or a close can give; the
// number itself for any other.
std::string WriteErrorCause(int error);

}  // namespace levy::cli
