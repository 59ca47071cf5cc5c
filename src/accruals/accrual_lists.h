#pragma once

#include "accruals/accrual_dispatch.h"
#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace db { class Connection; }

namespace accruals {

// The property-tax accrual lists by taxpayer ("TAHAKKUK LİSTESİ (Mükellef Bazında)"), by
// voucher ("... (Tahakkuk Fişleri Bazında)") and the summary by account ("TAHAKKUK İCMALİ").
// Month and year filters on a voucher date become ranges of TARIH, so the date's index serves
// them.

// A period of revenue type "2" as its box offers it; each item carries its own number.
struct PeriodItem {
    QString DONEM;
    int DON = 0;
};
QList<PeriodItem> propertyTaxPeriods(db::Connection& connection);
// The distinct years of all voucher dates, oldest first.
QList<int> voucherYears(db::Connection& connection);
// The period list 3 starts with: the smallest DON of type "2" whose VTAR lies after `now`; 0.
int firstOpenPeriod(db::Connection& connection, const QDate& now);

enum class TransferChoice { All = 0, Yes = 1, No = 2 };   // "Tümü", "Evet", "Hayır"

// The filters of the taxpayer list, which its summary takes over.
struct TaxpayerListFilter {
    int month = 0;        // 1..12; 0 "Tümü"
    int DON = 0;          // period; 0 "TÜMÜ"
    int year = 0;         // 0 "TÜMÜ"
    TransferChoice transfer = TransferChoice::All;
};
enum class TaxpayerSort { TaxpayerNo = 0, RegistryNo = 1, Name = 2 };

// How the lists by taxpayer and by voucher reach their rows. Paged, the first rows come after a
// read bounded by an index in every order: ranges of the number the list is ordered by
// (taxpayer, registry or voucher number, the vouchers' indexes), or, in name order, the names
// of the registry's name index (XSIC1) a few hundred persons at a time; then the rest in one
// statement (or, for the voucher list in number order, pages to the end). The rows, their order
// and the totals are those of the one statement, which `paged = false` runs alone.
struct ListReading {
    bool paged = true;
    int firstScreen = 200;      // rows the pages bring before the rest's statement
    int mostPages = 4;          // ... or pages read, where the numbers or names are sparse
    int namesPerPage = 500;     // persons of the name index one page of the name order spans
};

// "Emekli", "Normal", other codes as stored.
QString statusText(const QString& DURKOD);   // one rule for every accrual list (accrual_layouts.cpp)
// ADSOY for person kind "G", else KURUM.
QString personName(const QString& TUR, const QString& ADSOY, const QString& KURUM);

// One row per taxpayer and dispatch-list number (an empty number and 0 are two rows).
struct TaxpayerAccrualRow {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    QString TUR;
    QString DURKOD;
    QString ADSOY;
    QString BABA;
    QString KURUM;
    QVariant IRSNO;       // null when empty
    Money TOPTHK;
    QString BILGI() const { return personName(TUR, ADSOY, KURUM); }
    // "E" when the number is not 0, "H" when it is 0 or empty.
    QString Akt() const { return IRSNO.toLongLong() != 0 ? QStringLiteral("E") : QStringLiteral("H"); }
};
// The list's year is the tax year of the lines (YIL); the month is that of the voucher date.
QList<TaxpayerAccrualRow> taxpayerList(db::Connection& connection, const TaxpayerListFilter& filter, TaxpayerSort sort,
                                       const ListReading& reading = {});
// The same rows handed to `take` one at a time as they are read; false from `take` stops the
// read (and this returns false), so a window can show progress and a cancel.
bool forEachTaxpayerRow(db::Connection& connection, const TaxpayerListFilter& filter, TaxpayerSort sort,
                        const std::function<bool(const TaxpayerAccrualRow&)>& take, const ListReading& reading = {});
Money taxpayerListTotal(db::Connection& connection, const TaxpayerListFilter& filter);
// The total of rows a list read (the double click on the total under "Rapor Durumu: Pasif").
Money taxpayerRowsTotal(const QList<TaxpayerAccrualRow>& rows);

// The summary by account; its year is that of the voucher date. HKOD is the accounting code.
struct AccountSummaryRow {
    QString YHKOD;
    QString YHADI;
    QString HKOD;
    Money TOPTHK;
};
QList<AccountSummaryRow> accountSummary(db::Connection& connection, const TaxpayerListFilter& filter);
Money accountSummaryTotal(db::Connection& connection, const TaxpayerListFilter& filter);

// The voucher list: a period of the lines and the year of the voucher date.
struct VoucherListFilter {
    int DON = 0;
    int year = 0;
};
enum class VoucherSort { TaxpayerNo = 0, Name = 1, RegistryNo = 2, VoucherNo = 3 };
struct VoucherAccrualRow {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    QString TUR;
    QString ADSOY;
    QString KURUM;
    qint64 THKFISNO = 0;
    QDate TARIH;
    QString ACIK;
    QString DURKOD;
    Money TOPTHK;
    QString BILGI() const { return personName(TUR, ADSOY, KURUM); }
};
QList<VoucherAccrualRow> voucherList(db::Connection& connection, const VoucherListFilter& filter, VoucherSort sort,
                                     const ListReading& reading = {});
// The same rows one at a time, as forEachTaxpayerRow.
bool forEachVoucherRow(db::Connection& connection, const VoucherListFilter& filter, VoucherSort sort,
                       const std::function<bool(const VoucherAccrualRow&)>& take, const ListReading& reading = {});
Money voucherListTotal(db::Connection& connection, const VoucherListFilter& filter);
Money voucherRowsTotal(const QList<VoucherAccrualRow>& rows);

// The TARIH condition of a month (of every year between `years`' first and last) and/or a
// year, on the column given; empty when neither is chosen. Parameters are named with `prefix`.
SqlCondition dateCondition(const QString& column, int month, int year, const QList<int>& years,
                           const QString& prefix);

} // namespace accruals
