// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one input box: the same four steps for the window and the command line.
#pragma once

#include <string>
#include <utility>

#include "calc/calculation_state.h"

namespace levy {

class TextBox {
public:
    virtual ~TextBox() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

// A box that is only a text, for front ends without widgets.
class PlainTextBox : public TextBox {
public:
    explicit PlainTextBox(std::string text = {}) : text_(std::move(text)) {}
    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override { text_ = text; }

private:
    std::string text_;
};

// Commas become points, the box shows the result, and the box's text is parsed.
// Throws CalculationError when the number is too large for a double.
double ReadInputBox(CalculationState& state, TextBox& box);

}  // namespace levy
