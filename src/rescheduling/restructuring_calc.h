#pragma once

#include "common/money.h"
#include "shell/calculations.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QVariant>
#include <QString>
#include <optional>

namespace db {
class Connection;
using Params = QList<QPair<QString, QVariant>>;   // as platform/db/connection.h names it
} // namespace db

namespace rescheduling {

// One payment option of the restructuring screen. The coefficient is held as an exact decimal
// (ten-thousandths), not read back from its Turkish text, so it is the same on every locale.
struct PaymentOption {
    QString item;          // "24 Eşit Taksit"
    int instalmentCount = 0;   // 0 for cash
    QString coefficientText;
    Money coefficient;     // 0 for cash
};
const QList<PaymentOption>& paymentOptions();
inline constexpr int kCashOption = 0;
// The option whose instalment count a saved restructuring has (its highest YTAKNO): 1 and any
// count that is no option give cash.
int optionForCount(int count);

// One working row: a gathered ledger line with its charge, index rate, reduction and, once an
// option is applied, its coefficient increase and new amount.
struct WorkingRow {
    int KAYNO = 0;
    qint64 HARNO = 0;
    qint64 THKFISNO = 0;
    QDate TARIH;           // the voucher's date
    QString ACIK;          // YIL/DONEM and the first 22 characters of the account name
    QDate VTAR;
    QString YIL;
    int lineDONEM = 0;     // the line's period (the working row's own DONEM is 0)
    QString YHKOD;
    Money TUTAR;
    Money KDV;
    Money GEC;             // late-payment charge: shown, never restructured
    int TUT1 = 0;          // index rate in hundredths of a percent
    Money TUT2;            // coefficient increase
    Money TUT3;            // new amount
    Money TUT4;            // reduction

