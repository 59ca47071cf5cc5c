#pragma once

#include "common/money.h"
#include "declaration_screens/printing_screen_list.h"
#include "platform/report/page_model.h"
#include "platform/report/print_dialogs.h"
#include "property/listed_row.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace declaration_screens {

// The calculation sheets of the declaration printing screen: the one-year sheet "ZERPA VERGİ
// DEĞERİ" (TQRHESYAZ), the year-range list "ZERPA VERGİ  LİSTESİ" (TQRHESYAZ2) and the four-year
// period sheet "ZERPA VERGİ  BİLGİLER" (TQRHESYAZ1). Each takes the taxpayer's declaration rows
// marked for printing (YZDUR "1") with the kind, Ada and Parsel filters of the screen.

// --- values every sheet computes per row ---

// "Açıklama": the usage name for a building, the field-land kind for field land, empty for a plot.
QString descriptionOf(const property::ListedRow& row);
// Two whole numbers joined by "/" ("1/2"); an empty value prints empty.
QString fractionText(const QVariant& numerator, const QVariant& denominator);
// The unit value of the one-year sheet: for a revaluation row ("Y") ARBIRDEG + ARBIRDEG × the
// rate sum, at four decimals (an exact half to the even ten-thousandth); otherwise unchanged.
Money raisedUnitValue(Money ARBIRDEG, const QString& HESTUR, Money rateSum);
// The tax base cut towards zero to a whole multiple of the step VERYUV; unchanged for a step of 0.
Money cutBase(Money value, Money VERYUV);
// One step of the revaluation chain: value × percent / 100 rounded to two decimals, an exact
// half away from zero.
Money chainStep(Money value, Money percent);

// Masks of the sheets. "#,#.#": grouped, at most one decimal, nothing for 0; "#.#" the same
// without grouping; "###" a whole number, nothing for 0; "0.00" two decimals without grouping.
QString groupedOneDecimal(Money value);
QString oneDecimal(Money value);
QString wholeOrNothing(const QVariant& value);
QString twoDecimals(Money value);

// --- the one-year sheet ---

struct CalculationRow {
    property::ListedRow row; // the columns of the sheet's query
    QString ACIK, HIS, ARPAY;
    Money ARBIRDEG1; // one-year sheet and year-range list
    Money VERMAT1;   // one-year sheet: VERMAT cut by VERYUV
};

QList<CalculationRow> oneYearSheetRows(db::Connection& connection, qint64 MUKNO, int taxYear,
                                       const PrintFilters& filters, Money rateSum, Money VERYUV);

// --- the year-range list ---

struct YearRangeList {
    QList<CalculationRow> rows; // by YIL, EMTUR, EMHARNO
    int lookups = 0;            // start years, unit values and rate sums read (once per distinct key)
};
YearRangeList yearRangeRows(db::Connection& connection, qint64 MUKNO, int fromYear, int toYear,
                            const PrintFilters& filters);

// --- the four-year period sheet ---

// What the chain of one property needs. B the period's first year, Y the tax year.
struct ChainInput {
    int B = 0;
    int Y = 0;
    bool recompute = false;        // "Yılları Yeniden hesapla"
    QHash<int, Money> VERMATByYear; // the property's stored bases by year (missing: 0)
    QHash<int, Money> BEYANByYear;  // the property's declared values by year (missing: 0)
    QHash<int, Money> rates;        // YDOR.ORAN by year (missing: 0)
    Money rowBEYAN;                 // the value declared in the tax year
    Money VERYUV;
};
struct PeriodChain {
    std::array<std::optional<Money>, 4> values; // years B .. B+3; empty: not reached
    std::array<std::optional<Money>, 3> rates;  // rates of B .. B+2 leading to the next year
};
PeriodChain periodChain(const ChainInput& input);

struct PeriodSheetRow {
    CalculationRow base;
    PeriodChain chain;
};
struct PeriodSheet {
    int B = 0;
    QList<PeriodSheetRow> rows;
    int statements = 0; // statements run for the sheet
};
PeriodSheet periodSheetRows(db::Connection& connection, qint64 MUKNO, int taxYear, int periodStartYear,
                            const PrintFilters& filters, bool recompute, Money VERYUV);

// --- printing ---

// The order of every calculation sheet: the printer set-up (cancelled: nothing else happens and
// Cancelled comes back), then the document, then the preview for ONIZ "E" and the printer for
// anything else.
report::PrintOutcome printCalculationSheet(const std::function<report::PageModel()>& makeDocument,
                                           const QString& oniz);

} // namespace declaration_screens
