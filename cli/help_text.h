// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace levy::cli {

// The French text of --help: what the program does, each option, the exit statuses.
std::string HelpText();

// The columns a line of the help takes on a terminal: its characters, which are all of one
// width, not its bytes.
std::size_t TextColumns(std::string_view text);

// The 13 bands in kHz, as the help and the messages list them: "1840, 3550, …".
std::string BandList();

}  // namespace levy::cli
