/*
 * Prints the dispatched vouchers with taxpayer, date and amount. layout takes its period text from
 * the filter, values turns one row into the fields' order, and render joins the two for a whole
 * list; both can also serve rows fed one at a time.
 */
#include "accruals/tqrthklist2.h"

#include "accruals/accrual_lists_layout.h"
#include "platform/report/renderer.h"

namespace accruals {

QString TQRTHKLIST2::periodText(const DispatchFilter& filter)
{
    // A daily report shows only text1, followed by dots. The other types join both texts: "3" and
    // "5" give "3 / 5".
    if (filter.reportType == DispatchReportType::Daily) return filter.text1 + QStringLiteral(" ... ");
    return filter.text1 + QStringLiteral(" / ") + filter.text2;
}

report::Layout TQRTHKLIST2::layout(const DispatchFilter& filter, const QString& budgetYear) const
{
    ListReport listed;
    listed.title = title();
    listed.headerValues = {{QStringLiteral("Tahakkuk Dönemi"), periodText(filter)}, {QStringLiteral("Bütçe Yılı"), budgetYear}};
    // Seven columns share 190 mm, so widening one means narrowing another. Their order is the
    // order of values.
    listed.columns = {{"MUKNO", QStringLiteral("Abone No"), 18},
                    {"TEKSICNO", QStringLiteral("Ortak Sicil"), 18},
                    {"THKFISNO", QStringLiteral("Tahakkuk Fiş No"), 20},
                    {"TARIH", QStringLiteral("Tahakkuk Tarihi"), 20},
                    {"BILGI", QStringLiteral("Adı ve Soyadı"), 44},
                    {"ACIK", QStringLiteral("Fiş Açıklaması"), 40},
                    {"TOPTHK", QStringLiteral("Tahakkuk Tutarı"), 30, true}};
    return listLayout(header_, listed);
}

QVariantList TQRTHKLIST2::values(const DispatchRow& r)
{
    return {r.MUKNO, r.TEKSICNO, r.THKFISNO, r.TARIH, r.BILGI(), r.ACIK, r.TOPTHK.units()};
}

report::PageModel TQRTHKLIST2::render(const QList<DispatchRow>& rows, const DispatchFilter& filter,
                                      const QString& budgetYear) const
{
    report::Renderer renderer(layout(filter, budgetYear));
    for (const DispatchRow& r : rows) renderer.addRow(values(r));
    return renderer.finish();
}

} // namespace accruals
