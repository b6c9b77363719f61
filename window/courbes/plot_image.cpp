// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/plot_image.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QSvgGenerator>

#include "window/error_reporter.h"
#include "window/whole_file.h"

namespace levy::window {
namespace {

QByteArray Raster(QCustomPlot& plot, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!plot.toPixmap(0, 0, plot.devicePixelRatioF()).save(&buffer, format)) {
        return {};
    }
    return bytes;
}

QByteArray Svg(QCustomPlot& plot, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(plot.size());
    svg.setViewBox(plot.rect());
    svg.setTitle(title);
    QCPPainter painter;
    if (!painter.begin(&svg)) {
        return {};
    }
    plot.toPainter(&painter, plot.width(), plot.height());
    painter.end();
    return bytes;
}

QString SuffixOfFilter(const QString& filter) {
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    return star < 0 ? QString() : filter.mid(star + 2).chopped(1);
}

}  // namespace

bool SavePlotImage(QCustomPlot& plot, const QString& path, const QString& title,
                   ErrorReporter& errorReporter) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    bool saved = false;
    if (suffix == QStringLiteral("pdf")) {
        saved = plot.savePdf(path);
    } else {
        const bool jpeg = suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg");
        const QByteArray bytes =
            suffix == QStringLiteral("svg") ? Svg(plot, title) : Raster(plot, jpeg ? "JPG" : "PNG");
        saved = !bytes.isEmpty() && WriteWholeFile(path, bytes);
    }
    if (!saved) {
        errorReporter.ShowError(&plot, CannotWriteMessage(path));
    }
    return saved;
}

void AskWhereToSavePlotImage(QCustomPlot& plot, const QString& title, const QString& fileName,
                             ErrorReporter& errorReporter) {
    QFileDialog dialog(&plot, QStringLiteral("Enregistrer l'image"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(
        {QStringLiteral("Image PNG (*.png)"), QStringLiteral("Document PDF (*.pdf)"),
         QStringLiteral("Dessin SVG (*.svg)"), QStringLiteral("Image JPEG (*.jpg)")});
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(fileName);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& f) { dialog.setDefaultSuffix(SuffixOfFilter(f)); });
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        SavePlotImage(plot, dialog.selectedFiles().first(), title, errorReporter);
    }
}

}  // namespace levy::window
