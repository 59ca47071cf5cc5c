#pragma once

#include "debts/debt_notices.h"
#include "platform/report/stationery.h"

#include <QDate>
#include <QFont>
#include <QHash>
#include <QVariant>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace db { class Connection; }

namespace debts {

// The notice layout of the stationery table (FORMTAN, TUR "2", CTUR "2", YZTUR "N"): of several
// matching rows the one with the lowest row number above 0.
struct NoticeLayout {
    int KAYNO = 0;
    QString FTYPE;
    int FNTSIZE = 0;
    QHash<QString, QVariant> values;

    int number(const QString& column) const { return values.value(column).toInt(); }
    QString text(const QString& column) const { return values.value(column).toString(); }
    // The item's cell, row from the column ending in 1, column from the one ending in 2; none
    // when both are 0 or either is missing.
    std::optional<QPair<int, int>> cell(const QString& item) const;
    // "COURIER NEW" (its stand-in) at FNTSIZE (10 when unset), bold for "K", italic for "E".
    QFont font() const;
};
std::optional<NoticeLayout> readNoticeLayout(db::Connection& connection);

inline const QString kNoLayoutMessage = QStringLiteral("DİKKAT FORM TANIMI YAPILMAMIŞ");
inline const QString kLastPrintedCaption = QStringLiteral("Son yazdırılan Mükellef No: ");

// The fixed layout: rows of the list 9 to 15, the sheet-full row 16, the foot on 17 to 19.
constexpr int kFixedFirstRow = 9;
constexpr int kFixedFullRow = 16;
// The fixed layout's font: "COURIER NEW" (its stand-in), regular, 9 points.
QFont fixedNoticeFont();

// The empty " Son Ödeme Tar." field as its mask shows it.
inline const QString kEmptyDateField = QStringLiteral("  .  .    ");

// The sheets of one notice. `serial` is the serial of the next sheet and moves on by the sheets
// made. The fixed layout makes nothing for an open total of 0.
QList<report::StationeryPage> fixedNoticeSheets(const NoticeContent& notice, int& serial, const QDate& today);
// `pageRows`: the cell rows of the page in the layout's font; a sheet never runs past them.
QList<report::StationeryPage> stationeryNoticeSheets(const NoticeContent& notice, const NoticeLayout& layout,
                                                     int& serial, const QDate& today, int pageRows);
// The cell rows of an A4 stationery page in the font.
int stationeryPageRows(const QFont& font);

// An amount right-aligned in a field `width` wide plus ",NN", at the field's column; an amount
// too wide for the field is printed whole, ending in the same column.
void putAmount(report::StationeryPage& page, int column, int row, const Money& amount, int width);

enum class NoticeLayoutKind { Fixed, Stationery };

// BFORM (shell::printLayoutMode): "2".."5" the fixed layout, "F" the stationery; none chosen
// (empty, as on a new database) the fixed layout too, which needs no definition, and the run says
// so (kFixedInsteadMessage); anything else (the receipts' own "0", "1", "6") none, and the print
// command says why (noNoticeLayoutMessage) before it asks for a printer.
std::optional<NoticeLayoutKind> layoutOfSetting(const QString& BFORM);

// Our own texts: the notices went out on the fixed layout since no print-layout mode is chosen;
// the mode names no notice layout.
inline const QString kFixedInsteadMessage =
    QStringLiteral("Baskı formu seçilmemiş; ihbarnameler sabit formla yazdırıldı.");
QString noNoticeLayoutMessage(const QString& BFORM);

struct NoticeRun {
    NoticeSelection selection;
    NoticeOptions options;
    // The rows of the list to print (MUKNO, TEKSICNO); empty: every row of the selection.
    QSet<QPair<qint64, qint64>> listed;
    NoticeLayoutKind kind = NoticeLayoutKind::Fixed;
    NoticeLayout layout;           // the stationery run's layout
};

struct NoticeRunResult {
    int notices = 0;
    int sheets = 0;
    qint64 lastMUKNO = 0;          // the taxpayer of the last notice whose sheets all went out
    bool cancelled = false;
    bool failed = false;
    QString error;
    // The message a cancelled or failed run ends with; empty for a finished one.
    QString message() const;
};

// Receives each sheet; what it throws fails the run.
using SheetSink = std::function<void(const report::StationeryPage&)>;
// Called after each notice with the notices done and the holders to go through; false cancels.
using NoticeProgress = std::function<bool(int done, int total)>;

// Walks the selection in one read, makes each notice and hands its sheets over. The serial
// counts from 1. Database errors and the sink's errors end the run as failed with the sheets
// made until then.
NoticeRunResult runNotices(db::Connection& connection, const NoticeRun& run, const shell::RateCache& rates,
                           const shell::CalculationSettings& settings, const SheetSink& sink,
                           const NoticeProgress& progress = {});

// One print job for a whole run: each sheet a page of the printer in the run's font.
class NoticePrintJob {
public:
    NoticePrintJob(QPrinter& printer, const QFont& font);
    ~NoticePrintJob();
    NoticePrintJob(const NoticePrintJob&) = delete;
    NoticePrintJob& operator=(const NoticePrintJob&) = delete;

    void add(const report::StationeryPage& page);   // raises report::ReportError when the printer fails
    // Ends the job; false when the printer reports a failure.
    bool finish();
    int pages() const { return pages_; }

private:
    QPrinter& printer_;
    QFont font_;
    std::unique_ptr<class QPainter> painter_;
    int pages_ = 0;
};

// The print command after the print dialog: the layout of BFORM, the run on one print job, the
// job ended. `noLayout` is set when BFORM is "F" and no layout row exists (nothing printed).
struct NoticePrintOutcome {
    bool printed = false;        // a run was made (BFORM known and a layout found)
    bool noLayout = false;
    NoticeRunResult result;
    QString layoutNote;          // kFixedInsteadMessage when the run took the fixed layout for want of a mode
};
NoticePrintOutcome printNotices(db::Connection& connection, NoticeRun run, const QString& BFORM, QPrinter& printer,
                                const shell::RateCache& rates, const shell::CalculationSettings& settings,
                                const NoticeProgress& progress = {});

} // namespace debts
