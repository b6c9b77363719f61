// SPDX-License-Identifier: GPL-3.0-or-later
// The network's regions made off the window's thread: each the same as made at once, given
// only for the result followed, the pointer's latest wish taking the place of those that
// waited before it.
#include <QSignalSpy>
#include <QtTest>

#include "present/impedance_model.h"
#include "window/courbes/tuner_regions.h"

using levy::window::TunerRegions;

namespace {

std::shared_ptr<const levy::FullModelAnalysis> AnalysisOf(levy::TunerKind kind,
                                                          std::initializer_list<double> khz) {
    auto analysis = std::make_shared<levy::FullModelAnalysis>();
    analysis->network.kind = kind;
    for (const double f : khz) {
        analysis->frequencies.push_back({std::to_string(int(f)), f, analysis->frequencies.size()});
    }
    return analysis;
}

std::vector<double> MadeAtOnce(const levy::FullModelAnalysis& analysis, std::size_t frequency) {
    return levy::present::NetworkRegionCells(
        analysis.network, analysis.frequencies[frequency].khz / 1000.0, analysis.limits,
        levy::present::NetworkRegionSize(analysis.network));
}

QList<std::size_t> MadeUntilDone(TunerRegions& regions, QSignalSpy& made) {
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!regions.IsMaking(), 20000); }();
    QCoreApplication::processEvents();
    QList<std::size_t> frequencies;
    for (const QList<QVariant>& signal : made) {
        frequencies << signal.at(0).value<std::size_t>();
    }
    return frequencies;
}

}  // namespace

class TunerRegionsTest : public QObject {
    Q_OBJECT

private slots:
    void aRegionOfAnOvertakenResultIsNeverGiven();
    void theLatestWishTakesThePlaceOfThoseThatWaited();
    void theBoxHasNone();
};

void TunerRegionsTest::aRegionOfAnOvertakenResultIsNeverGiven() {
    TunerRegions regions;
    QSignalSpy made(&regions, &TunerRegions::made);
    const auto older = AnalysisOf(levy::TunerKind::L, {3650.0, 7100.0});
    const auto newer = AnalysisOf(levy::TunerKind::T, {14150.0});
    regions.Follow(older);
    regions.Ask(1);
    regions.Ask(0);
    regions.Follow(newer);
    QVERIFY(regions.Cells(0) == nullptr);
    regions.Ask(0);
    QCOMPARE(MadeUntilDone(regions, made), QList<std::size_t>{0});
    QVERIFY(regions.Cells(0) != nullptr);
    QVERIFY(*regions.Cells(0) == MadeAtOnce(*newer, 0));
    QVERIFY(regions.Cells(1) == nullptr);
    // Had the older's been kept, the cells would tell.
    QVERIFY(MadeAtOnce(*older, 0).size() != MadeAtOnce(*newer, 0).size());
}

void TunerRegionsTest::theLatestWishTakesThePlaceOfThoseThatWaited() {
    TunerRegions regions;
    QSignalSpy made(&regions, &TunerRegions::made);
    const auto analysis = AnalysisOf(levy::TunerKind::L, {1850.0, 3650.0, 7100.0, 14150.0});
    regions.Follow(analysis);
    for (const std::size_t frequency : {2, 1, 3, 2}) {
        regions.Ask(frequency);  // 2 is being made; 1 and 3 wait in turn, then 2 again
    }
    QCOMPARE(MadeUntilDone(regions, made), QList<std::size_t>{2});
    for (const std::size_t frequency : {0, 1, 2}) {
        regions.Ask(frequency);  // 1 waits for 0, and 2 is made already
    }
    QCOMPARE(MadeUntilDone(regions, made), (QList<std::size_t>{2, 0}));
    regions.Ask(3);
    QCOMPARE(MadeUntilDone(regions, made), (QList<std::size_t>{2, 0, 3}));
    for (const std::size_t frequency : {0, 2, 3}) {
        QVERIFY(regions.Cells(frequency) != nullptr);
        QVERIFY(*regions.Cells(frequency) == MadeAtOnce(*analysis, frequency));
    }
    QVERIFY(regions.Cells(1) == nullptr);
}

void TunerRegionsTest::theBoxHasNone() {
    TunerRegions regions;
    QSignalSpy made(&regions, &TunerRegions::made);
    regions.Follow(AnalysisOf(levy::TunerKind::Box, {7100.0}));
    regions.Ask(0);
    QVERIFY(!regions.IsMaking());
    regions.Follow(nullptr);
    regions.Ask(0);
    QVERIFY(!regions.IsMaking());
    QCOMPARE(MadeUntilDone(regions, made), QList<std::size_t>{});
    QVERIFY(regions.Cells(0) == nullptr);
}

QTEST_GUILESS_MAIN(TunerRegionsTest)
#include "tuner_regions_test.moc"
