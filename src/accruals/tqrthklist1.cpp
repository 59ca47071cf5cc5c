/*
 * Prints the taxpayers with their accrued amounts. layout and values are separate so that a caller
 * can stream rows into its own renderer; render does the same for a list already in memory.
 */
#include "accruals/tqrthklist1.h"

#include "accruals/accrual_lists_layout.h"
#include "platform/report/renderer.h"

namespace accruals {

report::Layout TQRTHKLIST1::layout(const QString& period, const QString& year) const
{
    ListReport listed;
    listed.title = title();
    listed.headerValues = {{QStringLiteral("Tahakkuk Dönemi"), period}, {QStringLiteral("Tahakkuk Yılı"), year}};
    // The widths add up to 190 mm. A column added, removed or moved here needs the same change in
    // values, which matches by position.
    listed.columns = {{"MUKNO", QStringLiteral("Abone No"), 20},
                    {"TEKSICNO", QStringLiteral("Tek Sicil No"), 20},
                    {"DURKOD", QStringLiteral("Mükellef Durumu"), 24},
                    {"BILGI", QStringLiteral("Adı ve Soyadı"), 60},
                    {"BABA", QStringLiteral("Baba Adı"), 30},
                    {"TOPTHK", QStringLiteral("Tahakkuk Tutarı"), 36, true}};
    return listLayout(header_, listed);
}

QVariantList TQRTHKLIST1::values(const TaxpayerAccrualRow& r)
{
    // The status code is printed as its text, and the amount goes in as units.
    return {r.MUKNO, r.TEKSICNO, statusText(r.DURKOD), r.BILGI(), r.BABA, r.TOPTHK.units()};
}

report::PageModel TQRTHKLIST1::render(const QList<TaxpayerAccrualRow>& rows, const QString& period,
                                      const QString& year) const
{
    report::Renderer renderer(layout(period, year));
    for (const TaxpayerAccrualRow& r : rows) renderer.addRow(values(r));
    return renderer.finish();
}

} // namespace accruals
