// SPDX-License-Identifier: GPL-3.0-or-later
// The colour of each column's curves, the same in every tab of the Courbes window.
#pragma once

#include <QRgb>
#include <array>

namespace levy::window {

// Told apart by hue and lightness, on white, for as many bands as the list has.
inline constexpr std::array<QRgb, 13> kColumnColours = {
    0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd, 0x8c564b, 0xe377c2,
    0x17becf, 0xbcbd22, 0x7f7f7f, 0x000080, 0x800000, 0x008080,
};

}  // namespace levy::window
