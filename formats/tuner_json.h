// SPDX-License-Identifier: GPL-3.0-or-later
// What a tuner network adds to the full model's JSON: the network and its parts as read,
// and the check of a line at one length, frequency by frequency.
#pragma once

#include <nlohmann/json.hpp>

#include "fullmodel/full_model.h"

namespace levy {

// The box as it is written today, or the network with its parts' ranges and Qs.
nlohmann::ordered_json TunerJson(const FullModelRequest& request);

// What a network adds to the request's inputs: the power sent, and the parts' ratings when
// any is given.
void AddPowerInputs(nlohmann::ordered_json& inputs, const FullModelRequest& request);

// A real balun's inductance and Q (null when without loss); nothing for the ideal one.
void AddBalunInputs(nlohmann::ordered_json& inputs, const FullModelRequest& request);

// For each frequency at `length`: the impedance at the tuner, the SWR, the line's, the
// tuner's and the total loss, whether it matches, and the network's setting or null.
nlohmann::ordered_json VerificationJson(const FullModelAnalysis& analysis, double length);

}  // namespace levy
