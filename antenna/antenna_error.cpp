// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/antenna_error.h"

#include <utility>

namespace levy {

// Out of line: a throw site holds only its values.
AntennaError::AntennaError(Problem problem)
    : std::runtime_error(ProblemClause(problem)), problem_(std::move(problem)) {}

NecFailure::NecFailure(Problem problem)
    : std::runtime_error(ProblemClause(problem)), problem_(std::move(problem)) {}

Problem EngineFailure(const std::string& subject, int code, std::string lastWords) {
    const double shownCode = code;
    if (lastWords.empty()) {
        return {Issue::EngineFailed, Quantity::None, {shownCode}, {}, {subject}};
    }
    return {Issue::EngineFailedSaying,
            Quantity::None,
            {shownCode},
            {},
            {subject, ShownText(lastWords)}};
}

NecCancelled::NecCancelled() : std::runtime_error("calcul de l'antenne interrompu") {}

}  // namespace levy
