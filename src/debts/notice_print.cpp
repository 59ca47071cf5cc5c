/*
 * Turns the open debts of a selection into printed notice sheets. printNotices picks the layout
 * from BFORM, loads the stationery row if that layout is chosen, and starts runNotices, which
 * takes holders one at a time, lays each out as sheets and passes them to the print job. Both
 * layouts fill a SheetPlan and share writeBody for the list, the note and the page breaks, then
 * add their own foot to the last sheet. One serial counter runs through the whole run and moves on
 * by sheet, not by notice. Standard exceptions during the run end up in its result.
 */
#include "debts/notice_print.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "platform/report/page_painter.h"
#include "shell/print_layout_mode.h"
#include "shell/printed_amounts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSqlRecord>

#include <exception>

namespace debts {

namespace {

// Where the list and the tail of a notice go, and how its sheets begin.
struct SheetPlan {
    int firstRow = 0;
    int fullRow = 0;        // no list line on this row; the tail may reach it
    int textColumn = 0;
    int amountColumn = 0;
    // Only permits the charge line; writeBody still leaves it out when the charge is not above 0.
    bool chargeLine = false;
    QString chargeCaption;
    // Called for each new sheet, continuation sheets too, before its first list line. The lambdas
    // refer to the builder's parameters and locals, so a plan must not outlive the call that made
    // it.
    std::function<void(report::StationeryPage&, int serial)> heading;
    std::function<QString(const NoticeLine&)> lineText;
};

constexpr int kNoteWidth = 55;

// Returns at least one sheet, even for an empty list, so the callers may take pages.last() for the
// foot. On return, serial is the number of the next sheet and row is the one below the body.
QList<report::StationeryPage> writeBody(const NoticeContent& n, const SheetPlan& plan, int& serial, int& row)
{
    QList<report::StationeryPage> pages;
    auto newSheet = [&] {
        pages.append(report::StationeryPage());
        plan.heading(pages.last(), serial++);
        row = plan.firstRow;
    };
    newSheet();
    // Breaks before writing, not after, so a list that just fills its sheet opens no empty one. In
    // the fixed layout rows 9 to 15 take seven lines; the eighth finds row at 16 and starts a new
    // sheet.
    auto putLine = [&](const QString& text, const Money& amount) {
        // A sheet always takes at least one line, so a layout whose list cannot fit still ends.
        if (row >= plan.fullRow && row > plan.firstRow) newSheet();
        pages.last().put(plan.textColumn, row, text);
        putAmount(pages.last(), plan.amountColumn, row, amount, 10);
        ++row;
    };
    if (n.pastYears > Money()) putLine(QStringLiteral("Geçmiş Yıl Borçları"), n.pastYears);
    for (const NoticeLine& l : n.lines) putLine(plan.lineText(l), l.amount);

    // The note (an empty row, then two rows) and the charge line go together; they may reach
    // the sheet-full row but not pass it, else they open a continuation sheet.
    const int noteRows = n.noteUnderLines.isEmpty() ? 0 : 3;
    const int chargeRows = plan.chargeLine && n.charge > Money() ? 1 : 0;
    // With the fixed rows 9 and 16, four list lines leave row at 13, and note plus charge end on
    // 16 and fit. Five lines leave 14, the block would end on 17, so it moves to a new sheet. At
    // firstRow there is no break, since a fresh sheet has no more room.
    if (noteRows + chargeRows > 0 && row + noteRows + chargeRows - 1 > plan.fullRow && row > plan.firstRow) newSheet();
    if (noteRows > 0) {
        // The note is cut by character count, not at a word end: 55 characters here, all the rest
        // on the next row.
        pages.last().put(plan.textColumn, row + 1, n.noteUnderLines.left(kNoteWidth));
        const QString rest = n.noteUnderLines.mid(kNoteWidth);
        if (!rest.isEmpty()) pages.last().put(plan.textColumn, row + 2, rest);
        // All three rows are used up even when the note needs one, so the charge line keeps its
        // distance.
        row += noteRows;
    }
    if (chargeRows > 0) {
        pages.last().put(plan.textColumn, row, plan.chargeCaption);
        putAmount(pages.last(), plan.amountColumn, row, n.charge, 10);
        ++row;
    }
    return pages;
}

QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Without a date the empty mask with its dots is printed, not a blank.
QString lastPaymentText(const NoticeContent& n)
{
    return n.lastPaymentDate.isEmpty() ? kEmptyDateField : n.lastPaymentDate;
}

} // namespace

// A column absent from values counts as NULL, since readNoticeLayout leaves NULLs out. One zero is
// allowed: 0 and 12 is row 0, column 12. The pair holds the row first while StationeryPage::put
// takes the column first, hence c->second, c->first at the callers.
std::optional<QPair<int, int>> NoticeLayout::cell(const QString& item) const
{
    const QVariant row = values.value(item + "1");
    const QVariant column = values.value(item + "2");
    if (row.isNull() || column.isNull()) return std::nullopt;
    const int r = row.toInt();
    const int c = column.toInt();
    if ((r == 0 && c == 0) || r < 0 || c < 0) return std::nullopt;
    return QPair<int, int>(r, c);
}

QFont NoticeLayout::font() const
{
    // "N" clears both styles, "K" and "E" each add one, and another FTYPE keeps what
    // stationeryFont gave.
    QFont f = report::stationeryFont(FNTSIZE > 0 ? FNTSIZE : 10);
    if (FTYPE == QLatin1String("N")) {
        f.setBold(false);
        f.setItalic(false);
    } else if (FTYPE == QLatin1String("K")) {
        f.setBold(true);
    } else if (FTYPE == QLatin1String("E")) {
        f.setItalic(true);
    }
    return f;
}

std::optional<NoticeLayout> readNoticeLayout(db::Connection& connection)
{
    auto q = connection.prepare(
        "SELECT * FROM FORMTAN WHERE TUR=" ZERPA_OWN_TUR " AND CTUR='2' AND YZTUR='N' AND KAYNO>0 ORDER BY KAYNO");
    q.exec();
    if (!q.next()) return std::nullopt;
    NoticeLayout l;
    const QSqlRecord record = q.raw().record();
    for (int i = 0; i < record.count(); ++i) {
        const QVariant v = q.value(i);
        // The names are stored in upper case because the lookups use upper-case keys and QHash
        // matches case exactly. With NULLs left out, number() gives 0 and text() an empty string
        // for them.
        if (!v.isNull()) l.values.insert(record.fieldName(i).toUpper(), v);
    }
    // number() and text() read from values, so these fields can be set only after the loop.
    l.KAYNO = l.number("KAYNO");
    l.FTYPE = l.text("FTYPE").trimmed();
    l.FNTSIZE = l.number("FNTSIZE");
    return l;
}

QFont fixedNoticeFont()
{
    return report::stationeryFont(9);
}

// Measures the font on a one-dot image, so no printer is needed; at 7200 dpi rounding to whole
// dots hardly matters. A line height of 900 dots, for example, is 900 * 25.4 / 7200 = 3.175 mm.
int stationeryPageRows(const QFont& font)
{
    constexpr int kDpi = 7200;
    QImage probe(1, 1, QImage::Format_Mono);
    // Qt takes an image's resolution in dots per metre: 7200 / 0.0254 rounds to 283465.
    const int dotsPerMeter = qRound(kDpi / 0.0254);
    probe.setDotsPerMeterX(dotsPerMeter);
    probe.setDotsPerMeterY(dotsPerMeter);
    const QFontMetricsF metrics(font, &probe);
    const double cellMm = metrics.height() * 25.4 / kDpi;
    const report::PageSetup setup = report::stationerySetup();
    const double heightMm = QPageSize(setup.size).size(QPageSize::Millimeter).height() - setup.topMm - setup.bottomMm;
    // Rounds down, so a row that fits only in part is not counted; the result is at least 1 even
    // for a font taller than the page.
    return std::max(1, int(heightMm / cellMm));
}

void putAmount(report::StationeryPage& page, int column, int row, const Money& amount, int width)
{
    const QString text = shell::FormatAmountRight(amount.roundedToCents().toPlain(2), width);
    // The three extra cells are for the comma and two decimals. At column 55 with width 10 the
    // field ends before column 68: 13 characters start at 55, 15 start at 53. The start never goes
    // below 0, so near the left edge a long amount runs past the field's end instead.
    const int natural = width + 3;
    page.put(std::max(0, column + natural - int(text.size())), row, text);
}

QList<report::StationeryPage> fixedNoticeSheets(const NoticeContent& n, int& serial, const QDate& today)
{
    // Leaves serial untouched, and runNotices does not count such a holder as a notice.
    if (n.openTotal.isZero()) return {};
    SheetPlan plan;
    plan.firstRow = kFixedFirstRow;
    plan.fullRow = kFixedFullRow;
    plan.textColumn = 2;
    plan.amountColumn = 55;
    plan.chargeLine = true;
    plan.chargeCaption = QStringLiteral("Gecikme Cezası");
    plan.heading = [&](report::StationeryPage& p, int s) {
        p.put(56, 2, QString::number(s));
        p.put(56, 3, dateText(today));
        p.put(9, 4, QString::number(n.MUKNO));
        p.put(9, 5, n.BILGI);
        // This layout prints the taxpayer's own address, the stationery layout the registry
        // person's.
        p.put(9, 6, n.taxpayerAddress);
    };
    const bool detailed = n.detailed;
    plan.lineText = [detailed](const NoticeLine& l) { return fixedLineText(l, detailed); };
    int row = 0;
    QList<report::StationeryPage> pages = writeBody(n, plan, serial, row);
    report::StationeryPage& last = pages.last();
    // The foot rows lie below the sheet-full row 16, so list, note and charge cannot overwrite
    // them. Continuation sheets before the last one carry no foot.
    putAmount(last, 55, 17, n.grandTotal(), 10);
    last.put(15, 18, lastPaymentText(n));
    if (!n.noteInFoot.isEmpty()) last.put(1, 19, n.noteInFoot);
    return pages;
}

QList<report::StationeryPage> stationeryNoticeSheets(const NoticeContent& n, const NoticeLayout& layout, int& serial,
                                                     const QDate& today, int pageRows)
{
    SheetPlan plan;
    plan.firstRow = std::max(0, layout.number("HBASSAT"));
    // Rows count from 0, so a page of 60 rows ends on row 59. With HBASSAT 8, an HSONSAT of 20 is
    // kept, while 70 or 0 both give 59.
    const int lastRow = std::max(1, pageRows - 1);
    const int full = layout.number("HSONSAT");
    // A sheet-full row not after the first list row never comes: the list runs down the page,
    // and the sheet ends before the page's last row instead of printing off it.
    plan.fullRow = full > plan.firstRow ? std::min(full, lastRow) : lastRow;
    plan.textColumn = std::max(0, layout.number("HACIK"));
    plan.amountColumn = std::max(0, layout.number("HTUT"));
    const QString GECDUR = layout.text("GECDUR").trimmed();
    // "L" puts the charge under the list, "S" puts it in the GBED cell, and another value prints
    // no separate charge. Which total goes to TOPTUT depends on DONDUR alone.
    plan.chargeLine = GECDUR == QLatin1String("L");
    plan.chargeCaption = QStringLiteral("Gecikme Bedeli");
    plan.heading = [&](report::StationeryPage& p, int s) {
        // An item whose cell is not set in the layout is left off the sheet.
        auto at = [&](const char* item, const QString& text) {
            if (const auto c = layout.cell(QString::fromLatin1(item))) p.put(c->second, c->first, text);
        };
        at("FISNO", QString::number(s));
        at("TARIH", dateText(today));
        at("ABNNO", QString::number(n.MUKNO));
        at("SCLNO", QString::number(n.TEKSICNO));
        at("ADSOY", n.BILGI);
        at("ADRES", n.registryAddress);
    };
    const bool detailed = n.detailed;
    plan.lineText = [detailed](const NoticeLine& l) { return stationeryLineText(l, detailed); };
    int row = 0;
    QList<report::StationeryPage> pages = writeBody(n, plan, serial, row);
    report::StationeryPage& last = pages.last();
    if (n.charge > Money() && GECDUR == QLatin1String("S")) {
        if (const auto c = layout.cell("GBED")) putAmount(last, c->second, c->first, n.charge, 8);
    }
    const bool chargeAdded = layout.text("DONDUR").trimmed() == QLatin1String("1");
    if (const auto c = layout.cell("TOPTUT"))
        putAmount(last, c->second, c->first, chargeAdded ? n.grandTotal() : n.openTotal, 10);
    if (const auto c = layout.cell("SONOD")) last.put(c->second, c->first, lastPaymentText(n));
    if (!n.noteInFoot.isEmpty()) last.put(10, 21, n.noteInFoot);
    for (int k = 1; k <= 8; ++k) {
        const QString text = layout.text(QStringLiteral("ACK%1").arg(k));
        if (text.trimmed().isEmpty()) continue;
        // The text is in ACK1, its row in ACK1_1 and its column in ACK1_2; the underscore is part
        // of the item name because cell() appends only the digit.
        if (const auto c = layout.cell(QStringLiteral("ACK%1_").arg(k))) last.put(c->second, c->first, text);
    }
    return pages;
}

std::optional<NoticeLayoutKind> layoutOfSetting(const QString& BFORM)
{
    switch (shell::printLayoutMode(BFORM)) {
    case shell::PrintLayoutMode::NotChosen: return NoticeLayoutKind::Fixed;
    case shell::PrintLayoutMode::Defined: return NoticeLayoutKind::Stationery;
    case shell::PrintLayoutMode::BuiltIn: {
        // at(0) needs at least one character, so this relies on printLayoutMode not answering
        // BuiltIn for a blank BFORM. A "6" leaves the switch and gives no layout.
        const QChar b = BFORM.trimmed().at(0);
        if (b >= QLatin1Char('2') && b <= QLatin1Char('5')) return NoticeLayoutKind::Fixed;
        break;
    }
    case shell::PrintLayoutMode::Other: break;
    }
    return std::nullopt;
}

QString noNoticeLayoutMessage(const QString& BFORM)
{
    return QStringLiteral("DİKKAT! Baskı formu \"%1\" ihbarname için tanımlı değil; ihbarnameler sabit formla "
                          "(\"2\"..\"5\") ya da İhbar Yazıcı Tanımları ile (\"F\") yazdırılır.")
        .arg(BFORM.trimmed());
}

QString NoticeRunResult::message() const
{
    if (!cancelled && !failed) return {};
    // A failure takes precedence over a cancel. The number shown is 0 when no notice went out
    // whole.
    QString text = failed ? QStringLiteral("DİKKAT! Yazdırma tamamlanamadı: %1\n").arg(error)
                          : QStringLiteral("Yazdırma durduruldu.\n");
    return text + kLastPrintedCaption + QString::number(lastMUKNO);
}

NoticeRunResult runNotices(db::Connection& connection, const NoticeRun& run, const shell::RateCache& rates,
                           const shell::CalculationSettings& settings, const SheetSink& sink,
                           const NoticeProgress& progress)
{
    NoticeRunResult result;
    // Shared by all notices: if the first takes two sheets, 1 and 2, the second starts at 3.
    int serial = 1;
    int done = 0;
    // Stays 0 when no rows are listed, because the number of holders is not known before the read.
    const int total = int(run.listed.size());
    const QDate today = run.options.now.date();
    const int pageRows = run.kind == NoticeLayoutKind::Stationery ? stationeryPageRows(run.layout.font()) : 0;
    try {
        // The callback returns true to go on, also for a holder it skips, and false to end the
        // read.
        readOpenDebts(connection, run.selection.readerFilter(), [&](const OpenDebtHolder& holder) {
            if (!run.listed.isEmpty()) {
                // Listed rows are not tested against the amount limits, but they still have to
                // come through readerFilter.
                if (!run.listed.contains({holder.MUKNO, holder.TEKSICNO})) return true;
            } else if (!run.selection.amountPasses(holder.openTotal().roundedToCents())) {
                return true;
            }
            const NoticeContent notice = noticeContent(holder, run.options, rates, settings);
            const QList<report::StationeryPage> sheets =
                run.kind == NoticeLayoutKind::Fixed
                    ? fixedNoticeSheets(notice, serial, today)
                    : stationeryNoticeSheets(notice, run.layout, serial, today, pageRows);
            // If the sink throws on the second of three sheets, the first stays counted in sheets,
            // but notices and lastMUKNO still stand at the holder before.
            for (const report::StationeryPage& sheet : sheets) {
                sink(sheet);
                ++result.sheets;
            }
            if (!sheets.isEmpty()) {
                ++result.notices;
                result.lastMUKNO = holder.MUKNO;
            }
            // Holders that gave no sheet count here, skipped ones do not. Progress is asked only
            // after a notice's last sheet, so a cancel does not split a notice.
            ++done;
            if (progress && !progress(done, total)) {
                result.cancelled = true;
                return false;
            }
            return true;
        });
    } catch (const std::exception& e) {
        result.failed = true;
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

NoticePrintJob::NoticePrintJob(QPrinter& printer, const QFont& font) : printer_(printer), font_(font) {}

// Ends the job if finish was not reached; after finish the painter is inactive and this does
// nothing.
NoticePrintJob::~NoticePrintJob()
{
    if (painter_ && painter_->isActive()) painter_->end();
}

void NoticePrintJob::add(const report::StationeryPage& page)
{
    // The job starts with the first sheet, so a run without sheets starts none. begin opens the
    // first page itself; newPage is needed from the second on.
    if (!painter_) {
        printer_.setFullPage(false);
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&printer_))
            throw report::ReportError(QStringLiteral("Yazıcı başlatılamadı: %1").arg(printer_.printerName()));
    } else if (!printer_.newPage()) {
        throw report::ReportError(QStringLiteral("Yazıcıda yeni sayfa açılamadı: %1").arg(printer_.printerName()));
    }
    painter_->setFont(font_);
    painter_->setPen(Qt::black);
    page.paint(*painter_);
    ++pages_;
}

bool NoticePrintJob::finish()
{
    // An inactive painter counts as finished: there was no sheet, the job has already ended, or
    // begin failed and add has thrown.
    if (!painter_ || !painter_->isActive()) return true;
    return painter_->end();
}

NoticePrintOutcome printNotices(db::Connection& connection, NoticeRun run, const QString& BFORM, QPrinter& printer,
                                const shell::RateCache& rates, const shell::CalculationSettings& settings,
                                const NoticeProgress& progress)
{
    NoticePrintOutcome outcome;
    const auto kind = layoutOfSetting(BFORM);
    if (!kind) return outcome;
    // run is a copy, so the caller's kind and layout stay as they were, and the kind passed in is
    // not used.
    run.kind = *kind;
    QFont font = fixedNoticeFont();
    if (run.kind == NoticeLayoutKind::Stationery) {
        const auto layout = readNoticeLayout(connection);
        if (!layout) {
            outcome.noLayout = true;
            return outcome;
        }
        run.layout = *layout;
        // Must be the font runNotices measures the page rows with, or the row limit would not
        // match the printed sheets.
        font = layout->font();
    }
    // Set before the run, so it stays true when the run fails or is cancelled; result tells those
    // cases apart.
    outcome.printed = true;
    if (shell::printLayoutMode(BFORM) == shell::PrintLayoutMode::NotChosen) outcome.layoutNote = kFixedInsteadMessage;
    NoticePrintJob job(printer, font);
    outcome.result = runNotices(connection, run, rates, settings,
                                [&job](const report::StationeryPage& p) { job.add(p); }, progress);
    // The job is ended after a failed or cancelled run too. An error from the run is kept, as it
    // came first.
    if (!job.finish() && !outcome.result.failed) {
        outcome.result.failed = true;
        outcome.result.error = QStringLiteral("Yazıcı işi bitirilemedi");
    }
    return outcome;
}

} // namespace debts
