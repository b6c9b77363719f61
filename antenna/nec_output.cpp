// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/nec_output.h"

#include <cmath>
#include <optional>
#include <string>

#include "antenna/antenna_error.h"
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

std::string Kilohertz(double khz) {
    return NumberInText(khz) + " kHz";
}

// "1 fréquence", "2 fréquences"; 0 and 1 are singular in French.
std::string Counted(std::size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count > 1 ? many : one);
}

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
    const std::string where = " pour " + Kilohertz(khz);
    if (rows.size() != 1) {
        throw NecFailure("nec2c a donné " + Counted(rows.size(), "ligne", "lignes") +
                         " d'impédance d'entrée au lieu d'une" + where);
    }
    const std::vector<std::string_view>& fields = rows.front();
    // A row cut short by a failed write may end in a number that is not its own.
    if (fields.size() < kRowFields) {
        throw NecFailure("nec2c a donné une ligne d'impédance d'entrée incomplète" + where);
    }
    const std::optional<double> resistance = Number(fields[kResistanceField]);
    const std::optional<double> reactance = Number(fields[kReactanceField]);
    if (!resistance || !reactance) {
        throw NecFailure("nec2c a donné une impédance illisible" + where + " : « " +
                         std::string(fields[kResistanceField]) + " " +
                         std::string(fields[kReactanceField]) + " »");
    }
    if (!std::isfinite(*resistance) || !std::isfinite(*reactance)) {
        throw NecFailure("nec2c a donné une impédance qui n'est pas un nombre fini" + where);
    }
    if (!(*resistance > 0.0)) {
        throw NecFailure("nec2c a donné une résistance négative ou nulle" + where +
                         " : le modèle de l'antenne n'est pas physique");
    }
    return {*resistance, *reactance};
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
        throw NecFailure("nec2c a donné " +
                         Counted(impedances.size(), "impédance d'entrée", "impédances d'entrée") +
                         " pour " + Counted(frequenciesKhz.size(), "fréquence", "fréquences"));
    }
    if (!EndsWithTrailer(output)) {
        throw NecFailure(
            "nec2c a donné une sortie coupée avant sa dernière ligne (« " + std::string(kTrailer) +
            " »)" +
            (frequenciesKhz.size() == 1 ? " pour " + Kilohertz(frequenciesKhz[0]) : std::string()));
    }
    return impedances;
}

}  // namespace levy
