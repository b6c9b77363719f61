#pragma once

#include <string>

namespace levy::cli {

// The French text of --help: what the program does, each option, the exit statuses.
std::string HelpText();

}  // namespace levy::cli
