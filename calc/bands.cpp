// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/bands.h"

#include <algorithm>
#include <string>

namespace levy {

std::optional<std::size_t> FindBand(std::string_view text) {
    const auto found = std::find(kBandTexts.begin(), kBandTexts.end(), text);
    if (found == kBandTexts.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - kBandTexts.begin());
}

std::string BandSelection::ItemText(std::size_t index) const {
    return std::string(kBandTexts.at(index));
}

}  // namespace levy
