// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/plot_image.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cerrno>
#include <new>

#include "window/error_reporter.h"
#include "window/whole_file.h"

namespace levy::window {
namespace {

enum class ImageKind { Png, Pdf, Svg, Jpeg };

ImageKind KindOf(const FileFormat& format) {
    const FileFormats& formats = ImageFormats();
    return static_cast<ImageKind>(&format - formats.data());
}

QByteArray Raster(QCustomPlot& plot, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!plot.toPixmap(0, 0, plot.devicePixelRatioF()).save(&buffer, format)) {
        return {};
    }
    return bytes;
}

// Drawn as QCustomPlot draws a PDF, but into memory, so that the file is written whole.
QByteArray Pdf(QCustomPlot& plot, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("levyline"));
    pdf.setResolution(plot.logicalDpiX());  // as QCustomPlot prints: the screen's pixels
    pdf.setPageLayout(
        QPageLayout(QPageSize(plot.size(), QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    QCPPainter painter;
    if (!painter.begin(&pdf)) {
        return {};
    }
    painter.setMode(QCPPainter::pmVectorized);
    painter.setWindow(plot.rect());
    plot.toPainter(&painter, plot.width(), plot.height());
    if (!painter.end()) {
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

QByteArray ImageBytes(QCustomPlot& plot, ImageKind kind, const QString& title) {
    switch (kind) {
        case ImageKind::Pdf:
            return Pdf(plot, title);
        case ImageKind::Svg:
            return Svg(plot, title);
        case ImageKind::Jpeg:
            return Raster(plot, "JPG");
        case ImageKind::Png:
            break;
    }
    return Raster(plot, "PNG");
}

// 0, or the errno of what failed; an image that could not be drawn is a fault of memory.
int WriteImage(QCustomPlot& plot, ImageKind kind, const QString& path, const QString& title) {
    QByteArray bytes;
    try {
        bytes = ImageBytes(plot, kind, title);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    return bytes.isEmpty() ? ENOMEM : WriteWholeFile(path, bytes);
}

}  // namespace

const FileFormats& ImageFormats() {
    static const FileFormats formats = {
        {QStringLiteral("Image PNG"), {QStringLiteral("png")}},
        {QStringLiteral("Document PDF"), {QStringLiteral("pdf")}},
        {QStringLiteral("Dessin SVG"), {QStringLiteral("svg")}},
        {QStringLiteral("Image JPEG"), {QStringLiteral("jpg"), QStringLiteral("jpeg")}},
    };
    return formats;
}

bool SavePlotImage(QCustomPlot& plot, const QString& path, const QString& title,
                   ErrorReporter& errorReporter) {
    const FileFormat* format = FormatOfName(path, ImageFormats());
    if (format == nullptr) {
        errorReporter.ShowFileError(&plot, UnofferedNameMessage(path, ImageFormats()));
        return false;
    }
    const int failed = WriteImage(plot, KindOf(*format), path, title);
    if (failed != 0) {
        errorReporter.ShowFileError(&plot, CannotWriteMessage(path, failed));
    }
    return failed == 0;
}

void AskWhereToSavePlotImage(QCustomPlot& plot, const QString& title, const QString& fileName,
                             ErrorReporter& errorReporter) {
    const QString path = AskWhereToSave(&plot, errorReporter, QStringLiteral("Enregistrer l'image"),
                                        fileName, ImageFormats());
    if (!path.isEmpty()) {
        SavePlotImage(plot, path, title, errorReporter);
    }
}

}  // namespace levy::window
