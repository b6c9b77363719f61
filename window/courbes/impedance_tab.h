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
class FlowLayout;
class ImpedanceCalculation;
class PointTableModel;
class RangeTableModel;

class CourbesImpedanceTab : public QWidget {
    Q_OBJECT

public:
    CourbesImpedanceTab(ErrorReporter& errorReporter, QWidget* parent = nullptr);
    ~CourbesImpedanceTab() override;

    // The main window's inputs and the Courbes options as the window last read them; the tab
    // calculates while it is shown, and catches up when it is shown again.
    void Follow(const MainInputs& inputs, const CourbesOptions& options);
    // Until the latest inputs are shown; never while the tab is hidden.
    bool IsCalculating() const;
    // The options last read from the fields: a text that does not read keeps the one before.
    const ImpedanceOptions& Options() const { return options_; }
    // As a click on the chart at that length does.
    void CheckLength(double length);
    // Its window closed: nec2c's runs end at once, and the tab catches up when shown.
    void StopCalculating();

    // How many times the antenna went to nec2c's solver since the tab was made.
    unsigned AntennaStages() const;

    // By the file's suffix: .pdf, .svg, .jpg, otherwise PNG. A failure is told to the user.
    bool SaveImage(const QString& path);
    bool ExportCsv(const QString& path);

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
    QWidget* CreateFields();
    void AddSourceChoice(FlowLayout& row);
    void AddMeasurementControls(FlowLayout& row);
    void ShowSource();
    void SourceChanged();
    void LoadMeasurementFile();
    void ChooseMeasurementFile();
    void ReadMeasuredFields();
    void ShowMeasurementState();
    std::shared_ptr<const MeasuredSource> MeasuredSourceNow() const;
    QLineEdit* NumberField(ImpedanceField field, const char* accessibleName);
    void AddField(FlowLayout& row, ImpedanceField field, const char* caption,
                  const char* accessibleName);
    void AddNetworkParts(FlowLayout& row);
    QLineEdit* NetworkNumberField(NetworkField field, const char* accessibleName);
    void ShowTunerFields();
    void TunerKindChosen();
    std::size_t FrequencyNearPointer(std::size_t sample, double y) const;
    QComboBox* AddChoice(FlowLayout& row, const char* caption, const char* accessibleName,
                         const char* name);
    QWidget* CreateHints();
    QWidget* CreatePlot();
    void CreateSmithChart();
    void CreateReadout();
    QWidget* CreateTables();
    QWidget* CreateButtons();
    void LoadOptions();

    void ReadFields();
    void ShowPresetPlaceholders();
    void OptionChanged(bool antenna, bool typing);
    void Recalculate();
    void ShowResult(const ImpedanceResult& result);
    void ShowError(const QString& message);
    void DrawResult();
    void DrawSeries();
    void DrawTunerRange();
    void DrawSmithRegion();
    void KeepLengthAxisWithinLine(double lower, double upper);
    void ShowWholeLine();
    enum class PointKind { Pointer, Checked, Recommended };
    void ShowPointAt(std::optional<std::size_t> sample, PointKind kind);
    void ShowRestingPoint();
    void ShowReadout(QMouseEvent* event);
    void HidePointer();
    void FitSmithSquare();
    void FitLayout();
    void FitLegend();
    bool LegendFits(bool byName, int room);
    QString MagnitudeAxisTitle() const;
    void FitMagnitudeTitle();
    std::size_t SmithPixels() const;
    std::size_t SeriesBuckets() const;
    void AskWhereToSaveImage();
    void AskWhereToExportCsv();

    ErrorReporter& errorReporter_;
    bool built_ = false;
    bool behind_ = false;
    std::optional<MainInputs> inputs_;
    CourbesOptions courbesOptions_;
    ImpedanceOptions options_;
    ImpedanceResult result_;
    std::optional<double> checkedLength_;
    QPoint pressedAt_;

    ImpedanceCalculation* calculation_ = nullptr;
    QTimer* typingPause_ = nullptr;
    QTimer* redraw_ = nullptr;

    std::array<QLineEdit*, kImpedanceFieldCount> fields_{};
    std::array<QLabel*, kImpedanceFieldCount> hints_{};
    QComboBox* tunerKind_ = nullptr;
    std::array<QLineEdit*, kNetworkFieldCount> networkFields_{};
    std::array<QLabel*, kNetworkFieldCount> networkHints_{};
    std::vector<QWidget*> boxWidgets_;      // the R/X box's fields, shown for the box alone
    std::vector<QWidget*> networkWidgets_;  // the network's parts
    // The frequency whose region the Smith chart shades with a network, and the regions
    // already made for this result.
    std::size_t regionFrequency_ = 0;
    std::vector<std::vector<double>> regionCells_;
    QComboBox* ground_ = nullptr;
    QComboBox* line_ = nullptr;
    QComboBox* balun_ = nullptr;
    QComboBox* quantity_ = nullptr;
    QLabel* recommendation_ = nullptr;
    QLabel* progress_ = nullptr;
    QLabel* note_ = nullptr;
    QStackedWidget* plotOrMessage_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* waiting_ = nullptr;
    QLabel* check_ = nullptr;
    QTableView* ranges_ = nullptr;
    RangeTableModel* rangeRows_ = nullptr;
    QLabel* pointCaption_ = nullptr;
    QTableView* points_ = nullptr;
    PointTableModel* pointRows_ = nullptr;
    QPushButton* saveImage_ = nullptr;
    QPushButton* exportCsv_ = nullptr;

    QComboBox* source_ = nullptr;
    std::vector<QWidget*> measurementControls_;
    std::vector<QWidget*> antennaControls_;
    QLineEdit* measurementPath_ = nullptr;
    QLineEdit* measuredThrough_ = nullptr;
    QLineEdit* reflectionUncertainty_ = nullptr;
    QLineEdit* lineImpedanceUncertainty_ = nullptr;
    QPushButton* rereadMeasurement_ = nullptr;
    QLabel* measurementHint_ = nullptr;
    QLabel* measurementState_ = nullptr;
    LoadedMeasurement loaded_;
    QString loadedPath_;
    MeasuredSource measuredChoice_;  // its measurement left empty: loaded_ holds it

    QCPAxisRect* lineRect_ = nullptr;
    QCPAxisRect* smithRect_ = nullptr;
    QCPLayoutGrid* smithColumn_ = nullptr;
    std::vector<QCPGraph*> graphs_;
    QCPGraph* shade_ = nullptr;
    QCPGraph* summary_ = nullptr;          // the legend's line past a dozen curves, drawn nowhere
    std::vector<QCPGraph*> legendCurves_;  // a single frequency's, or a whole band's centre
    QCPGraph* uncertainShade_ = nullptr;
    QCPCurve* measuredDots_ = nullptr;
    QCPGraph* rangeLow_ = nullptr;
    QCPGraph* rangeHigh_ = nullptr;
    QCPItemStraightLine* recommendedLine_ = nullptr;
    QCPItemText* recommendedLabel_ = nullptr;
    QCPColorMap* smithRegion_ = nullptr;
    std::vector<QCPCurve*> smithTraces_;
    QCPLayer* readoutLayer_ = nullptr;
    QCPItemStraightLine* pointerLine_ = nullptr;
    QCPItemStraightLine* checkedLine_ = nullptr;
    std::vector<QCPCurve*> smithMarks_;
};

}  // namespace levy::window
