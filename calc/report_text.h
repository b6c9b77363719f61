// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace levy {

// The pieces the report is made of; its line end is CR LF.
inline constexpr const char* kReportLineEnd = "\r\n";
inline constexpr const char* kReportHeading = "Longueurs de ligne possibles:\r\n\r\n";
inline constexpr const char* kReportRangeFromZero = "0.00  à  ";
inline constexpr const char* kReportRangeJoin = "  à  ";
inline constexpr const char* kReportNoSolution = "Pas de solution\r\n";

// The report's CR LF line ends as plain LF, for terminals and text widgets.
std::string WithLfLineEnds(std::string_view report);

}  // namespace levy
