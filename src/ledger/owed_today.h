#pragma once

#include "common/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace db { class Connection; }

// What a taxpayer owes today, and what a line is charged on when it is paid late: one rule for
// every figure that tells a taxpayer what to pay (the cashier's offer and its charges, the debt
// statement, the notices, the accrual layout's "Toplam Borç"). The desk takes exactly these
// lines and charges exactly this, so no printed figure asks for money the desk will not take.
// The charge itself (rates, months, weekends, the discount) is the shell's GECIKMEBEDELI; this
// file decides which lines are owed, the amount a charge is computed on, the date it runs from
// and when it starts.
namespace ledger {

// A ledger line as the rule reads it, with what it needs of its accrual voucher.
struct OwedLine {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THKFISNO = 0;
    qint64 HARNO = 0;
    QString YHKOD;
    QString YIL;
    int DONEM = 0;
    QDate VTAR;
    Money TUTAR;
    Money KDV;
    qint64 THSFISNO = 0;
    qint64 ICRANO = 0;
    qint64 TAKFISNO = 0;
    qint64 YFISNO = 0;
    // The accrual voucher: whether there is one, its date, text and collection mode (THSDUR:
    // "A" paid line by line, any other non-empty value paid whole, empty: not collectable).
    bool hasVoucher = false;
    QDate voucherDate;
    QString voucherText;
    QString THSDUR;

    Money amount() const { return TUTAR + KDV; }
};

// --- the set of lines ---

// A line is owed today when the desk would take it: it is open (not collected), not under
// enforcement (ICRANO 0 or empty: the enforcement office collects it), and its accrual voucher
// exists and is collectable (THSDUR not empty). A voucher paid line by line ("A") offers every
// such line, its instalment and restructuring lines among them; a voucher paid whole offers
// only its lines outside an instalment plan (TAKFISNO 0 or empty), which the plan collects.
bool owedToday(const OwedLine& line);
// The same as SQL on the line alias `line` and the voucher alias `voucher` (TAHAK joined on the
// line's TUR, TEKSICNO, MUKNO and THKFISNO).
QString owedTodaySql(const QString& line, const QString& voucher);

// A plan holds the line: an instalment plan's line (TAKFISNO above 0) on a voucher not paid line
// by line. The desk takes it through the plan, never as a line; every other line the desk takes
// carries on every paper that lists it the charge the desk gives it, a plan line of a voucher
// paid line by line among them.
bool heldByPlan(const QString& THSDUR, qint64 TAKFISNO);
// The same as an SQL expression of 1 or 0 on the line alias `line` alone (its voucher looked up
// only for a plan line).
QString heldByPlanSql(const QString& line);

// --- the charge ---

// The amount a late line is charged on: its TUTAR, VAT not included.
Money chargeBase(const Money& TUTAR, const Money& KDV);
Money chargeBase(const OwedLine& line);
// The date a charge runs from: the line's due date, or its voucher's date when it has none.
QDate chargeDueDate(const QDate& VTAR, const QDate& voucherDate);
QDate chargeDueDate(const OwedLine& line);
// Whether a due date lies before a moment: its midnight is earlier (a line due today is due
// before any moment of today after midnight; the charge routine itself gives nothing until a
// whole day has passed).
bool dueBefore(const QDate& due, const QDateTime& moment);

// The charge routine: the shell's GECIKMEBEDELI bound to its rates and settings (see
// shell/owed_today_charge.h); it gets the account, the base, the due date and the calculation
// date, and returns the charge (and may report its discount through the binding).
using ChargeRule = std::function<Money(const QString& YHKOD, const Money& base, const QDate& due,
                                       const QDate& calculation)>;

// The late charge of a line computed on `calculation` when its due date lies before `dueBy`,
// else 0; a line whose base is not above 0 (a credit) draws none. Whether the line is owed is the caller's question (owedToday).
Money lateCharge(const QString& YHKOD, const Money& TUTAR, const Money& KDV, const QDate& due,
                 const QDateTime& dueBy, const QDate& calculation, const ChargeRule& charge);
// The charge of an owed line today: computed at `now`'s date when due before `now`; 0 for a
// line that is not owed.
Money chargeToday(const OwedLine& line, const QDateTime& now, const ChargeRule& charge);

// What is owed today over some lines: the owed lines' TUTAR + KDV and their charges.
struct OwedTotal {
    Money amount;
    Money charge;
    int lines = 0;
    Money total() const { return amount + charge; }
};
OwedTotal owedTotal(const QList<OwedLine>& lines, const QDateTime& now, const ChargeRule& charge);

// --- reading ---

// The lines a taxpayer owes today under one registry number (revenue type "2"), with their
// vouchers, in the order of the voucher's date, voucher and line number.
QList<OwedLine> readOwedLines(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO);

} // namespace ledger
