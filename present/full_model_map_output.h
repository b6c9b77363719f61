// SPDX-License-Identifier: GPL-3.0-or-later
// levyline-cli --modele complet --carte-bras: the map of arms by the full model, in the
// proxy map's CSV.
#pragma once

#include <string>

#include "fullmodel/full_model.h"
#include "present/full_model_output.h"
#include "present/request.h"

namespace levy::cli {

// Throws as FullModelOutput does, and ChoiceError for --format json or a map too large.
std::string FullModelMapOutput(const CliRequest& request, const FullModelRequest& full,
                               const EngineAccess& engine);

}  // namespace levy::cli
