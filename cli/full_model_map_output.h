// SPDX-License-Identifier: GPL-3.0-or-later
// levyline-cli --modele complet --carte-bras: the map of arms by the full model, in the
// proxy map's CSV, with the arms done told on standard error when it is a terminal.
#pragma once

#include <string>

#include "cli/cli_request.h"
#include "fullmodel/full_model.h"

namespace levy::cli {

// Throws as FullModelOutput does, and ChoiceError for --format json or a map too large.
std::string FullModelMapOutput(const CliRequest& request, const FullModelRequest& full);

}  // namespace levy::cli
