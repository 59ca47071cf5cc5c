/*
 * Prints accrual vouchers as an eight-column list under a period and a year. The layout is built
 * first from those two texts and the fixed columns, then each voucher is turned into a plain list
 * of values and fed to the renderer, whose finish gives the page model. The values carry no field
 * names, so their order must stay that of the columns.
 */
#include "accruals/tqrthklist3.h"

#include "accruals/accrual_lists_layout.h"
#include "platform/report/renderer.h"

namespace accruals {

report::Layout TQRTHKLIST3::layout(const QString& period, const QString& year) const
{
    ListReport listed;
    listed.title = title();
    listed.headerValues = {{QStringLiteral("Tahakkuk Dönemi"), period}, {QStringLiteral("Tahakkuk Yılı"), year}};
    listed.columns = {{"THKFISNO", QStringLiteral("Thk. Fiş No"), 18},
                    {"TARIH", QStringLiteral("Tahak. Tarihi"), 20},
                    {"ACIK", QStringLiteral("Fiş Açıklaması"), 36},
                    {"MUKNO", QStringLiteral("Mükellef No"), 18},
                    {"BILGI", QStringLiteral("Adı ve Soyadı"), 40},
                    {"DURKOD", QStringLiteral("Durumu"), 16},
                    {"TEKSICNO", QStringLiteral("Tek Sicil No"), 18},
                    {"TOPTHK", QStringLiteral("Tahakkuk Tutarı"), 24, true}};
    return listLayout(header_, listed);
}

QVariantList TQRTHKLIST3::values(const VoucherAccrualRow& r)
{
    // Eight values for the eight columns, THKFISNO first and TOPTHK last. The amount goes in as
    // units() rather than as formatted text, and DURKOD is turned into its text here.
    return {r.THKFISNO, r.TARIH, r.ACIK, r.MUKNO, r.BILGI(), statusText(r.DURKOD), r.TEKSICNO, r.TOPTHK.units()};
}

report::PageModel TQRTHKLIST3::render(const QList<VoucherAccrualRow>& rows, const QString& period,
                                      const QString& year) const
{
    report::Renderer renderer(layout(period, year));
    for (const VoucherAccrualRow& r : rows) renderer.addRow(values(r));
    return renderer.finish();
}

} // namespace accruals
