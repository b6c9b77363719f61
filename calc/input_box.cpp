// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/input_box.h"

#include "calc/decimal_text.h"

namespace levy {

double ReadInputBox(CalculationState& state, TextBox& box) {
    state.workText = box.Text();
    ReplaceCommas(state);
    box.SetText(state.workText);
    return ParseNumber(box.Text());
}

}  // namespace levy
