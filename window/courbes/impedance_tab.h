// SPDX-License-Identifier: GPL-3.0-or-later
// The "Impédance au coupleur" tab: the full model, from the doublet's own impedance through
// the line and the balun to the tuner. Its fields (antenna, line, balun, tuner), the |Z| or
// the SWR of every evaluated frequency along the line with the tuner's range, the lengths
// that suit shaded and the recommendation, the Smith chart of each frequency as the line
// lengthens, a readout of every frequency at the length under the pointer, the check of a
// clicked length, the table of ranges, and saving.
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "present/impedance_model.h"
#include "present/measured_source.h"
#include "window/courbes/impedance_points.h"
#include "window/courbes/result_tab.h"
#include "window/courbes/saved_options.h"

class QCPAxisRect;
class QCPColorMap;
class QCPCurve;
class QCPGraph;
class QCPItemStraightLine;
class QCPItemText;
class QCPLayer;
class QCPLayoutGrid;
class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;

namespace levy::window {

class ErrorReporter;
class ImpedanceFields;
class SmithChart;
class ImpedanceCalculation;
class RangeTableModel;
class TunerRegions;

class CourbesImpedanceTab : public CourbesResultTab {
    Q_OBJECT

public:
    CourbesImpedanceTab(ErrorReporter& errorReporter, QWidget* parent = nullptr);
    ~CourbesImpedanceTab() override;

    // The main window's inputs and the Courbes options as the window last read them; the tab
    // calculates while it is shown, and catches up when it is shown again.
    void Follow(const present::MainInputs& inputs, const present::CourbesOptions& options);
    // Until the latest inputs are shown; never while the tab is hidden.
    bool IsCalculating() const;
    // The options last read from the fields: a text that does not read keeps the one before.
    const present::ImpedanceOptions& Options() const;
    // Its window closed: nec2c's runs end at once, and the tab catches up when shown.
    void StopCalculating();

    // How many times the antenna went to nec2c's solver since the tab was made.
    unsigned AntennaStages() const;

    bool ExportCsv(const QString& path) override;

    // The fields' texts and the choices, for the window to save with its own options.
    SavedValues SavedFields() const;

    // The antenna from a measurement file rather than from NEC-2; the file is read now, and
    // again only through ReadMeasurementFile (the "Relire" button), never behind the user's back.
    void UseMeasurementFile(const QString& path);
    void ReadMeasurementFile();
    bool UsesMeasurement() const;

signals:
    void resultShown();
    void optionsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    QWidget* CreatePlot();
    void CreateReadout();
    QWidget* CreateTables();
    QWidget* CreateButtons();

    void Recalculate();
    void ShowResult(const present::ImpedanceResult& result);
    void ShowWholeResult(const present::ImpedanceResult& result);
    void RegionMade(std::size_t frequency);
    void DrawResult();
    void DrawTunerRegion();
    void DrawSeries() override;
    void DrawTunerRange();
    void ShowPointAt(std::optional<std::size_t> sample, PointKind kind);
    void ShowRestingPoint();
    void ShowReadout(QMouseEvent* event);
    void HidePointer();
    void FitLayout();
    void FitLegend();
    bool LegendFits(bool byName, int room);
    QString MagnitudeAxisTitle() const;
    void FitMagnitudeTitle();
    std::size_t SmithPixels() const;
    std::size_t SeriesBuckets() const;
    std::optional<std::size_t> SampleNear(double length) const override;
    double LengthAt(std::size_t sample) const override;
    QString CheckText(std::size_t sample) const override;
    std::optional<std::size_t> RangeCentre(std::size_t row) const override;
    double MaxLength() const override;
    void PlaceVertical(QCPItemStraightLine& line, double length) const override;
    void LengthChecked(std::size_t sample) override;
    void RestReadout() override;
    void ClearReadout() override;

    bool built_ = false;
    bool behind_ = false;
    std::optional<present::MainInputs> inputs_;
    present::CourbesOptions courbesOptions_;
    present::ImpedanceResult result_;

    ImpedanceFields* fields_ = nullptr;
    ImpedanceCalculation* calculation_ = nullptr;
    // A network's result waits here for its region; the one shown stays until then.
    TunerRegions* regions_ = nullptr;
    std::optional<present::ImpedanceResult> waitingForRegion_;
    // The frequency whose region the pointer last asked for, and the one shaded.
    std::size_t regionWanted_ = 0;
    std::size_t regionShown_ = 0;
    QTimer* typingPause_ = nullptr;
    QTimer* redraw_ = nullptr;

    QComboBox* quantity_ = nullptr;
    QLabel* progress_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* waiting_ = nullptr;
    std::unique_ptr<ImpedancePoints> points_;

    QCPAxisRect* lineRect_ = nullptr;
    SmithChart* smith_ = nullptr;
    std::vector<QCPGraph*> graphs_;
    QCPGraph* shade_ = nullptr;
    QCPGraph* summary_ = nullptr;          // the legend's line past a dozen curves, drawn nowhere
    std::vector<QCPGraph*> legendCurves_;  // a single frequency's, or a whole band's centre
    QCPGraph* uncertainShade_ = nullptr;
    QCPGraph* rangeLow_ = nullptr;
    QCPGraph* rangeHigh_ = nullptr;
    QCPItemStraightLine* pointerLine_ = nullptr;
};

}  // namespace levy::window
