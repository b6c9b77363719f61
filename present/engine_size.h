// SPDX-License-Identifier: GPL-3.0-or-later
// How much NEC-2 one full-model request may ask for, as the command line and the page bound it.
#pragma once

#include <cstddef>

#include "fullmodel/full_model.h"

namespace levy::present {

// 1000 frequencies at 1001 segments took 122 s and 204 MB; this bound keeps a request to
// a tenth of that at most, and lets 190 frequencies through for a 2 × 20 m doublet up to
// 21 MHz (175 and 351 segments each), 104 up to 29.7 MHz.
inline constexpr std::size_t kMostEngineSegments = 100'000;

// Throws ChoiceError when the request's frequencies, each at its convergence counts, sum to
// more than the bound; AntennaError as SegmentCount does.
void CheckEngineSize(const FullModelRequest& request);

}  // namespace levy::present
