/*
 * Prints the dispatch summary by account. render describes the heading values and columns in a
 * ListReport, turns each summary row into a list of values and leaves the drawing to renderList.
 */
#include "accruals/tqrthkicm2.h"

#include "accruals/accrual_lists_layout.h"

namespace accruals {

report::PageModel TQRTHKICM2::render(const DispatchSummary& summary, const DispatchHeading& heading,
                                     const QString& year) const
{
    ListReport listed;
    listed.title = title();
    listed.headerValues = {{QStringLiteral("Tahakkuk Tarihi"), heading.STVER1 + QStringLiteral("   ") + heading.STVER2},
                         {QStringLiteral("Tahakkuk Yılı"), year}};
    // The widths add up to 190 mm. Columns marked true carry amounts, and the values below must
    // keep this order.
    listed.columns = {{"YHKOD", QStringLiteral("Hes. Kodu"), 18},
                    {"YHADI", QStringLiteral("Hesap Açıklaması"), 70},
                    {"TUTAR", QStringLiteral("Mevcut Yıl Tutarı"), 34, true},
                    {"KDV", QStringLiteral("K.D.V. Tutarı"), 34, true},
                    {"TOPTHK", QStringLiteral("Toplam Tahakkuk"), 34, true}};
    QList<QVariantList> values;
    // Amounts go in as units, not as text; TOPTHK is computed by the row itself.
    for (const DispatchSummaryRow& r : summary.rows)
        values << QVariantList{r.YHKOD, r.YHADI, r.TUTAR.units(), r.KDV.units(), r.TOPTHK().units()};
    return renderList(header_, listed, values);
}

} // namespace accruals
