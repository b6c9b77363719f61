// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer's readout on a chart of the Courbes window: a layer of its own, so that
// moving the pointer redraws the readout alone and never what lies beneath it.
#pragma once

class QCPItemText;
class QCPLayer;
class QCustomPlot;

namespace levy::window {

// Buffered, above the legend.
QCPLayer* AddReadoutLayer(QCustomPlot& plot);

// Hidden until the pointer comes over the chart.
QCPItemText* AddReadoutText(QCustomPlot& plot, QCPLayer& layer);

}  // namespace levy::window
