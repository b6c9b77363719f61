// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/report_text.h"

namespace levy {

std::string WithLfLineEnds(std::string_view report) {
    std::string lines;
    lines.reserve(report.size());
    for (std::size_t i = 0; i < report.size(); ++i) {
        const bool carriageReturnOfLineEnd =
            report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n';
        if (!carriageReturnOfLineEnd) {
            lines += report[i];
        }
    }
    return lines;
}

}  // namespace levy
