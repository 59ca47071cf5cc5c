#pragma once

#include "common/money.h"

#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }

namespace accruals {

// What was accrued against what was collected, per month ("AYLIK TAHAKKUK VE TAHSİLAT İCMALİ")
// or per revenue account ("TAHAKKUK VE TAHSİLAT İCMALİ (Hesap Bazında)"). Each is a few grouped
// statements over the year, never a statement per cell.

// The year box: "TÜMÜ", a year, or no item selected (the working year then stands as the year
// value, but no year counts as chosen).
struct YearChoice {
    enum Kind { None, All, Year } kind = None;
    int year = 0;          // Year: the chosen year; None: the working year
    static YearChoice all() { return {All, 0}; }
    static YearChoice of(int y) { return {Year, y}; }
    static YearChoice none(int workingYear) { return {None, workingYear}; }
    bool chosen() const { return kind == Year; }
    int value() const { return kind == All ? 0 : year; }   // the year value y of the statements
};

// THKTOP accrued, THSYIL collected of the year's accruals, THSONC of earlier years', THSTT
// without accrual, THSTOP all collected, KALAN accrued and not collected (never below 0).
// An empty optional is an empty cell.
struct CollectionCells {
    Money THKTOP;
    std::optional<Money> THSYIL;
    std::optional<Money> THSONC;
    Money THSTT;
    Money THSTOP;
    std::optional<Money> KALAN;
};

struct MonthRow {
    int KAYNO = 0;   // 1..12
    CollectionCells cells;
};
// "OCAK" .. "ARALIK"; empty outside 1..12.
QString monthName(int month);
// Twelve rows, January first. The accrued amount is taken by the line's period (DONEM) as month.
QList<MonthRow> monthlySummary(db::Connection& connection, const QString& revenueType, const YearChoice& year);

struct AccountRow {
    QString TUR;
    QString YHKOD;
    QString YHADI;
    CollectionCells cells;
};
// "Su", "Ze.", "Kir", "Rek", "Çtv", "Gtt", "Slm" for "1".."7".
QString shortTypeText(const QString& TUR);
// One row per account of the type that has lines (only lines of vouchers with `accruedOnly`,
// "Tahakuklu Hesaplar"), by type and code.
QList<AccountRow> accountCollectionSummary(db::Connection& connection, const QString& revenueType,
                                           const YearChoice& year, bool accruedOnly);

// The sums of every amount column (the reports' "TOPLAM"): empty cells count as 0.
CollectionCells columnTotals(const QList<CollectionCells>& cells);

} // namespace accruals
