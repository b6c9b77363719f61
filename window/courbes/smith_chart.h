// SPDX-License-Identifier: GPL-3.0-or-later
// The Smith chart beside the line's chart, in the same plot so that one image holds both:
// its grid of constant resistance and reactance, the tuner's region beneath, each
// frequency's trace as the line lengthens, the points at one length, and a measurement's own
// points.
#pragma once

#include <qcustomplot.h>

#include <string>
#include <vector>

#include "fullmodel/full_model.h"

#include "present/smith_model.h"

namespace levy::window {

class SmithChart : public QCPLayoutGrid {
public:
    // Placed in the plot's layout, in that cell.
    SmithChart(QCustomPlot& plot, int row, int column);

    // Round whatever the room it is given.
    void FitSquare();
    // The box's region, made here: a few milliseconds.
    void ShowBoxRegion(const TunerLimits& limits);
    // A network's at one frequency, as TunerRegions makes it.
    void ShowNetworkRegion(const QString& frequencyTitle, const std::vector<double>& cells,
                           std::size_t cellsAcross);
    void ClearFrequencies();
    void AddFrequency(const QColor& colour, bool emphasised, const QString& title,
                      const present::Polyline& trace, QCPLayer* marksLayer);
    void ShowMeasuredPoints(bool shown, const present::Polyline& points);
    // Each frequency's point, in the order added.
    void ShowMarks(const std::vector<present::PlanePoint>& points);
    void HideMarks();

private:
    // Row by row, cellsAcross a side, each from 0 (not accorded) to 1.
    void ShowRegion(const QString& name, const std::vector<double>& cells, std::size_t cellsAcross);

    QCPAxisRect* rect_ = nullptr;
    QCPColorMap* region_ = nullptr;
    QCPCurve* measuredDots_ = nullptr;
    std::vector<QCPCurve*> traces_;
    std::vector<QCPCurve*> marks_;
};

}  // namespace levy::window
