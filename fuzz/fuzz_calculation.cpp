// Everything a person can type into the window, run through the window's own path:
// the four box texts read in order, then the scan. Every input must end in a complete
// report or one of the core's errors.
//
// Input: two bytes of choices (bits 0-12: the bands selected, bit 13: medium impedance),
// then the texts of the wire factor, arm, line factor and maximum boxes, separated by NUL.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bands.h"
#include "calculate.h"
#include "calculation_error.h"

namespace {

constexpr std::string_view kHeading = "Longueurs de ligne possibles:\r\n\r\n";
constexpr unsigned kMediumImpedanceBit = 13;

std::array<std::string, 4> SplitBoxTexts(std::string_view rest) {
    std::array<std::string, 4> texts;
    for (std::size_t box = 0; box < texts.size(); ++box) {
        const std::size_t end = box + 1 < texts.size() ? rest.find('\0') : std::string_view::npos;
        texts[box] = std::string(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return texts;
}

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const unsigned choices = data[0] | (unsigned{data[1]} << 8);
    const std::array<std::string, 4> texts =
        SplitBoxTexts(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));

    levy::PlainTextBox wire(texts[0]);
    levy::PlainTextBox arm(texts[1]);
    levy::PlainTextBox line(texts[2]);
    levy::PlainTextBox max(texts[3]);
    const bool medium = (choices >> kMediumImpedanceBit) & 1U;
    levy::CalculationState state =
        levy::LoadedState(medium ? levy::kMediumImpedanceThreshold : levy::kLowImpedanceThreshold);
    const levy::BandSelection bands{std::bitset<levy::kBandCount>(choices)};
    std::string report;
    try {
        levy::Calculate(state, {wire, arm, line, max}, bands, report);
    } catch (const levy::CalculationError&) {
        Require(report.empty() || report.starts_with(kHeading));
        return 0;
    }
    Require(report.starts_with(kHeading) && report.ends_with("\r\n"));
    // Commas never survive in a box once read.
    Require(wire.Text().find(',') == std::string::npos);
    return 0;
}
