/*
 * Turns letters and debt tables into pages of placed items and sends them to a preview, a printer
 * or a PDF file. A compose function writes each letter into LetterPages, which hands every closed
 * page to its output callback, if it has one; DeviceOut then paints it. Items refer to fonts,
 * lines and pictures by index in the model's source list, so that list only grows, even when pages
 * are dropped. Drawing calls leave the shared position y alone: the writer checks fits() and
 * advances it. finish() must run before the device is ended, because it hands over the last page.
 */
#include "debts/tqrteblig.h"

#include "platform/report/page_painter.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <memory>

namespace debts {

// All rules share one line source, added here once. An empty `out` is allowed and means that
// closed pages are handed to nobody.
LetterPages::LetterPages(const QString& title, PageOut out, bool keepPages) : out_(std::move(out)), keep_(keepPages)
{
    model_.title = title;
    report::ItemSource line;
    line.kind = report::Item::Kind::Line;
    lineSource_ = int(model_.sources.size());
    model_.sources.append(line);
}

// The number returned is an index into the model's sources. It stays valid as long as this object
// lives, but means nothing to another LetterPages.
int LetterPages::style(const QFont& font, int flags)
{
    // Every letter asks for its looks again; each is kept once.
    const QString key = font.key() + QLatin1Char('/') + QString::number(flags);
    const auto found = styles_.constFind(key);
    if (found != styles_.constEnd()) return *found;
    report::ItemSource s;
    s.kind = report::Item::Kind::Label;
    s.font = font;
    s.flags = flags;
    model_.sources.append(s);
    styles_.insert(key, int(model_.sources.size() - 1));
    return int(model_.sources.size() - 1);
}

// Pages open on the first item, so a run that writes nothing has no pages. The flag is needed
// because kept pages stay in the model after they are closed, so a non-empty list does not mean an
// open page.
void LetterPages::ensurePage()
{
    if (open_) return;
    model_.pages.append(report::Page{});
    open_ = true;
}

// On a fresh page x = 150 and dy = 5 give a box at 165, 17 (15 + 150, 12 + 5). The bottom limit is
// not checked here, and an empty text still opens a page.
void LetterPages::text(int style, double x, double dy, double width, double height, const QString& text)
{
    ensurePage();
    report::PageItem item;
    item.rect = QRectF(kLeft + x, y + dy, width, height);
    item.text = text;
    item.source = style;
    model_.pages.last().items.append(item);
}

void LetterPages::rule(double x1, double dy, double x2)
{
    ensurePage();
    report::PageItem item;
    item.rect = QRectF(QPointF(kLeft + x1, y + dy), QPointF(kLeft + x2, y + dy));
    item.source = lineSource_;
    model_.pages.last().items.append(item);
}

void LetterPages::picture(double x, double dy, double width, double height, const QImage& image)
{
    // Leaving before ensurePage() keeps a missing logo from opening a page.
    if (image.isNull()) return;
    ensurePage();
    // One source per picture: a thousand letters carry the logo once.
    int source = pictures_.value(image.cacheKey(), -1);
    // Unmodified copies of a QImage share their cacheKey(), so the logo is found again even
    // through copied print values. Loading the same file a second time would give a new key and a
    // second source.
    if (source < 0) {
        report::ItemSource s;
        s.kind = report::Item::Kind::Picture;
        s.image = image;
        model_.sources.append(s);
        source = int(model_.sources.size() - 1);
        pictures_.insert(image.cacheKey(), source);
    }
    report::PageItem item;
    item.rect = QRectF(kLeft + x, y + dy, width, height);
    item.source = source;
    model_.pages.last().items.append(item);
}

// Does nothing without an open page, so finish() after a closed page hands nothing over twice. The
// page is counted before the callback runs, which keeps pages() the same during and after the
// call.
void LetterPages::closePage()
{
    if (!open_) return;
    open_ = false;
    ++finishedPages_;
    // When streaming, the model holds just this page and the index is 0 each time; with kept pages
    // the index grows. The callback must use the page at once, since the next step may drop it.
    if (out_) out_(model_, int(model_.pages.size() - 1));
    if (!keep_) model_.pages.clear();
}

void LetterPages::newPage()
{
    closePage();
    // y has to be reset before onNewPage runs: the callback writes its heading at the top and
    // moves y below it, so y is 29 rather than 12 after a table heading. The callback must not
    // call newPage() itself, or it would recurse.
    y = kTop;
    ensurePage();
    if (onNewPage) onNewPage();
}

report::PageModel LetterPages::finish()
{
    closePage();
    return model_;
}

QFont letterFont(double points, bool bold)
{
    // Liberation Serif: the metric twin of the office's Times New Roman.
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// 1234 gives " 1234", with a leading blank and no thousands separators; 0 gives a single blank.
QString voucherText(qint64 THKFISNO)
{
    return THKFISNO == 0 ? QStringLiteral(" ") : " " + QString::number(THKFISNO);
}

// replace() changes every dot, so this relies on toPlain() writing a dot only before the decimals.
QString plainAmount(const Money& amount)
{
    return amount.toPlain(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

namespace {

// Source numbers for one LetterPages; fetch them anew for another.
struct TableStyles {
    int title, head, cell, amount;
};

TableStyles tableStyles(LetterPages& pages)
{
    // The order must match the fields of TableStyles. Asking again for each heading and table adds
    // no sources, because style() finds the existing ones.
    return {pages.style(letterFont(14, true), Qt::AlignHCenter | Qt::AlignVCenter),
            pages.style(letterFont(8, true), Qt::AlignHCenter | Qt::AlignVCenter),
            pages.style(letterFont(8), Qt::AlignLeft | Qt::AlignVCenter),
            pages.style(letterFont(8), Qt::AlignRight | Qt::AlignVCenter)};
}

// Column places: Fiş No, Yıl/Dön., Son Ödeme, Açıklama, Tutarı, Bedeli, Borç.
constexpr double kCol[] = {0, 16, 40, 62, 112, 135, 158, 180};

} // namespace

void writeTableHeading(LetterPages& pages)
{
    const TableStyles s = tableStyles(pages);
    pages.text(s.title, 0, 0, LetterPages::kWidth, 7, QStringLiteral("ZERPA BORÇ LİSTESİ"));
    const QStringList top = {"Fiş No", "Tahakkuk Yılı/Dön.", "Son Ödeme Tarihi", "Açıklama", "Tahakkuk", "Gecikme",
                             "Toplam"};
    const QStringList bottom = {"", "", "", "", "Tutarı", "Bedeli", "Borç"};
    // kCol holds eight edges for seven columns, so i + 1 is valid for the last one: column 3 spans
    // 62 to 112, and column 6 ends at 180, the full width.
    for (int i = 0; i < 7; ++i) {
        pages.text(s.head, kCol[i], 8, kCol[i + 1] - kCol[i], 4, top[i]);
        if (!bottom[i].isEmpty()) pages.text(s.head, kCol[i], 12, kCol[i + 1] - kCol[i], 4, bottom[i]);
    }
    // The two caption lines end at 12 + 4 = 16; the rule at 16.5 and the step of 17 leave the
    // first row just below it.
    pages.rule(0, 16.5, LetterPages::kWidth);
    pages.y += kTableHeadingMm;
}

// `heading` must move y down itself, by kTableHeadingMm if the room check below is to hold. With
// no lines the heading is still printed.
void writeDebtTable(LetterPages& pages, const LetterContent& content, const std::function<void()>& heading)
{
    const TableStyles s = tableStyles(pages);
    const std::function<void()> previous = pages.onNewPage;
    pages.onNewPage = heading;
    // Heading and first row need 17 + 5 = 22 mm, so the table starts on this page up to y = 263.
    // newPage() already prints the heading through the callback, hence the else.
    if (!pages.fits(kTableHeadingMm + kTableRowMm)) pages.newPage();
    else heading();
    for (const LetterLine& l : content.lines) {
        // After a heading at the top of a page, rows start at 29, 34 and so on to 279, which makes
        // 51 rows; the next would end at 289, past 285.
        if (!pages.fits(kTableRowMm)) pages.newPage();
        pages.text(s.cell, kCol[0], 0, kCol[1] - kCol[0], kTableRowMm, voucherText(l.THKFISNO));
        pages.text(s.cell, kCol[1], 0, kCol[2] - kCol[1], kTableRowMm, l.DON());
        pages.text(s.cell, kCol[2], 0, kCol[3] - kCol[2], kTableRowMm, l.VTAR.toString(QStringLiteral("dd.MM.yyyy")));
        pages.text(s.cell, kCol[3], 0, kCol[4] - kCol[3], kTableRowMm, l.YHADI);
        pages.text(s.amount, kCol[4], 0, kCol[5] - kCol[4], kTableRowMm, l.TUTAR.toDisplay());
        // A line without GEC gets an empty cell, not a zero.
        pages.text(s.amount, kCol[5], 0, kCol[6] - kCol[5], kTableRowMm, l.GEC ? l.GEC->toDisplay() : QString());
        pages.text(s.amount, kCol[6], 0, kCol[7] - kCol[6], kTableRowMm, l.TOPLAM().toDisplay());
        pages.y += kTableRowMm;
    }
    // Without this, the page break before the next letter would print a table heading above it.
    pages.onNewPage = previous;
}

namespace {

// Letter band heights: the letter of TQRTEBLIG, before its table.
constexpr double kLetterMm = 128;

} // namespace

void TQRTEBLIG::write(LetterPages& pages, const LetterContent& c) const
{
    const LetterPrintValues& v = values_;
    // The letter stays with the first row of its table.
    const double keep = kLetterMm + (v.withTable ? kTableHeadingMm + kTableRowMm : 0);
    // Without a table two letters share a page: y goes 12, 140, 268, and 268 + 128 is past 285.
    // With a table 150 mm must be free, so a letter can follow another only where y is at most
    // 135, for instance after a table that ran over onto a new page.
    if (!pages.fits(keep)) pages.newPage();
    const int center = pages.style(letterFont(11), Qt::AlignHCenter | Qt::AlignVCenter);
    const int centerBold = pages.style(letterFont(12, true), Qt::AlignHCenter | Qt::AlignVCenter);
    const int heading = pages.style(letterFont(16, true), Qt::AlignHCenter | Qt::AlignVCenter);
    const int plain = pages.style(letterFont(11));
    const int bold = pages.style(letterFont(11, true));
    const int right = pages.style(letterFont(11), Qt::AlignRight | Qt::AlignVCenter);
    const int tiny = pages.style(letterFont(6));
    const double w = LetterPages::kWidth;

    pages.picture(0, 0, 25, 20, v.logo);
    pages.text(center, 30, 0, 120, 6, QStringLiteral("T.C."));
    pages.text(centerBold, 30, 6, 120, 6, v.KURUM);
    pages.text(heading, 30, 14, 120, 9, v.heading);
    pages.text(plain, 140, 26, 20, 5, QStringLiteral("Tarihi   :"));
    pages.text(plain, 160, 26, 20, 5, v.serviceDate);

    pages.text(bold, 0, 36, 65, 5, QStringLiteral("Mükellef Numarası"));
    pages.text(plain, 66, 36, 110, 5, QString::number(c.MUKNO));
    pages.text(bold, 0, 42, 65, 5, QStringLiteral("Mükellef Adı Soyadı / Baba Adı"));
    pages.text(plain, 66, 42, 114, 5, c.BILGI + "  /  " + c.BABA);
    pages.text(bold, 0, 48, 65, 5, QStringLiteral("Adresi"));
    pages.text(plain, 66, 48, 114, 5, c.letterAddress);

    pages.text(bold, 0, 58, 60, 5, QStringLiteral("Sayın Mükellef"));
    pages.text(plain, 10, 65, w - 10, 5,
               QStringLiteral("Belediyemiz Zerpa Servisine belirtilen tarih itibariyle Zerpa Vergisi  Borçlarınızın "
                              "ödenmediği  görülmüştür. "));
    pages.text(plain, 0, 71, 48, 5, totalCaption(v.computeCharge));
    pages.text(right, 48, 71, 26, 5, c.total().toDisplay());
    pages.text(plain, 75, 71, 105, 5,
               QStringLiteral("TL.  Zerpa borcunuz  bulunmaktadır.  Borcunuzu 7 (Yedi) gün içerisinde"));
    pages.text(plain, 0, 77, w, 5,
               QStringLiteral("ödemeniz  gerekmektedir.  Borcunuzu ödemediğiniz taktirde hakkınızda  yasal  işlem  "
                              "yapılacaktır."));
    pages.text(plain, 10, 86, 60, 5, QStringLiteral("Bilgilerinize..."));
    pages.text(center, 120, 92, 60, 5, v.officerTitle);
    pages.text(center, 120, 98, 60, 5, v.officer);
    pages.text(center, 120, 104, 60, 5, QStringLiteral("İmza/Mühür"));
    pages.text(plain, 0, 114, w, 5, v.remark);
    pages.text(tiny, 0, 122, 60, 3, credit());
    // Must come before the table, which starts at y. The room checked above includes its 22 mm, so
    // the heading never moves to another page on its own.
    pages.y += kLetterMm;
    if (v.withTable) writeDebtTable(pages, c, [&pages] { writeTableHeading(pages); });
}

namespace {

// Hands pages to a paged device as they come; the painter starts with the first page, so a run
// without pages leaves the device untouched.
class DeviceOut {
public:
    explicit DeviceOut(QPagedPaintDevice& device, double dotsPerMm) : device_(device), dotsPerMm_(dotsPerMm) {}
    // Beginning the painter already starts the device's first page, so newPage() is called only
    // from the second page on.
    void page(const report::PageModel& model, int index)
    {
        if (!painter_) {
            painter_ = std::make_unique<QPainter>();
            if (!painter_->begin(&device_)) {
                // A painter that did not start must not stay behind, because a set painter_ means
                // that painting has begun.
                painter_.reset();
                throw report::ReportError(QStringLiteral("Yazıcı başlatılamadı."));
            }
        } else {
            device_.newPage();
        }
        report::paintPage(*painter_, model, index, dotsPerMm_);
    }
    // True when no page ever came. Call it after the last page: it closes the painter, and page()
    // would not begin it again.
    bool end() { return !painter_ || painter_->end(); }

private:
    QPagedPaintDevice& device_;
    double dotsPerMm_;
    // Null until the first page. The device must outlive this object, as the painter has to be
    // gone before the device it paints on.
    std::unique_ptr<QPainter> painter_;
};

// The compose function returns only a count, so the progress is wrapped to record a cancel.
// `cancelled` is set but never cleared and must come in as false. An empty progress counts as "go
// on".
int runCompose(LetterPages& pages, const std::function<int(LetterPages&, const LetterProgress&)>& compose,
               const LetterProgress& progress, bool& cancelled)
{
    const LetterProgress watch = [&](int done) {
        if (progress && !progress(done)) {
            cancelled = true;
            return false;
        }
        return true;
    };
    return compose(pages, watch);
}

} // namespace

LetterPrintResult printLetterPages(const QString& title, const QString& ONIZ,
                                   const std::function<int(LetterPages&, const LetterProgress&)>& compose,
                                   const LetterProgress& progress, report::PrintDialogs& dialogs)
{
    LetterPrintResult result;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    // Full page and zero margins put the origin at the corner of the sheet; LetterPages adds its
    // own left margin of 15 mm and top of 12.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(title);
    if (!dialogs.setUpPrinter(printer)) return result;

    if (ONIZ == QLatin1String("E")) {
        LetterPages pages(title, {}, true);
        result.letters = runCompose(pages, compose, progress, result.cancelled);
        const report::PageModel model = pages.finish();
        result.pages = int(model.pages.size());
        // The outcome is still Cancelled here, although letters and pages are already filled in.
        if (result.cancelled) return result;
        if (!model.pages.isEmpty()) dialogs.preview(model, printer);
        result.outcome = report::PrintOutcome::Previewed;
        return result;
    }
    if (ONIZ == QLatin1String("H")) {
        printer.setFullPage(true);
        // Read after the dialog, which may have changed the printer. Dots per inch over 25.4 gives
        // dots per millimetre: 600 dpi makes about 23.6.
        DeviceOut device(printer, printer.resolution() / 25.4);
        LetterPages pages(title, [&device](const report::PageModel& m, int i) { device.page(m, i); }, false);
        result.letters = runCompose(pages, compose, progress, result.cancelled);
        // Sends the last page, also after a cancel, so the last letter written comes out whole.
        // The outcome is then Printed with `cancelled` set, and callers have to look at both.
        pages.finish();
        result.pages = pages.pages();
        if (!device.end()) throw report::ReportError(QStringLiteral("Yazıcı işi tamamlanamadı."));
        result.outcome = report::PrintOutcome::Printed;
        return result;
    }
    result.outcome = report::PrintOutcome::NotShown;
    return result;
}

LetterPrintResult writeLetterPdf(const QString& path, const QString& title,
                                 const std::function<int(LetterPages&, const LetterProgress&)>& compose,
                                 const LetterProgress& progress)
{
    LetterPrintResult result;
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("ZERPA"));
    writer.setTitle(title);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // The resolution must be set before this line: 300 / 25.4 is about 11.8 dots per millimetre.
    DeviceOut device(writer, writer.resolution() / 25.4);
    LetterPages pages(title, [&device](const report::PageModel& m, int i) { device.page(m, i); }, false);
    result.letters = runCompose(pages, compose, progress, result.cancelled);
    pages.finish();
    result.pages = pages.pages();
    // A cancelled run also gets here and leaves a file with the pages made so far.
    if (!device.end())
        throw report::ReportError(QStringLiteral("PDF dosyası yazılamadı: %1").arg(QFileInfo(path).absoluteFilePath()));
    result.outcome = report::PrintOutcome::Printed;
    return result;
}

} // namespace debts

namespace debts {

LetterCompose composeEach(db::Connection& connection, LetterRun run,
                          std::function<void(LetterPages&, const OpenDebtHolder&)> writeOne)
{
    // The connection is held by reference and must outlive the returned function; the run and the
    // writer are moved in, so the function can be called more than once.
    return [&connection, run = std::move(run), writeOne = std::move(writeOne)](LetterPages& pages,
                                                                               const LetterProgress& progress) {
        int done = 0;
        forEachLetterHolder(connection, run, [&](const OpenDebtHolder& holder) {
            writeOne(pages, holder);
            // Counted before the progress is asked: a cancel after the second letter returns 2.
            ++done;
            return !progress || progress(done);
        });
        return done;
    };
}

LetterCompose composeOne(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO,
                         std::function<void(LetterPages&, const OpenDebtHolder&)> writeOne)
{
    return [&connection, MUKNO, TEKSICNO, writeOne = std::move(writeOne)](LetterPages& pages,
                                                                          const LetterProgress& progress) {
        // Read when the letter is made, not when the function is built, so a debt paid in between
        // gives 0 letters and no progress call.
        const std::optional<OpenDebtHolder> holder = readLetterHolder(connection, MUKNO, TEKSICNO);
        if (!holder) return 0;
        writeOne(pages, *holder);
        // The answer is not needed to stop, as no letter follows, but runCompose() still records a
        // false, and the preview then shows nothing.
        if (progress) progress(1);
        return 1;
    };
}

} // namespace debts
