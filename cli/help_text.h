// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace levy::cli {

// The French text of --help: what the program does, each option, the exit statuses.
std::string HelpText();

// The 13 bands in kHz, as the help and the messages list them: "1840, 3550, …".
std::string BandList();

}  // namespace levy::cli
