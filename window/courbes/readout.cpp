// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/readout.h"

#include <qcustomplot.h>

namespace levy::window {

QCPLayer* AddReadoutLayer(QCustomPlot& plot) {
    plot.addLayer(QStringLiteral("readout"), plot.layer(QStringLiteral("legend")),
                  QCustomPlot::limAbove);
    QCPLayer* layer = plot.layer(QStringLiteral("readout"));
    layer->setMode(QCPLayer::lmBuffered);
    return layer;
}

QCPItemText* AddReadoutText(QCustomPlot& plot, QCPLayer& layer) {
    auto* readout = new QCPItemText(&plot);
    readout->setTextAlignment(Qt::AlignLeft);
    readout->setPadding(QMargins(6, 4, 6, 4));
    readout->setPen(QPen(QColor(120, 120, 120)));
    readout->setBrush(QBrush(QColor(255, 255, 255, 230)));
    readout->setVisible(false);
    readout->setLayer(&layer);
    return readout;
}

}  // namespace levy::window
