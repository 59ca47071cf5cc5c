#pragma once

#include "ledger/ledger.h"
#include "collections/late_charge_moments.h"
#include "common/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }

namespace collections {

// One item the collection screen offers for payment: a whole accrual voucher that is paid whole
// (THSDUR "T"), or one line of a voucher paid line by line (THSDUR "A").
struct OfferRow {
    int KAYNO = 0;          // row number within the screen, from 1 in the order of reading
    QDate TARIH;            // date of the accrual voucher
    QString ACIK;           // whole voucher: its description; line: the account name
    qint64 HARNO = 0;       // whole voucher: 0
    qint64 THKFISNO = 0;
    QString THSDUR;         // "T" or "A"
    QDate VTAR;             // line: its due date; whole voucher: none
    QString YIL;
    int DONEM = 0;
    QString YHKOD;
    Money TUTAR;            // whole voucher: TUTAR + KDV of its open lines; line: its TUTAR
    Money KDV;              // whole voucher: 0
    Money GEC;              // the charge as of the moment the list was built (shown only)
    // What picking the row takes: a whole voucher's open lines, or the line itself.
    QList<ledger::LedgerLine> lines;

    bool wholeVoucher() const { return THSDUR == QLatin1String("T"); }
    Money amount() const { return TUTAR + KDV; }
};

inline const QString kWholeVoucher = QStringLiteral("T");
inline const QString kSingleLine = QStringLiteral("A");

// The open items of a taxpayer, numbered from `firstKAYNO`: first one row per voucher paid whole
// that still has an open line, then the lines of the vouchers paid line by line (instalment and
// restructuring lines among them) by year and period. A line is open when it is not collected
// (THSFISNO 0) and not under enforcement (ICRANO 0 or empty); a voucher paid whole counts and
// takes only its open lines that are outside an instalment plan (TAKFISNO 0), so a pick never
// collects a line twice. Lines without an accrual voucher row and vouchers without a collection
// mode (THSDUR empty) are not offered. Every charge is the informative one of the offer moment.
QList<OfferRow> readOffer(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO, const ChargeContext& context,
                          const QHash<QString, QString>& accountNames, int firstKAYNO = 1);

// The filter boxes "Türü" (an account code) and "Dönem" (a period number); empty = "TÜMÜ". A
// whole-voucher row has neither, so any filter hides it.
struct OfferFilter {
    QString YHKOD;
    std::optional<int> DONEM;

    bool active() const { return !YHKOD.isEmpty() || DONEM.has_value(); }
    bool accepts(const OfferRow& row) const;
};

// " Toplam" (amounts and VAT), "Gecikme" (charges) and " Borç Toplamı" (all three).
struct OfferTotals {
    Money amount;
    Money charge;
    Money debt;
};
OfferTotals offerTotals(const QList<const OfferRow*>& rows);

// The filter lists: "TÜMÜ" comes first on the screen, then these.
struct AccountItem {
    QString YHKOD;
    QString YHADI;
    QString item() const { return YHKOD + QLatin1Char(':') + YHADI; }
};
// The property-tax accounts (HESKOD of TUR "2") by code.
QList<AccountItem> accountItems(db::Connection& connection);
QHash<QString, QString> accountNames(const QList<AccountItem>& accounts);

struct PeriodItem {
    int DON = 0;
    QString DONEM;
};
// The property-tax periods (DONEM of TUR "2") by number.
QList<PeriodItem> periodItems(db::Connection& connection);

// One line of the "Tahakkuk Detayı" box of a whole voucher: every line of the voucher, paid or
// not, by line number. The voucher is the taxpayer's (registry and taxpayer number).
struct VoucherDetailLine {
    qint64 HARNO = 0;
    QString period;     // YIL "/" DONEM
    QString YHADI;
    Money TUTAR;
    Money KDV;
};
QList<VoucherDetailLine> voucherDetail(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO, qint64 THKFISNO,
                                       const QHash<QString, QString>& accountNames);

// "Zerpa Bilgisi": the property behind an offered line made from a declaration.
struct PropertyView {
    qint64 MUKNO = 0;
    QString EMTUR;
    qint64 EMHARNO = 0;
    int year = 0;
};
// The line's ILGNO names the declaration row (BEYAN, TTUR "A") whose kind and property number
// the view opens with the line's year; nothing for a whole-voucher row, a line without a
// declaration or a declaration without a property.
std::optional<PropertyView> propertyOfOfferRow(db::Connection& connection, qint64 MUKNO, const OfferRow& row);

} // namespace collections
