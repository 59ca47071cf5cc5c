#include "platform/report/page_painter.h"

#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>
#include <mutex>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace report {

ReportError::ReportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

namespace {

QRectF toDevice(const QRectF& mm, double dotsPerMm)
{
    return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
}

// The range of pages to print: the user's choice in the printer dialog, else all of them.
std::pair<int, int> pageRange(const PageModel& model, const QPrinter& printer)
{
    int first = 0;
    int last = int(model.pages.size()) - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage() - 1);
        if (printer.toPage() > 0)
            last = std::min(last, printer.toPage() - 1);
    }
    return {first, last};
}

void paintRange(QPainter& painter, QPagedPaintDevice& device, const PageModel& model, int first, int last,
                double dotsPerMm)
{
    for (int page = first; page <= last; ++page) {
        if (page > first)
            device.newPage();
        paintPage(painter, model, page, dotsPerMm);
    }
}

// The PDF device compresses every page it closes with a compressor of its own (some 300 KB)
// through a buffer of 16 MB, both made and freed each time. That memory went back to the system
// at once and was mapped and cleared anew for the next page: a third of a letter run's time. The
// allocator now serves pieces up to 32 MB (its largest setting) from its heap and keeps up to
// 64 MB of freed memory there.
void keepFreedMemoryForPages()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}

} // namespace

void paintPage(QPainter& painter, const PageModel& model, int page, double dotsPerMm)
{
    keepFreedMemoryForPages();
    const QPaintDevice* device = painter.device();
    // Point sizes are turned into device pixels by the device's own resolution; scale them so
    // that a 10 pt font keeps its size relative to the paper whatever dotsPerMm the caller uses.
    const double fontScale = device ? dotsPerMm * 25.4 / device->logicalDpiY() : 1.0;

    // Scaled fonts are made once per source, not once per item: a list page has hundreds of
    // items and a handful of fonts.
    std::vector<std::optional<QFont>> fonts(model.sources.size());
    int currentFont = -1;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    for (const PageItem& item : model.pages.at(page).items) {
        const ItemSource& source = model.sources.at(item.source);
        switch (source.kind) {
        case Item::Kind::Line: {
            painter.setPen(QPen(Qt::black, std::max(source.penMm * dotsPerMm, 1.0)));
            painter.drawLine(QLineF(item.rect.topLeft() * dotsPerMm, item.rect.bottomRight() * dotsPerMm));
            break;
        }
        case Item::Kind::Frame:
            painter.setPen(QPen(Qt::black, std::max(source.penMm * dotsPerMm, 1.0)));
            painter.drawRect(toDevice(item.rect, dotsPerMm));
            break;
        case Item::Kind::Picture: {
            if (source.image.isNull())
                break;
            // The picture keeps its proportions, centred in its place.
            const QRectF target = toDevice(item.rect, dotsPerMm);
            QSizeF size = source.image.size();
            size.scale(target.size(), Qt::KeepAspectRatio);
            const QRectF placed(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
            painter.drawImage(placed, source.image);
            break;
        }
        default: {
            if (item.text.isEmpty())
                break;
            if (currentFont != item.source) {
                auto& font = fonts[item.source];
                if (!font) {
                    font = source.font;
                    font->setPointSizeF(source.font.pointSizeF() * fontScale);
                }
                painter.setFont(*font);
                painter.setPen(Qt::black);
                currentFont = item.source;
            }
            if (source.rotation != 0) {
                // Turned about the centre: the text is laid out in the rectangle's turned size.
                const QRectF place = toDevice(item.rect, dotsPerMm);
                const bool across = std::fmod(std::abs(source.rotation), 180.0) == 90.0;
                const QSizeF size = across ? place.size().transposed() : place.size();
                painter.save();
                painter.translate(place.center());
                painter.rotate(source.rotation);
                painter.drawText(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), source.flags, item.text);
                painter.restore();
                break;
            }
            painter.drawText(toDevice(item.rect, dotsPerMm), source.flags, item.text);
            break;
        }
        }
    }
    painter.restore();
}

void writePdf(const PageModel& model, const QString& path)
{
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("ZERPA"));
    writer.setTitle(model.title);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(model.pageSize, model.orientation, QMarginsF(0, 0, 0, 0)));

    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("PDF dosyası yazılamadı: %1").arg(QFileInfo(path).absoluteFilePath()));
    const double dotsPerMm = writer.resolution() / 25.4;
    paintRange(painter, writer, model, 0, int(model.pages.size()) - 1, dotsPerMm);
    if (!painter.end())
        throw ReportError(QStringLiteral("PDF dosyası yazılamadı: %1").arg(QFileInfo(path).absoluteFilePath()));
}

void preparePrinter(QPrinter& printer, const PageModel& model)
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(model.pageSize, model.orientation, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(model.title);
    printer.setFromTo(1, int(model.pages.size()));
}

void printPages(const PageModel& model, QPrinter& printer)
{
    printer.setFullPage(true);
    const auto [first, last] = pageRange(model, printer);
    if (first > last)
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Yazıcı başlatılamadı: %1").arg(printer.printerName()));
    const double dotsPerMm = printer.resolution() / 25.4;
    paintRange(painter, printer, model, first, last, dotsPerMm);
    painter.end();
}

} // namespace report
