#pragma once

#include "common/money.h"
#include "declarations/valuation.h"
#include "platform/report/page_model.h"
#include "platform/report/print_dialogs.h"
#include "property/listed_row.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}
namespace shell {
class GlobalSettings;
}

namespace declarations {
class ValuationContext;
}

namespace declaration_screens {

// The two building value sheets of the building form screen, for the taxpayer's marked open
// buildings by property number.

// One line of the tax-value sheet: the building's place and areas and its valuation.
struct TaxValueLine {
    qint64 EMHARNO = 0;
    QString MAHALLE, CADDE, PAFTA, ADA, PARSEL, CILT, SAYFA, KULSEK;
    QVariant ARM2, HBYUZ; // as stored
    declarations::Valuation valuation;

    // A valuation that lacked data prints "HATA!" and stays out of the totals.
    bool failed() const { return !valuation.ValuationOk; }
};

struct TaxValueSheet {
    int year = 0;
    bool generalDeclarationYear = false;
    QList<TaxValueLine> lines;
    int valuations = 0; // valuations run for the sheet

    Money totalBase() const; // VERMAT of the valued lines
    Money totalTax() const;  // THKTUT of the valued lines
};

// The tax-value sheet of `year`: every marked open building of the taxpayer valued once through
// the context with a complete input (declared value 0, messages off, the general-year flag from
// VERDON), its property and last year's declaration read with the sheet's own two statements.
TaxValueSheet taxValueSheet(declarations::ValuationContext& context, qint64 MUKNO, int year);

// "Vergi Değeri Yazdır": the printer set-up, then the sheet of the working year YIL valued and
// shown by ONIZ ("E" preview, "H" printer). Nothing is valued when the set-up is cancelled.
report::PrintOutcome printTaxValueSheet(db::Connection& connection, const shell::GlobalSettings& settings, qint64 MUKNO,
                                        const QDate& today);

// The rows of the market-value sheet: the marked open buildings with the values of each one's
// declaration of `year` (empty without one).
QList<property::ListedRow> marketValueRows(db::Connection& connection, qint64 MUKNO, int year);

// "Rayiç Yazdır": the printer set-up, then one page per building, always in the preview; no
// marked building, no page and no preview.
report::PrintOutcome printMarketValueSheet(db::Connection& connection, const shell::GlobalSettings& settings,
                                           qint64 MUKNO, int year);

} // namespace declaration_screens
