// SPDX-License-Identifier: GPL-3.0-or-later
// The impedance tab's fields: the antenna (or the measurement that stands for it), the line,
// the balun and the tuner, each read as it is typed, with the hints of a text that does not
// read and the options kept in the settings file.
#pragma once

#include <QThreadPool>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "present/impedance_model.h"
#include "present/measured_source.h"
#include "window/courbes/saved_options.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace levy::window {

class FlowLayout;

class ImpedanceFields : public QWidget {
    Q_OBJECT

public:
    // Filled from the settings file.
    explicit ImpedanceFields(QWidget* parent = nullptr);

    // The options last read: a text that does not read keeps the one before.
    const present::ImpedanceOptions& Options() const { return options_; }
    SavedValues SavedFields() const;

    bool UsesMeasurement() const;
    const present::LoadedMeasurement& Loaded() const { return loaded_; }
    // The measurement read, with the fields' line and uncertainties.
    std::shared_ptr<const MeasuredSource> MeasuredSourceNow() const;
    void UseMeasurementFile(const QString& path);
    // Off the window's thread: Loaded() keeps the file before until this one is read.
    void ReadMeasurementFile();
    // Until the last file asked for is read.
    bool IsReading() const { return reading_; }

signals:
    // An option changed; the antenna's typing waits for a pause before NEC-2 follows it.
    void changed(bool waitForTyping);
    // The file kept from the last session is read: no option changed, the tab shows it.
    void measurementRead();

private:
    QWidget* CreateFields();
    void AddSourceChoice(FlowLayout& row);
    void AddMeasurementControls(FlowLayout& row);
    void ShowSource();
    void SourceChanged();
    void StartReading(bool chosenNow);
    void Read(unsigned generation, bool chosenNow, present::LoadedMeasurement loaded);
    void ChooseMeasurementFile();
    void ReadMeasuredFields();
    void ShowMeasurementState();
    QLineEdit* NumberField(present::ImpedanceField field, const char* accessibleName);
    void AddField(FlowLayout& row, present::ImpedanceField field, const char* caption,
                  const char* accessibleName);
    void AddNetworkParts(FlowLayout& row);
    QLineEdit* NetworkNumberField(present::NetworkField field, const char* accessibleName);
    void ShowTunerFields();
    void RatingsPresetChosen();
    void ShowRatingsPreset();
    void TunerKindChosen();
    QComboBox* AddChoice(FlowLayout& row, const char* caption, const char* accessibleName,
                         const char* name);
    QWidget* CreateHints();
    void LoadOptions();
    void ReadFields();
    void ShowPresetPlaceholders();
    void OptionChanged(bool antenna, bool typing);

    present::ImpedanceOptions options_;
    std::array<QLineEdit*, present::kImpedanceFieldCount> fields_{};
    std::array<QLabel*, present::kImpedanceFieldCount> hints_{};
    QComboBox* tunerKind_ = nullptr;
    std::array<QLineEdit*, present::kNetworkFieldCount> networkFields_{};
    std::array<QLabel*, present::kNetworkFieldCount> networkHints_{};
    std::vector<QWidget*> boxWidgets_;      // the R/X box's fields, shown for the box alone
    std::vector<QWidget*> networkWidgets_;  // the network's parts
    QComboBox* ground_ = nullptr;
    QComboBox* line_ = nullptr;
    QComboBox* balun_ = nullptr;
    QComboBox* ratingsPreset_ = nullptr;  // shows the preset the ratings' fields hold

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
    present::LoadedMeasurement loaded_;
    QString loadedPath_;
    // One file read at a time; the pool waits for it on closing, and drops what it read.
    QThreadPool readingPool_;
    unsigned readingGeneration_ = 0;
    bool reading_ = false;
    MeasuredSource measuredChoice_;  // its measurement left empty: loaded_ holds it
};

}  // namespace levy::window
