// SPDX-License-Identifier: GPL-3.0-or-later
// levyline-cli: prints the report the window would show for the same box texts, or its
// analysis as CSV or JSON, or the map of arms.
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "calc/calculation_error.h"
#include "cli/cli_request.h"
#include "cli/exit_status.h"
#include "cli/request_output.h"
#include "cli/standard_output.h"

namespace {

int RunRequest(const levy::cli::CliRequest& request) {
    std::optional<levy::cli::RequestAnswer> answer;
    try {
        answer.emplace(levy::cli::AnswerRequest(request));
    } catch (const levy::CalculationError& error) {
        std::cerr << error.what() << '\n';
        return levy::cli::kExitCalculationError;
    } catch (const levy::ChoiceError& error) {
        std::cerr << levy::cli::UsageErrorText(error.what());
        return levy::cli::kExitUsageError;
    }
    return levy::cli::WriteStandardOutput(
        [&answer](const levy::cli::PieceSink& write) { answer->WriteTo(write); });
}

int Answer(const levy::cli::Interpretation& answer) {
    std::cerr << answer.err;
    if (answer.out.empty()) {
        return answer.status;
    }
    const int written = levy::cli::WriteStandardOutput(answer.out);
    return written != levy::cli::kExitSuccess ? written : answer.status;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that leaves early is a failed write like any other: told, with status 3,
    // rather than a silent end by signal.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const levy::cli::Interpretation interpretation = levy::cli::InterpretArguments(arguments);
    if (!interpretation.request) {
        return Answer(interpretation);
    }
    return RunRequest(*interpretation.request);
}
