// SPDX-License-Identifier: GPL-3.0-or-later
// The 13 amateur bands the program offers, in the order the scan relies on.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string_view>

#include "calc/line_scan.h"

namespace levy {

// Frequencies in kHz, as the band list shows them.
inline constexpr std::array<std::string_view, kBandCount> kBandTexts = {
    "1840",  "3550",  "3650",  "3750",  "7100",  "10120", "14150",
    "18110", "21200", "24930", "28050", "28500", "29200",
};

std::optional<std::size_t> FindBand(std::string_view text);

// The band list without a window: the fixed texts and a selection.
class BandSelection : public BandSource {
public:
    BandSelection() = default;
    explicit BandSelection(std::bitset<kBandCount> selected) : selected_(selected) {}

    void Select(std::size_t index) { selected_.set(index); }
    void SelectAll() { selected_.set(); }

    bool IsSelected(std::size_t index) const override { return selected_.test(index); }
    std::string ItemText(std::size_t index) const override;

private:
    std::bitset<kBandCount> selected_;
};

}  // namespace levy
