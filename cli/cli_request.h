// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line asks for: the four box texts, the impedance, the bands and
// the options of the analysis.
#pragma once

#include <bitset>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/arm_map.h"
#include "analysis/band_plan.h"
#include "calc/calculation_state.h"
#include "calc/line_scan.h"
#include "fast/calculate.h"
#include "fullmodel/full_model_options.h"
#include "present/request.h"
#include "tuner/tuner_choice.h"

namespace levy::cli {

// Help or version: print text and leave with status 0.
struct EarlyExit {
    std::string text;
};

// A one-line French description of what is wrong with the arguments.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An argument as a message shows it: as typed, but each byte that is not part of a UTF-8
// character, and each control character such as ESC, written as \xHH, so that no message is
// itself invalid text nor a command to the terminal (ShownText).
std::string ShownArgument(std::string_view argument);

// Every option the parser takes, in the order of its table: what the help, the manual page
// and the reference must each list.
std::vector<std::string_view> OptionNames();

// One line for each of the four boxes whose text the reading takes only in part, naming the
// option, the text, the value read and what is left out; nothing when each reads whole.
std::string BoxTextNotes(const CliRequest& request);

// The two lines of a usage error: the message, then where to find help.
std::string UsageErrorText(std::string_view message);

// Reads the whole list before answering, so that any usage error, an option of one model
// given with the other among them, wins over --help and --version. Throws UsageError or
// EarlyExit.
CliRequest ParseArguments(const std::vector<std::string>& arguments);

// The arguments' answer as the program gives it: either a request to run, or a status
// to leave with after writing out to standard output and err to standard error.
struct Interpretation {
    std::optional<CliRequest> request;
    int status = 0;
    std::string out;
    std::string err;
    // With a request: what standard error says before it runs, such as a box's text read only
    // in part ("--bras 67ft").
    std::string notes;
};

Interpretation InterpretArguments(const std::vector<std::string>& arguments);

}  // namespace levy::cli
