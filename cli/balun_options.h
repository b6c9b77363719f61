// SPDX-License-Identifier: GPL-3.0-or-later
// The options of a real balun, its magnetising inductance and Q or a typical one, and how
// they reach the request once every argument is read.
#pragma once

#include <string>

namespace levy::cli {

struct Reading;

void SetBalunSelf(Reading& reading, const std::string& text);
void SetBalunQ(Reading& reading, const std::string& text);
void SetBalunPreset(Reading& reading, const std::string& text);

// The ideal balun's: no model, no inductance (and so no Q).
std::string NoBalunModel();
std::string NoBalunSelf();

// A preset gives the ratio and the core, --balun-self and --balun-q override its figures; a
// Q without an inductance, and a preset whose ratio --balun contradicts, are refused. Throws
// UsageError.
void ApplyBalun(Reading& reading);

}  // namespace levy::cli
