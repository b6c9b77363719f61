// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/arm_sweep.h"

#include <array>

#include "analysis/option_values.h"
#include "present/model.h"
#include "problems/problem.h"

namespace levy::present {
namespace {

// Digits of whole metres that a field takes, far beyond any antenna.
constexpr std::size_t kMostWholeDigits = 7;

// Messages give the limit in metres, while the checks compare whole centimetres.
constexpr double kLongestSweptArm = kLongestSweptArmCm / 100.0;  // m

// A length that did not read is not too long, and the limit itself is accepted.
bool TooLong(std::optional<long long> centimetres) {
    return centimetres && *centimetres > kLongestSweptArmCm;
}

// Why a field's text gives no arm length: unreadable, or written right but beyond the longest
// arm that both the map and the command line take.
std::string ArmLengthHint(std::string_view text, std::optional<long long> centimetres, bool tooLong,
                          Issue tooLongHint) {
    // A missing value has two causes. Text that is not a length is unreadable; a well-formed one
    // such as "12345678", refused by ReadCentimetres for its eight whole digits, goes on to the
    // too-long hint below.
    if (!centimetres && !IsCentimetresText(Trimmed(text))) {
        return ProblemSentence({Issue::ArmUnreadable, Quantity::None, {1.25}});
    }
    if (!centimetres || tooLong) {
        return ProblemSentence({tooLongHint, Quantity::None, {kLongestSweptArm}});
    }
    return {};
}

// The option's three lengths, split at its two colons; none unless there are exactly two.
std::optional<std::array<std::string_view, 3>> ThreeParts(std::string_view text) {
    // "1:5:0.5" gives "1", "5" and "0.5". Parts may be empty, as in "::", and are left for the
    // reading of lengths to refuse.
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    return std::array<std::string_view, 3>{
        text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
}

}  // namespace

std::optional<long long> ReadCentimetres(std::string_view text) {
    text = Trimmed(text);
    // Counts what stands before the first comma or point, or the whole text when there is neither.
    // Leading zeros count too, so "00000001" gives none.
    if (text.substr(0, text.find_first_of(".,")).size() > kMostWholeDigits) {
        return std::nullopt;
    }
    // The qualifier matters: without it this function would call itself without end.
    return levy::ReadCentimetres(text);
}

// Missing lengths raise no fault here, so callers must report them themselves. Each test checks
// that a value is present before using it.
ArmSweepFaults FaultsOf(std::optional<long long> firstCm, std::optional<long long> lastCm,
                        std::optional<long long> stepCm) {
    ArmSweepFaults faults;
    faults.firstTooLong = TooLong(firstCm);
    faults.lastTooLong = TooLong(lastCm);
    faults.stepTooLong = TooLong(stepCm);
    // Equal ends are no fault: only a last arm strictly below the first is.
    faults.lastBeforeFirst = firstCm && lastCm && *lastCm < *firstCm;
    faults.zeroStep = stepCm && *stepCm == 0;
    // The arms are counted only once the three values exist, the ends are in order and the step is
    // not zero; && stops before ArmCount otherwise.
    const bool othersHold = firstCm && lastCm && stepCm && !faults.firstTooLong &&
                            !faults.lastTooLong && !faults.stepTooLong && !faults.lastBeforeFirst &&
                            !faults.zeroStep;
    faults.tooManyArms = othersHold && ArmSweep{*firstCm, *lastCm, *stepCm}.ArmCount() > kMostArms;
    return faults;
}

// Each field is judged alone first, then against the others, and a sweep is given only if no hint
// was left. Several fields may have hints at once, but each shows just one.
ArmSweepReading ReadArmSweep(std::string_view from, std::string_view to, std::string_view step) {
    ArmSweepReading reading;
    const std::optional<long long> first = ReadCentimetres(from);
    const std::optional<long long> last = ReadCentimetres(to);
    const std::optional<long long> stepCm = ReadCentimetres(step);
    const ArmSweepFaults faults = FaultsOf(first, last, stepCm);
    reading.fromHint = ArmLengthHint(from, first, faults.firstTooLong, Issue::ArmTooLong);
    reading.toHint = ArmLengthHint(to, last, faults.lastTooLong, Issue::ArmTooLong);
    reading.stepHint = ArmLengthHint(step, stepCm, faults.stepTooLong, Issue::StepTooLong);
    // The order of the ends is told only when both fields read and are within the limit, so it
    // never replaces a hint about the length itself. From 500 cm to 300 cm, the hint goes to the
    // second field.
    if (reading.toHint.empty() && reading.fromHint.empty() && faults.lastBeforeFirst) {
        reading.toHint = ProblemSentence(Issue::LastArmBeforeFirst);
    }
    if (reading.stepHint.empty() && faults.zeroStep) {
        reading.stepHint = ProblemSentence(Issue::StepNotAboveZero);
    }
    // No check for an earlier hint is needed: tooManyArms holds only when no other fault does, so
    // nothing is overwritten.
    if (faults.tooManyArms) {
        reading.stepHint = ProblemSentence({Issue::TooManyArms, Quantity::None, {}, {kMostArms}});
    }
    if (!reading.fromHint.empty() || !reading.toHint.empty() || !reading.stepHint.empty()) {
        return reading;
    }
    // ArmLengthHint gives a sentence for every missing length, so with no hints left all three
    // values can be dereferenced.
    reading.sweep = ArmSweep{*first, *last, *stepCm};
    return reading;
}

// Unlike the fields, the option reports a single reason, so the order of the tests decides which
// fault is told when several hold.
ArmSweepOption ReadArmSweepOption(std::string_view text) {
    const std::string longestStep =
        ProblemClause({Issue::SweepStepTooLong, Quantity::None, {kLongestSweptArm}});
    const auto parts = ThreeParts(text);
    if (!parts) {
        return {std::nullopt, ProblemClause(Issue::SweepNotThreeParts)};
    }
    // These calls bypass this file's own ReadCentimetres, with its trimming and its limit on whole
    // digits.
    const auto low = levy::ReadCentimetres((*parts)[0]);
    const auto high = levy::ReadCentimetres((*parts)[1]);
    const auto step = levy::ReadCentimetres((*parts)[2]);
    // A step that is well written yet gives no value is told as too long, in the same words as one
    // that reads but exceeds the limit. It must come before the next test, which would call it no
    // length at all.
    if (low && high && !step && IsCentimetresText((*parts)[2])) {
        return {std::nullopt, longestStep};
    }
    if (!low || !high || !step) {
        return {std::nullopt, ProblemClause(Issue::SweepNotLengths)};
    }
    const ArmSweepFaults faults = FaultsOf(low, high, step);
    // Tested before the limit on length: a minimum that is both too long and above the maximum is
    // told as above the maximum.
    if (faults.lastBeforeFirst) {
        return {std::nullopt, ProblemClause(Issue::SweepMinAboveMax)};
    }
    if (faults.firstTooLong || faults.lastTooLong) {
        return {std::nullopt,
                ProblemClause({Issue::SweepArmTooLong, Quantity::None, {kLongestSweptArm}})};
    }
    if (faults.zeroStep) {
        return {std::nullopt, ProblemClause(Issue::SweepStepNotAboveZero)};
    }
    if (faults.stepTooLong) {
        return {std::nullopt, longestStep};
    }
    if (faults.tooManyArms) {
        return {std::nullopt,
                ProblemClause({Issue::SweepTooManyArms, Quantity::None, {}, {kMostArms}})};
    }
    return {ArmSweep{*low, *high, *step}, {}};
}

}  // namespace levy::present
