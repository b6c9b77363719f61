// SPDX-License-Identifier: GPL-3.0-or-later
// Where each control of the main window stands, in twips as the layout was drawn.
#pragma once

#include <QRect>
#include <array>

namespace levy::window {

inline constexpr int kTwipsPerPixel = 15;  // 1440 twips an inch at 96 pixels an inch

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

inline constexpr QRect ToPixels(TwipRect r) {
    return QRect(r.left / kTwipsPerPixel, r.top / kTwipsPerPixel, r.width / kTwipsPerPixel,
                 r.height / kTwipsPerPixel);
}

inline constexpr TwipRect kClientArea{0, 0, 9000, 6870};

// Option1 and Option2 stand relative to Frame1; everything else to the client area.
inline constexpr TwipRect kText1{6480, 240, 1215, 375};
inline constexpr TwipRect kText2{6480, 960, 1215, 375};
inline constexpr TwipRect kCommand1{6720, 4200, 1935, 735};
inline constexpr TwipRect kCommand2{6720, 5640, 1935, 735};
inline constexpr TwipRect kText3{720, 1800, 2895, 4695};
inline constexpr TwipRect kText4{2280, 240, 855, 375};
inline constexpr TwipRect kText5{2280, 960, 855, 375};
inline constexpr TwipRect kList1{4440, 2520, 1335, 3840};
inline constexpr TwipRect kLabel2{360, 240, 1695, 255};
inline constexpr TwipRect kLabel3{240, 960, 1695, 255};
inline constexpr TwipRect kLabel4{4440, 240, 1815, 255};
inline constexpr TwipRect kLabel5{4680, 960, 1695, 255};
inline constexpr TwipRect kLabel6{4560, 2040, 1095, 375};
inline constexpr TwipRect kFrame1{6480, 1680, 495, 1215};
inline constexpr TwipRect kOption1{120, 840, 255, 255};
inline constexpr TwipRect kOption2{120, 240, 255, 255};
inline constexpr TwipRect kLabel7{7080, 1920, 1335, 255};
inline constexpr TwipRect kLabel8{7080, 2520, 1575, 255};

}  // namespace levy::window
