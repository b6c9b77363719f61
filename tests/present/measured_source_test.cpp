// SPDX-License-Identifier: GPL-3.0-or-later
// The impedance tab's measurement file without a display: its reading, its fields, what
// the tab says of it and its points on the Smith chart.
#include "present/measured_source.h"

#include <gtest/gtest.h>

#include "present/impedance_model.h"

namespace levy::present {
namespace {

TEST(MeasuredSource, ItsFieldsKeepTheirValueWhenTheyDoNotRead) {
    struct Case {
        MeasuredTexts texts;
        double through;
        double reflection;
        double impedance;
        MeasuredHints hints;
    };
    const Case kCases[] = {
        {{"20", "0,02", "25"}, 20.0, 0.02, 25.0, {}},
        {{"", " ", ""}, 0.0, 0.0, 0.0, {}},
        {{"-1", "1,5", "vingt"},
         5.0,
         0.01,
         0.0,
         {"Mesure au bout de : un nombre de m, de 0 à 10000", "|ΔS11| : un nombre de 0 à 1",
          "± Z0 : un nombre d'ohms, de 0 à 2000"}},
        {{"10000,1", "0,5", "2000"},
         5.0,
         0.5,
         2000.0,
         {"Mesure au bout de : un nombre de m, de 0 à 10000"}},
    };
    for (const Case& c : kCases) {
        MeasuredSource source;
        source.measuredThrough = 5.0;
        EXPECT_EQ(ReadMeasuredTexts(c.texts, source), c.hints) << c.texts.through;
        EXPECT_EQ(source.measuredThrough, c.through);
        EXPECT_EQ(source.reflectionUncertainty, c.reflection);
        EXPECT_EQ(source.lineImpedanceUncertainty, c.impedance);
    }
}

TEST(MeasuredSource, SaysWhatItHoldsAndWhyAFileDoesNotRead) {
    EXPECT_EQ(LoadMeasurement("").error,
              "Choisissez le fichier de mesure de l'analyseur (.s1p ou .s2p).");
    EXPECT_EQ(LoadMeasurement("/nonexistent/a.s1p").error,
              "Le fichier de mesure « /nonexistent/a.s1p » : il n'existe pas.");
    Measurement m;
    m.referenceOhms = 75.0;
    m.points = {{3.5e6, {0.2, 0.0}}, {3.8e6, {1.0, 0.0}}};
    EXPECT_EQ(MeasurementSummary(m), "2 points de 3500 à 3800 kHz, R 75 Ω");
    m.points.resize(1);
    EXPECT_EQ(MeasurementSummary(m), "1 point à 3500 kHz, R 75 Ω");
}

// Relative to 50 Ω whatever the file's reference; an open end at the chart's right.
TEST(MeasuredSource, ItsPointsOnTheSmithChartAreRelativeTo50Ohms) {
    Measurement m;
    m.referenceOhms = 75.0;
    m.points = {{1e6, {0.0, 0.0}}, {2e6, {1.0, 0.0}}, {3e6, {0.2, 0.0}}};
    const std::vector<PlanePoint> points = MeasuredSmithPoints(m, 10);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[0].x, 0.2, 1e-12);  // 75 Ω against 50 Ω
    EXPECT_EQ(points[1].x, 1.0);
    m.points.clear();
    for (int i = 0; i < 10000; ++i) {
        m.points.push_back({1e6 + i, {0.1, 0.1}});
    }
    EXPECT_EQ(MeasuredSmithPoints(m, 2000).size(), 2000u);
    EXPECT_EQ(MeasuredSmithPoints(m, 3000).size(), 2500u);
}

}  // namespace
}  // namespace levy::present
