// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/calculation_error.h"

#include <utility>

namespace levy {

// Out of line: a throw site holds only its values.
ChoiceError::ChoiceError(Problem problem)
    : std::runtime_error(ProblemClause(problem)), problem_(std::move(problem)) {}

const char* FaultMessage(Fault fault) {
    switch (fault) {
        case Fault::WireVelocityFactorZero:
            return "Division par zéro : le coefficient de vélocité du fil d'antenne vaut 0.";
        case Fault::LineVelocityFactorZero:
            return "Division par zéro : le coefficient de vélocité de la ligne vaut 0.";
        case Fault::Overflow:
            break;
        case Fault::MaxLineLengthTooLarge:
            return "Longueur ligne max trop grande : 10000 m au plus.";
        case Fault::NotFinite:
            return "Calcul impossible : le modèle complet donne une valeur infinie ou indéfinie "
                   "pour ces données.";
    }
    return "Dépassement de capacité : une valeur saisie est trop grande.";
}

}  // namespace levy
