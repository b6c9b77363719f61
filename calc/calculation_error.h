// SPDX-License-Identifier: GPL-3.0-or-later
// The faults a calculation can meet; each carries the French text shown to the user.
#pragma once

#include <stdexcept>

#include "problems/problem.h"

namespace levy {

enum class Fault {
    WireVelocityFactorZero,
    LineVelocityFactorZero,
    Overflow,
    MaxLineLengthTooLarge,
    NotFinite,  // the full model's: a value it would show came out infinite or undefined
};

// Longer lines make the scan too slow to be useful (and, far enough out,
// the 0.1 m step no longer moves the running length at all).
inline constexpr double kMaxAdmittedLineLength = 10000.0;

const char* FaultMessage(Fault fault);

class CalculationError : public std::runtime_error {
public:
    explicit CalculationError(Fault fault)
        : std::runtime_error(FaultMessage(fault)), fault_(fault) {}
    Fault fault() const noexcept { return fault_; }

private:
    Fault fault_;
};

// A choice that an analysis cannot be made of (a frequency outside every band of the plan,
// an uncertainty not below its factor), with the user's values; what() is its clause.
class ChoiceError : public std::runtime_error {
public:
    explicit ChoiceError(Problem problem);
    const Problem& problem() const noexcept { return problem_; }

private:
    Problem problem_;
};

}  // namespace levy
