// levyline-cli: prints the report the window would show for the same box texts.
#include <iostream>
#include <string>
#include <vector>

#include "bands.h"
#include "calculate.h"
#include "calculation_error.h"
#include "cli_request.h"
#include "report_text.h"

namespace {

constexpr int kExitCalculationError = 1;
constexpr int kExitUsageError = 2;

int RunRequest(const levy::cli::CliRequest& request) {
    levy::PlainTextBox wire(request.wireVelocityFactor);
    levy::PlainTextBox arm(request.armLength);
    levy::PlainTextBox line(request.lineVelocityFactor);
    levy::PlainTextBox max(request.maxLineLength);
    levy::CalculationState state = levy::LoadedState(request.threshold);
    std::string report;
    try {
        levy::Calculate(state, {wire, arm, line, max}, levy::BandSelection(request.bands), report);
    } catch (const levy::CalculationError& error) {
        std::cerr << error.what() << '\n';
        return kExitCalculationError;
    }
    std::cout << (request.crlf ? report : levy::WithLfLineEnds(report)) << std::flush;
    return std::cout ? 0 : kExitCalculationError;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        return RunRequest(levy::cli::ParseArguments(arguments));
    } catch (const levy::cli::EarlyExit& exit) {
        std::cout << exit.text << std::flush;
        return 0;
    } catch (const levy::cli::UsageError& error) {
        std::cerr << "levyline-cli : " << error.what() << '\n'
                  << "Pour l'aide : levyline-cli --help\n";
        return kExitUsageError;
    }
}
