#pragma once

#include "common/money.h"
#include "shell/calculations.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace db { class Connection; }

namespace debts {

// The debt statement of one taxpayer number or of one registry person over all of his taxpayer
// numbers. None shows no rows.
enum class StatementKind { None, Taxpayer, Registry };

// "Liste Durumu": "Borçlar (Tümü)", "Borçlar (Vadesi Gelen)", "Tahakkuklar".
enum class ListStatus { OpenDebts = 0, DueDebts = 1, Accruals = 2 };

// "Sıralama": "Tarih", "Vade", "Yıl/Dönem".
enum class StatementOrder { Date = 0, Due = 1, YearPeriod = 2 };

// What one fill reads from the screen.
struct StatementRequest {
    StatementKind kind = StatementKind::None;
    qint64 StatementRegistryNo = 0;
    qint64 StatementTaxpayerNo = 0;
    // The revenue type of the program-type box; empty or "0" for "Tümü" (the screen holds "2").
    QString revenueType = QStringLiteral("2");
    ListStatus status = ListStatus::OpenDebts;
    // The other-number box: 0 for "TÜMÜ", else the chosen registry number (taxpayer statement)
    // or taxpayer number (registry statement).
    qint64 otherNumber = 0;
    // "Yıl": empty for every year, else the lines' YIL must equal it.
    QString year;
    // "Yapılandırma ve Taksit Hariç": no plan rows.
    bool excludePlans = false;
};

// One statement row: a group of lines of a voucher paid whole, one line of a voucher paid line
// by line, or a group of lines of an instalment plan or a restructuring.
struct StatementRow {
    enum class Kind { Voucher, Line, Plan };
    Kind kind = Kind::Voucher;
    int KAYNO = 0;
    QDate TARIH;          // the voucher's date
    QString ACIK;         // the voucher's text; a line row: the account's name
    qint64 HARNO = 0;     // a line row's line, else 0
    qint64 THKFISNO = 0;
    QString THSDUR;       // "T" for voucher and plan rows, "A" for line rows
    Money TUTAR;          // voucher and plan rows: amount and VAT together
    Money KDV;            // line rows only
    Money GEC;            // the late-payment charge of the row's lines owed today
    Money OWED;           // TUTAR + KDV of the row's lines owed today (ledger::owedToday)
    QString TUR;
    // The other number: the lines' registry number in the taxpayer statement, the taxpayer
    // number in the registry statement.
    qint64 MUKNO = 0;
    QDate VTAR;
    int TAKNO = 0;
    QString YIL;
    int DONEM = 0;
    QString YHKOD;        // line rows only
    qint64 TAKFISNO = 0;  // plan rows: the voucher's plan numbers
    qint64 YFISNO = 0;

    Money TOPLAM() const { return TUTAR + KDV; }
    // "Toplam Borç": what the row's lines ask for today, as the desk takes them: the lines owed
    // today and their charge (a row of paid, enforcement or plan-held lines asks for nothing).
    Money GENTOP() const { return OWED + GEC; }
    QString DONYIL() const { return YIL + "/" + QString::number(DONEM); }
    // "V.G." for a line row whose due date is earlier than `now`, else empty.
    QString DUR(const QDateTime& now) const;
};

// The name a revenue type is shown by in the statement ("Zerpa" for "2"); empty for others.
QString revenueTypeName(const QString& TUR);

// The caption of the number column and of the other-number label.
QString otherNumberCaption(StatementKind kind);

struct StatementFill {
    QList<StatementRow> rows;
    bool failed = false;
    QString message;      // the message shown for a failed fill
};

// Test hook: runs before each pass (1, 2, 3); what it throws fails the fill there.
using PassHook = std::function<void(int pass)>;

// Builds the rows of the request: voucher rows, then line rows, then plan rows (left out when
// plans are excluded), each pass in voucher-date order, KAYNO counting from 1. Every line is read
// once, the three passes in one statement, and every charge is computed with the cached rates at
// `now`. A row's owed amount and charge are those of its lines owed today (ledger/owed_today.h):
// open, outside enforcement, of a collectable voucher and, for a voucher paid whole, outside its
// plan, charged on TUTAR; the row's accrued amount (TUTAR) still counts every line it lists. A failure stops the fill where it happened: the rows made until then come back with the
// message.
// Only reads: nothing is written and no unit of work is begun or ended.
StatementFill fillStatement(db::Connection& connection, const StatementRequest& request,
                            const shell::RateCache& rates, const shell::CalculationSettings& settings,
                            const QDateTime& now, const PassHook& beforePass = {});

// The late charge of an amount due on VTAR (the voucher's date when it has none): nothing unless
// that date is earlier than `now`; then the late-payment charge of `amount` on its account at
// `now` (ledger::lateCharge). The statement charges its owed lines through the ledger's rule.
Money lineCharge(const shell::RateCache& rates, const shell::CalculationSettings& settings, const QString& YHKOD,
                 const Money& amount, const QDate& VTAR, const QDate& voucherDate, const QDateTime& now);

struct StatementTotals {
    Money accrued;   // TUTAR + KDV of every listed line
    Money owed;      // TUTAR + KDV of the listed lines owed today
    Money charge;    // GEC
    Money grand;     // what is owed today: owed + charge, the desk's " Borç Toplamı"
};
StatementTotals statementTotals(const QList<StatementRow>& rows);

// The rows in the order of "Sıralama": by voucher date, due date, or year then period; rows
// that tie keep their KAYNO order.
QList<StatementRow> orderedRows(QList<StatementRow> rows, StatementOrder order);

} // namespace debts
