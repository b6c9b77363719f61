// SPDX-License-Identifier: GPL-3.0-or-later
// The measured reflection at any frequency within the measured span, never beyond it.
#pragma once

#include <complex>
#include <optional>
#include <string>

#include "measured/touchstone.h"

namespace levy {

// S11 at hz, interpolated in its real and imaginary parts between the two measured points
// around it (docs/dev/measured.md says why); none outside the span. The span's ends admit
// the rounding of a frequency written in another unit (3.65 MHz against 3650 kHz).
std::optional<std::complex<double>> ReflectionAt(const Measurement& measurement, double hz);

// "3500 à 3800 kHz": the span as a message names it.
std::string SpanText(const Measurement& measurement);

}  // namespace levy
