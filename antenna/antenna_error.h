// SPDX-License-Identifier: GPL-3.0-or-later
// The three ways the antenna's calculation ends without a result; the input's and the
// engine's faults carry their problem, what() its clause.
#pragma once

#include <stdexcept>
#include <string>

#include "problems/problem.h"

namespace levy {

// The doublet or a frequency cannot be handed to nec2c: the input's fault.
class AntennaError : public std::runtime_error {
public:
    explicit AntennaError(Problem problem);
    const Problem& problem() const noexcept { return problem_; }

private:
    Problem problem_;
};

// nec2c is missing, failed, overran its time or said something that is not a result.
class NecFailure : public std::runtime_error {
public:
    explicit NecFailure(Problem problem);
    const Problem& problem() const noexcept { return problem_; }

private:
    Problem problem_;
};

// A run of nec2c for subject ("7100 kHz") that ended with code, with the last words it said
// as it wrote them, if any, but for its control characters (ShownText).
Problem EngineFailure(const std::string& subject, int code, std::string lastWords);

// The caller asked to stop; nothing is left running.
class NecCancelled : public std::runtime_error {
public:
    NecCancelled();
};

}  // namespace levy
