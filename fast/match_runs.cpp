// SPDX-License-Identifier: GPL-3.0-or-later
#include "fast/match_runs.h"

#include "calc/decimal_text.h"
#include "calc/line_scan.h"
#include "calc/report_text.h"
#include "fast/line_lengths.h"

namespace levy {
namespace {

void AppendRounded(std::string& report, double length, const char* suffix) {
    report += FormatNumber(RoundReport(length));
    report += suffix;
}

}  // namespace

std::string ReportOfRuns(const std::vector<MatchRun>& runs, std::size_t count,
                         double maxLineLength) {
    std::string report = kReportHeading;
    for (const MatchRun& run : runs) {
        if (run.first == 0) {
            report += kReportRangeFromZero;
        } else {
            AppendRounded(report, LineLengthAt(run.first), kReportRangeJoin);
        }
        if (run.last + 1 < count) {
            AppendRounded(report, LineLengthAt(run.last + 1), kReportLineEnd);
        }
    }
    const double roundedMax = RoundReport(maxLineLength);
    if (!runs.empty() && runs.back().last + 1 == count) {
        report += FormatNumber(roundedMax);
        report += kReportLineEnd;
    }
    if (runs.empty()) {
        report += kReportNoSolution;
    }
    return report;
}

}  // namespace levy
