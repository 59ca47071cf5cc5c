#pragma once

#include "common/money.h"
#include "platform/db/dialect.h"
#include "property/listed_row.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

namespace db {
class Connection;
class Query;
} // namespace db

namespace declaration_screens {

// What the declaration printing screen (TFRMBEYYAZ) reads and writes without its widgets: the
// general declaration period of a tax year, the print marks of the taxpayer's declaration rows
// (BEYAN.YZDUR, "1" marked, "0" not), the list of one tax year and the filters of the prints.

// The general declaration period that holds a tax year and the revaluation rates summed from its
// start to the year before the tax year.
struct DeclarationPeriod {
    int PeriodStartYear = 0;  // VERDON.BASYIL; 0 when no period holds the year
    int PeriodEndYear = 0;    // VERDON.BITYIL; 0 when none
    Money RevaluationRateSum; // SUM(YDOR.ORAN) over PeriodStartYear .. year - 1, / 100, four decimals
};
DeclarationPeriod declarationPeriodOf(db::Connection& connection, int taxYear);

// SUM(YDOR.ORAN) of the years fromYear .. toYear (both included) divided by 100, rounded to
// four decimals; 0 when no rate falls in the range.
Money revaluationRateSum(db::Connection& connection, int fromYear, int toYear);

// A typed tax year: exactly four digits. Nothing for anything else.
std::optional<int> typedTaxYear(const QString& text);

// Every declaration row of the taxpayer, all years, marked or unmarked ("Tümünü Seç", "Tümünü
// Kaldır", the marking at activation). One short unit, committed at once, that writes only the
// rows whose mark differs. Returns the number of rows changed.
int markTaxpayerDeclarations(db::Connection& connection, qint64 MUKNO, bool marked);
// The mark of one property of the taxpayer in every tax year (the tick of the list); one short
// unit, only the rows that differ. Returns the number of rows changed.
int markPropertyDeclarations(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO, bool marked);

// The filters of the screen. kind 0 is every kind, 1 building, 2 plot, 3 field land. The typed
// prefixes are taken as typed (an apostrophe is part of them); a box of blanks sets no condition.
// Sayfa and Cilt narrow the on-screen list only, never a print.
struct PrintFilters {
    int kind = 0;
    QString ada, parsel, sayfa, cilt;
};

// Conditions on the declaration rows (alias B) with their parameters bound by name.
struct SqlConditions {
    QString sql;
    QList<QPair<QString, QVariant>> parameters;
    void bindTo(db::Query& query) const;
};
// The kind, Ada and Parsel conditions every print adds.
SqlConditions printConditions(db::DbType type, const PrintFilters& filters);
// The list's conditions: those of the prints, and Sayfa and Cilt.
SqlConditions listConditions(db::DbType type, const PrintFilters& filters);

// The list of the screen: the taxpayer's declaration rows of the tax year, marked or not, by
// property number: EMHARNO, EMTUR, MAHALLE, CADDE, PAFTA, ADA, SAYFA, PARSEL, CILT, YUZOLC,
// YZDUR, APT and KAPALI of the property (one statement; a missing property reads empty).
QList<property::ListedRow> declarationList(db::Connection& connection, qint64 MUKNO, int taxYear,
                                           const PrintFilters& filters);

// What the list shows in its computed columns.
QString markText(const property::ListedRow& row);        // "X" for "1"
QString placeText(const property::ListedRow& row);       // PAFTA / ADA / PARSEL
QString volumeText(const property::ListedRow& row);      // SAYFA / CILT
QString closedText(const property::ListedRow& row);      // "Kapalı" for KAPALI "E"

} // namespace declaration_screens
