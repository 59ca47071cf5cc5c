#include "platform/report/page_spool.h"

#include "platform/report/page_painter.h"
#include "platform/report/page_stream.h"

#include <QDataStream>
#include <QDir>
#include <QPrinter>
#include <QTemporaryFile>

namespace report {

namespace {

// Pages read back and kept: the page shown and its neighbours while paging back and forth.
constexpr size_t kCachedPages = 4;

// The stream's format is fixed so that a page reads back exactly as it was written whatever
// Qt's default becomes.
constexpr QDataStream::Version kSpoolVersion = QDataStream::Qt_6_0;

// The quickest packing: it takes most of the size away and keeps the spool as fast as the
// layout that fills it.
constexpr int kPackLevel = 1;

QString spoolFolder;

void writePage(QDataStream& out, const Page& page)
{
    out << qint32(page.items.size());
    for (const PageItem& item : page.items)
        out << item.rect << item.text << item.units << item.row << item.source;
    out << qint32(page.bands.size());
    for (const PlacedBand& band : page.bands)
        out << qint32(band.kind) << qint32(band.groupLevel) << qint32(band.firstItem) << qint32(band.itemCount)
            << band.repeated;
}

Page readPage(QDataStream& in)
{
    Page page;
    qint32 items = 0;
    in >> items;
    if (items < 0)
        return page;
    page.items.resize(items);
    for (PageItem& item : page.items)
        in >> item.rect >> item.text >> item.units >> item.row >> item.source;
    qint32 bands = 0;
    in >> bands;
    if (bands < 0)
        return page;
    page.bands.resize(bands);
    for (PlacedBand& band : page.bands) {
        qint32 kind = 0, level = 0, first = 0, count = 0;
        in >> kind >> level >> first >> count >> band.repeated;
        band.kind = BandKind(kind);
        band.groupLevel = level;
        band.firstItem = first;
        band.itemCount = count;
    }
    return page;
}

PageModel withoutPages(const PageModel& model)
{
    PageModel head;
    head.pageSize = model.pageSize;
    head.orientation = model.orientation;
    head.title = model.title;
    head.sources = model.sources;
    return head;
}

} // namespace

PageModel PageSource::collect() const
{
    PageModel whole = document();
    for (int i = 0; i < pageCount(); ++i)
        whole.pages.append(page(i).pages);
    return whole;
}

MemoryPageSource::MemoryPageSource(const PageModel& model) : model_(model), head_(withoutPages(model)) {}

PageModel MemoryPageSource::page(int index) const
{
    PageModel one = head_;
    one.pages.append(model_.pages.at(index));
    return one;
}

PageSpool::PageSpool() = default;

PageSpool::~PageSpool() = default; // the temporary file removes itself

QString PageSpool::failure() const
{
    return QStringLiteral("Önizleme için geçici dosya yazılamadı: %1")
        .arg(file_ ? file_->fileName() : QDir::tempPath());
}

void PageSpool::open()
{
    const QString folder = spoolFolder.isEmpty() ? QDir::tempPath() : spoolFolder;
    file_ = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/zerpa-preview-XXXXXX.spool"));
    if (!file_->open())
        throw ReportError(failure());
    // Asking the name gives the file one: on Linux it is made unnamed until then, and a spool
    // that cannot be seen in the folder cannot be accounted for either.
    if (file_->fileName().isEmpty())
        throw ReportError(failure());
}

PageSink PageSpool::sink()
{
    return [this](const PageModel& page, int) { add(page); };
}

void PageSpool::add(const PageModel& pages)
{
    if (!file_)
        open();
    if (!haveHead_) {
        // The sources are made once, with the renderer; every page refers to the same ones.
        head_ = withoutPages(pages);
        haveHead_ = true;
    }
    file_->seek(end_);
    QDataStream out(file_.get());
    out.setVersion(kSpoolVersion);
    for (const Page& page : pages.pages) {
        offsets_.push_back(file_->pos());
        // Packed: a page is hundreds of items repeating the same few texts and positions, and
        // unpacked the city's longest list would take most of a gigabyte of the disk.
        QByteArray raw;
        {
            QDataStream one(&raw, QIODevice::WriteOnly);
            one.setVersion(kSpoolVersion);
            writePage(one, page);
        }
        out << qCompress(raw, kPackLevel);
        if (out.status() != QDataStream::Ok)
            throw ReportError(failure());
    }
    end_ = file_->pos();
}

void PageSpool::finish()
{
    if (file_ && !file_->flush())
        throw ReportError(failure());
}

QString PageSpool::fileName() const
{
    return file_ ? file_->fileName() : QString();
}

PageModel PageSpool::page(int index) const
{
    PageModel one = head_;
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
        if (it->first == index) {
            cache_.splice(cache_.begin(), cache_, it);
            one.pages.append(cache_.front().second);
            return one;
        }
    if (index < 0 || index >= pageCount())
        throw ReportError(QStringLiteral("Önizlemede %1. sayfa yok.").arg(index + 1));
    if (!file_->seek(offsets_[index]))
        throw ReportError(QStringLiteral("Önizleme dosyası okunamadı: %1").arg(file_->fileName()));
    QDataStream packed(file_.get());
    packed.setVersion(kSpoolVersion);
    QByteArray bytes;
    packed >> bytes;
    const QByteArray raw = qUncompress(bytes);
    QDataStream in(raw);
    in.setVersion(kSpoolVersion);
    Page page = readPage(in);
    if (packed.status() != QDataStream::Ok || raw.isEmpty() || in.status() != QDataStream::Ok)
        throw ReportError(QStringLiteral("Önizleme dosyası okunamadı: %1").arg(file_->fileName()));
    cache_.emplace_front(index, page);
    if (cache_.size() > kCachedPages)
        cache_.pop_back();
    one.pages.append(std::move(page));
    return one;
}

QString setSpoolFolder(const QString& folder)
{
    return std::exchange(spoolFolder, folder);
}

// --- the spooled preview ---

SpooledPreview::SpooledPreview(const Layout& layout, PrintDialogs& dialogs)
    : dialogs_(dialogs), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      spool_(std::make_unique<PageSpool>())
{
    preparePrinter(*printer_, layout);
}

SpooledPreview::~SpooledPreview() = default;

bool SpooledPreview::setUp()
{
    return dialogs_.setUpPrinter(*printer_);
}

void SpooledPreview::show()
{
    spool_->finish();
    printer_->setFromTo(1, std::max(1, spool_->pageCount()));
    dialogs_.previewSource(*spool_, *printer_);
    spool_.reset();
}

void SpooledPreview::showWhole(const PageModel& model)
{
    spool_.reset();
    preparePrinter(*printer_, model);
    dialogs_.preview(model, *printer_);
}

void SpooledPreview::abort()
{
    spool_.reset();
}

// --- page by page from a source ---

void printPages(const PageSource& source, QPrinter& printer)
{
    PageStream stream(printer);
    for (int i = 0; i < source.pageCount(); ++i)
        stream.add(source.page(i), i + 1);
    stream.end();
}

void writePdf(const PageSource& source, const QString& path)
{
    PageStream stream(path);
    for (int i = 0; i < source.pageCount(); ++i)
        stream.add(source.page(i), i + 1);
    stream.end();
}

} // namespace report
