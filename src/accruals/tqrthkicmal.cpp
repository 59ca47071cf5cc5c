/*
 * Prints the accrual summary by account with its accounting code. render fills a ListReport with
 * period, year and columns, and renderList draws it with the rows' values.
 */
#include "accruals/tqrthkicmal.h"

#include "accruals/accrual_lists_layout.h"

namespace accruals {

report::PageModel TQRTHKICMAL::render(const QList<AccountSummaryRow>& rows, const QString& STDON,
                                      const QString& STYIL, const QString& totalText) const
{
    ListReport listed;
    listed.title = title();
    listed.headerValues = {{QStringLiteral("Tahakkuk Dönemi"), STDON}, {QStringLiteral("Tahakkuk Yılı"), STYIL}};
    listed.columns = {{"YHKOD", QStringLiteral("Hesap Kodu"), 20},
                    {"YHADI", QStringLiteral("Hesap Adı"), 80},
                    {"HKOD", QStringLiteral("Muhasebe Hesap Kodu"), 45},
                    {"TOPTHK", QStringLiteral("Tahakkuk Tutarı"), 45, true}};
    // The total is printed as the text handed in by the caller and is not added up from the rows,
    // so the caller must pass rows and text that belong together.
    listed.summaryAsText = true;
    listed.summaryText = totalText;
    QList<QVariantList> values;
    for (const AccountSummaryRow& r : rows) values << QVariantList{r.YHKOD, r.YHADI, r.HKOD, r.TOPTHK.units()};
    return renderList(header_, listed, values);
}

} // namespace accruals
