// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/antenna_error.h"

namespace levy {

NecCancelled::NecCancelled() : std::runtime_error("calcul de l'antenne interrompu") {}

}  // namespace levy
