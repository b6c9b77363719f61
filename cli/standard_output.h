// SPDX-License-Identifier: GPL-3.0-or-later
// The one way levyline-cli writes its answer, so that a failed write is never silent.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace levy::cli {

// Writes the whole text to standard output and closes it, so call it once, with
// everything. Returns kExitSuccess, or kExitOutputError after a French message
// naming the cause on standard error.
// A non-blocking output that is full is waited for, not a failure.
int WriteStandardOutput(std::string_view text);

// Hands over each piece written, in order; false once a write has failed, which ends it.
using PieceSink = std::function<bool(std::string_view piece)>;
// Passes the text, piece by piece, to the sink it is given.
using OutputProducer = std::function<void(const PieceSink& write)>;

// The same for a text that produce hands over in pieces, so that it need never be held
// whole: standard output is closed after the last piece, and a failed write ends it.
int WriteStandardOutput(const OutputProducer& produce);

// Writes to standard error as far as it will go, without allocating (there may be no memory
// left to build a message in) and without ever failing: it is where failures are told.
void TellStandardError(std::string_view text);

// The French cause of a failed write, for every errno a write or a close can give; the
// number itself for any other.
std::string WriteErrorCause(int error);

}  // namespace levy::cli
