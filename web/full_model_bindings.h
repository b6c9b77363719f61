// SPDX-License-Identifier: GPL-3.0-or-later
// The page's "Impédance au coupleur": the desktop tab's model (window/courbes/impedance_model),
// with NEC-2 run by the page itself. The core makes the decks, the page runs each in the
// WebAssembly engine, and the core reads their outputs and analyses at the tuner.
#pragma once

#include <emscripten/val.h>

#include "present/model.h"

namespace levy::web {

// The options of the Courbes part and the main window's inputs, as bindings.cpp reads them.
window::MainInputs MainInputsFromPage(const emscripten::val& inputs);
window::CourbesOptions CourbesOptionsFromPage(const emscripten::val& options);

}  // namespace levy::web
