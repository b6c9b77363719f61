// SPDX-License-Identifier: GPL-3.0-or-later
// The page's "Impédance au coupleur": the desktop tab's model (present/impedance_model),
// with NEC-2 run by the page itself. The core makes the decks, the page runs each in the
// WebAssembly engine, and the core reads their outputs and analyses at the tuner.
#pragma once

#include <emscripten/val.h>

#include "present/impedance_model.h"
#include "present/model.h"

namespace levy::web {

// The options of the Courbes part and the main window's inputs, as bindings.cpp reads them.
present::MainInputs MainInputsFromPage(const emscripten::val& inputs);
present::CourbesOptions CourbesOptionsFromPage(const emscripten::val& options);

// The impedance tab's options as its fields and choices read now, in this worker's own copy
// (a field that does not read keeps its value), as completDemande reads them.
const present::ImpedanceOptions& ImpedanceOptionsFromPage(const emscripten::val& texts,
                                                          const emscripten::val& chosen);

}  // namespace levy::web
