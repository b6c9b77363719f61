// SPDX-License-Identifier: GPL-3.0-or-later
// levyline-cli: prints the report the window would show for the same box texts, or its
// analysis as CSV or JSON, or the map of arms.
#include <unistd.h>

#include <csignal>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "antenna/antenna_error.h"
#include "antenna/engine_lookup.h"
#include "antenna/interruption.h"
#include "calc/calculation_error.h"
#include "cli/cli_request.h"
#include "cli/exit_status.h"
#include "cli/standard_output.h"
#include "cli/terminal_progress.h"
#include "present/full_model_output.h"
#include "present/measured_model_output.h"
#include "present/request_output.h"
#include "problems/problem.h"

namespace {

[[noreturn]] void LeaveForLackOfMemory() {
    levy::cli::TellStandardError("levyline-cli : mémoire insuffisante pour cette demande\n");
    ::_exit(levy::cli::kExitCalculationError);
}

// An exception that escapes where none may (a destructor, a noexcept function) ends the
// program here rather than in an English abort.
[[noreturn]] void EndOnEscapedException() {
    try {
        if (const std::exception_ptr escaped = std::current_exception()) {
            std::rethrow_exception(escaped);
        }
    } catch (const std::bad_alloc&) {
        LeaveForLackOfMemory();
    } catch (const std::length_error&) {
        LeaveForLackOfMemory();
    } catch (...) {
    }
    levy::cli::TellStandardError("levyline-cli : erreur interne, le calcul est abandonné\n");
    ::_exit(levy::cli::kExitCalculationError);
}

int RunRequest(const levy::cli::CliRequest& request) {
    std::optional<levy::cli::RequestAnswer> answer;
    std::string note;
    try {
        if (request.model == levy::cli::Model::Full) {
            // Alive for the whole stage, so that its line is wiped before the answer is written.
            levy::cli::TerminalProgress progress;
            const levy::cli::EngineAccess engine{
                levy::ProjectEngine(),
                [&progress](std::size_t done, std::size_t total) { progress.Show(done, total); },
                levy::cli::TellArms};
            levy::cli::FullModelAnswer full = levy::cli::FullModelOutput(request, engine);
            answer.emplace(std::move(full.answer));
            note = std::move(full.note);
        } else if (request.model == levy::cli::Model::Measured) {
            levy::cli::FullModelAnswer measured = levy::cli::MeasuredModelOutput(request);
            answer.emplace(std::move(measured.answer));
            note = std::move(measured.note);
        } else {
            answer.emplace(levy::cli::AnswerRequest(request));
        }
    } catch (const levy::CalculationError& error) {
        std::cerr << error.what() << '\n';
        return levy::cli::kExitCalculationError;
    } catch (const levy::ChoiceError& error) {
        std::cerr << levy::cli::UsageErrorText(levy::ProblemClause(error.problem()));
        return levy::cli::kExitUsageError;
    } catch (const levy::AntennaError& error) {
        std::cerr << levy::cli::UsageErrorText(levy::ProblemClause(error.problem()));
        return levy::cli::kExitUsageError;
    } catch (const levy::NecFailure& error) {
        std::cerr << "levyline-cli : " << levy::ProblemClause(error.problem()) << '\n';
        return levy::cli::kExitCalculationError;
    } catch (const levy::NecCancelled& error) {
        // Caught, so that the runs are unwound and cleaned; the signal that stopped them
        // ends the program on the way, and this is only a fallback.
        std::cerr << "levyline-cli : " << error.what() << '\n';
        return levy::cli::kExitCalculationError;
    }
    std::cerr << note;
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

int Run(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const levy::cli::Interpretation interpretation = levy::cli::InterpretArguments(arguments);
    if (!interpretation.request) {
        return Answer(interpretation);
    }
    levy::cli::TellStandardError(interpretation.notes);
    return RunRequest(*interpretation.request);
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that leaves early is a failed write like any other: told, with status 3,
    // rather than a silent end by signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Interrupted, the engine's processes and their folder go before the program does.
    levy::EndRunsCleanlyOnSignals();
    std::set_terminate(EndOnEscapedException);
    // Everything is computed before the first byte is written (the CSV, computed as it is
    // written, takes all its memory with its first block), so that a lack of memory anywhere
    // leaves nothing on standard output.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        LeaveForLackOfMemory();
    } catch (const std::length_error&) {
        LeaveForLackOfMemory();
    }
}
