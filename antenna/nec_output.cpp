// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/nec_output.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "antenna/antenna_error.h"
#include "problems/problem.h"
#include "text/number_chars.h"
#include "text/number_text.h"

namespace levy {
namespace {

constexpr std::string_view kBlockTitle = "ANTENNA INPUT PARAMETERS";
constexpr std::size_t kResistanceField = 6;
constexpr std::size_t kReactanceField = 7;
// Tag, segment, then voltage, current, impedance and admittance as real and imaginary
// parts, and the power.
constexpr std::size_t kRowFields = 11;
constexpr std::string_view kTrailer = "TOTAL RUN TIME:";

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) {
            return fields;
        }
        const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
}

// The whole field must be the number: nec2c's own reading skips what it cannot read.
std::optional<double> Number(std::string_view field) {
    double value = 0.0;
    const auto [end, error] = ReadDouble(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

bool IsDataRow(const std::vector<std::string_view>& fields) {
    return !fields.empty() && fields.front().find_first_not_of("0123456789") == std::string::npos;
}

class OutputLines {
public:
    explicit OutputLines(std::string_view text) : text_(text) {}

    bool Next(std::string_view& line) {
        if (at_ >= text_.size()) {
            return false;
        }
        const std::size_t end = std::min(text_.find('\n', at_), text_.size());
        line = text_.substr(at_, end - at_);
        at_ = end + 1;
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// The rows of numbers that follow a block's title and headings, up to the blank line.
std::vector<std::vector<std::string_view>> BlockRows(OutputLines& lines) {
    std::vector<std::vector<std::string_view>> rows;
    std::string_view line;
    while (lines.Next(line)) {
        std::vector<std::string_view> fields = Fields(line);
        if (IsDataRow(fields)) {
            rows.push_back(std::move(fields));
        } else if (!rows.empty() || fields.empty()) {
            break;
        }
    }
    return rows;
}

std::complex<double> ImpedanceOfRow(const std::vector<std::vector<std::string_view>>& rows,
                                    double khz) {
    if (rows.size() != 1) {
        throw NecFailure({Issue::EngineRowCount, Quantity::None, {khz}, {rows.size()}});
    }
    const std::vector<std::string_view>& fields = rows.front();
    // A row cut short by a failed write may end in a number that is not its own.
    if (fields.size() < kRowFields) {
        throw NecFailure({Issue::EngineRowIncomplete, Quantity::None, {khz}});
    }
    const std::optional<double> resistance = Number(fields[kResistanceField]);
    const std::optional<double> reactance = Number(fields[kReactanceField]);
    if (!resistance || !reactance) {
        throw NecFailure(
            {Issue::EngineImpedanceUnreadable,
             Quantity::None,
             {khz},
             {},
             {ShownText(fields[kResistanceField]), ShownText(fields[kReactanceField])}});
    }
    const std::complex<double> impedance(*resistance, *reactance);
    if (std::optional<Problem> fault = FeedImpedanceFault(impedance, khz)) {
        throw NecFailure(std::move(*fault));
    }
    return impedance;
}

// nec2c's last line, "TOTAL RUN TIME: 40 msec", is the proof that nothing was cut.
bool EndsWithTrailer(std::string_view output) {
    const std::size_t end = output.find_last_not_of(" \t\r\n");
    if (end == std::string_view::npos) {
        return false;
    }
    const std::size_t begin = output.find_last_of('\n', end) + 1;  // npos + 1 is 0
    const std::vector<std::string_view> fields = Fields(output.substr(begin, end + 1 - begin));
    return fields.size() == 5 && fields[0] == "TOTAL" && fields[1] == "RUN" &&
           fields[2] == "TIME:" &&
           fields[3].find_first_not_of("0123456789") == std::string_view::npos &&
           fields[4] == "msec";
}

}  // namespace

std::optional<Problem> FeedImpedanceFault(std::complex<double> impedance, double khz) {
    if (!std::isfinite(impedance.real()) || !std::isfinite(impedance.imag())) {
        return Problem{Issue::EngineImpedanceNotFinite, Quantity::None, {khz}};
    }
    if (!(impedance.real() > 0.0)) {
        return Problem{Issue::EngineResistanceNotPositive, Quantity::None, {khz}};
    }
    if (!(std::abs(impedance) <= kLargestFeedImpedanceOhm)) {
        return Problem{
            Issue::EngineImpedanceImplausible, Quantity::None, {khz, kLargestFeedImpedanceOhm}};
    }
    return std::nullopt;
}

std::vector<std::complex<double>> ReadFeedImpedances(std::string_view output,
                                                     std::span<const double> frequenciesKhz) {
    std::vector<std::complex<double>> impedances;
    OutputLines lines(output);
    std::string_view line;
    while (lines.Next(line)) {
        if (line.find(kBlockTitle) == std::string_view::npos) {
            continue;
        }
        const auto rows = BlockRows(lines);
        if (impedances.size() < frequenciesKhz.size()) {
            impedances.push_back(ImpedanceOfRow(rows, frequenciesKhz[impedances.size()]));
        } else {
            impedances.emplace_back();
        }
    }
    if (impedances.size() != frequenciesKhz.size()) {
        throw NecFailure({Issue::EngineImpedanceCount,
                          Quantity::None,
                          {},
                          {impedances.size(), frequenciesKhz.size()}});
    }
    if (!EndsWithTrailer(output)) {
        if (frequenciesKhz.size() == 1) {
            throw NecFailure({Issue::EngineOutputCutAt,
                              Quantity::None,
                              {frequenciesKhz[0]},
                              {},
                              {std::string(kTrailer)}});
        }
        throw NecFailure({Issue::EngineOutputCut, Quantity::None, {}, {}, {std::string(kTrailer)}});
    }
    return impedances;
}

}  // namespace levy