    Money ANABORC() const { return TUTAR + KDV; }
    Money ISLTUT() const { return TUTAR + KDV - TUT4; }
    // The index amount, held at four decimals (an exact half to the even); a tenth of it with
    // cash; none for a credit line whose account has a reduction (TUT4 below 0).
    Money TEFETUT(bool cash) const;
    Money TOPLAM() const { return ANABORC() + GEC; }
    // The amount the index and the coefficient apply to: the debt less a positive reduction.
    Money base() const;
    Money indexRate() const { return Money::fromUnits(qint64(TUT1) * 100); }
};

struct WorkingTotals {
    Money STANA, STGEC, STTOPLAM, STTEFE, STKATSAYI, STYENI;
    Money STYAPTUT() const { return STYENI; }
    Money STARTIS() const { return STTEFE + STKATSAYI; }
};

// The charge rules and "now" of a gathering.
struct RestructuringContext {
    const shell::RateCache* rates = nullptr;
    shell::CalculationSettings settings;
    QDateTime now;
};

// The index rate, reduction and charge of one row; endMonth is the month the index runs to.
void fillRowAmounts(WorkingRow& row, const QVariant& YOR, int lawYear, int endMonth, const QDateTime& now,
                    const RestructuringContext& context, bool reductionWithVat);

// The lines a restructuring takes, read the same way by the screen's gathering and by the save's
// locked re-read: the taxpayer's open lines (the ledger's open line: THSFISNO 0 or empty) of
// the revenue type due on or before the cut-off date, in no instalment plan and no
// restructuring, each with its voucher header as T when it has one (a line whose header is
// missing is taken all the same). FROM and WHERE of the statement, on the alias TH, and the
// values they bind (TT, TSN, MN, YST).
QString restructurableLinesFrom();
QString restructurableLinesWhere();
db::Params restructurableLinesParams(const QString& TUR, qint64 TEKSICNO, qint64 MUKNO, const QDate& cutOffDate);

// THKDOLDUR's selection: the restructurable lines (above) by due date, with their amounts as of
// context.now, and the index running to the law year's month of today.
QList<WorkingRow> gatherRestructuringRows(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                          qint64 MUKNO, const QDate& cutOffDate, int lawYear,
                                          const RestructuringContext& context);

// THKGUNCELLE: the rows of a saved restructuring rebuilt from its archive rows, the index
// running to the month of the voucher date, the reduction on TUTAR alone, charges as of now.
QList<WorkingRow> gatherRestructuringViewRows(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                              qint64 MUKNO, qint64 YFISNO, int lawYear, const QDate& voucherDate,
                                              const RestructuringContext& context);

// A saved restructuring's header and schedule: voucher date and issuer, its highest instalment
// number and the first instalment's due date.
struct SavedRestructuring {
    bool found = false;
    QDate TARIH;
    QString DUZ;
    int maxYTAKNO = 0;
    QDate firstVTAR;
};
SavedRestructuring loadSavedRestructuring(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                          qint64 YFISNO);

// The working list's order (account, then due date).
void sortForList(QList<WorkingRow>& rows);

// Step O: TUT2 and TUT3 of every row for the option.
void applyOption(QList<WorkingRow>& rows, int optionIndex);
WorkingTotals workingTotals(const QList<WorkingRow>& rows, int optionIndex);
// New total ÷ count held at four decimals (an exact half to the even); 0 for cash.
Money instalmentAmount(Money newTotal, int instalmentCount);

// The first-date fields. Emptied: the default at once. Left: the repaired text.
QString dayFieldLeft(const QString& text);                    // EDGUN
QString monthFieldLeft(const QString& text, int lawFirstMonth); // EDAY
QString yearFieldLeft(const QString& text, int lawYear);      // EDYIL
QString dayFieldEmptied();
QString monthFieldEmptied(int lawFirstMonth);
QString yearFieldEmptied(int lawYear);

// The first due date of the fields as the save reads them: a day the month lacks becomes the
// month's last day (31 with month 9 is 30.09, 30 with month 2 is 28.02 or 29.02); a day or
// month of 0, or text that is no date, gives nullopt and names the field in `field`
// ("Ödeme Günü", "İlk Ay", "Yıl").
std::optional<QDate> firstDueDate(const QString& day, const QString& month, const QString& year,
                                  QString* field = nullptr);
// The due date of instalment n (1-based) counted from the first: one calendar month each, a
// day the month lacks becoming its last day, later ones from the shorter day.
QDate instalmentDueDate(const QDate& first, int n);

// The simulated payment schedule: N rows of the same four-decimal amount, due dates by the
// month advance from the first.
struct ScheduleRow {
    int KAYNO = 0;
    QDate THKTAR;
    Money TUTAR;
};
QList<ScheduleRow> scheduleRows(int count, Money amount, const QDate& first);

// The petition's debt list: one row per year, TUTAR + KDV + GEC, years ascending.
struct PetitionDebtRow {
    QString YIL;
    Money TUTAR;
};
QList<PetitionDebtRow> petitionDebtRows(const QList<WorkingRow>& rows);
// The kind of debt of a revenue type ("Zerpa Vergi Borçları" for "2").
QString petitionDebtKind(const QString& TUR);

// The payment state of a saved restructuring: one row per instalment and payment date.
struct RestructuringPaymentRow {
    int YTAKNO = 0;
    QDate VTAR;
    QDate TARIH;     // the collection voucher's date; invalid while unpaid
    Money TUTAR;
};
QList<RestructuringPaymentRow> restructuringPaymentRows(db::Connection& connection, const QString& TUR,
                                                        qint64 TEKSICNO, qint64 MUKNO, qint64 YFISNO);

// The maker's credit line at the foot of the restructuring printouts.
inline const QString kMakerCredit = QStringLiteral("ZEMO Yazılım");

inline const QString kWrongFirstDateRestructuring = QStringLiteral("DİKKAT! İlk Taksit Tarihi Hatalı.");

} // namespace rescheduling
