// SPDX-License-Identifier: GPL-3.0-or-later
// One rule for every text field of both windows: an edit that would make the text longer
// than the field takes is refused whole, and told, rather than cut as a maximum length would
// cut it, so that a field never holds a text other than the one typed or pasted.
#pragma once

class QLineEdit;

namespace levy::window {

// A number: a few more characters than any that reads.
inline constexpr int kLongestNumberText = 20;
// A list of frequencies: some three hundred of them.
inline constexpr int kLongestListText = 2000;

void RefuseTextsLongerThan(QLineEdit& field, int longest);

}  // namespace levy::window
