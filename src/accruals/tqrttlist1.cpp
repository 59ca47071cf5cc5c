/*
 * Prints the yearly accrual and collection summary with one row per revenue account and a last
 * column for what remains. It works as the monthly summary does: headings and columns go into a
 * ListReport, rows into value lists, and renderList joins the two. Both share the heading type and
 * cellUnits.
 */
#include "accruals/tqrttlist1.h"

#include "accruals/accrual_lists_layout.h"

namespace accruals {

report::PageModel TQRTTLIST1::render(const QList<AccountRow>& rows, const CollectionReportHeading& heading) const
{
    ListReport listed;
    listed.title = title();
    listed.headerValues = {{QStringLiteral("Çalışma Yılı"), heading.year},
                         {QStringLiteral("İşlem Tarihi"), heading.date.toString(u"dd.MM.yyyy")},
                         {QString(), heading.revenueType}};
    listed.columns = {{"PRG", QStringLiteral("Prg"), 10},
                    {"YHADI", QStringLiteral("Hesap Adı"), 40},
                    {"THKTOP", QStringLiteral("Yılı Tahakkuk Toplamı"), 24, true},
                    {"THSYIL", QStringLiteral("İlgili Yıl Tahakkukuna ait Tahsilatlar"), 24, true},
                    {"THSONC", QStringLiteral("Önceki yıl Tahakkuklarına ait Tahsilatlar"), 24, true},
                    {"THSTT", QStringLiteral("İlgili Yıl Tahakkuksuz Tahsilatları"), 24, true},
                    {"THSTOP", QStringLiteral("Yılı Tahsilat Toplamı"), 24, true},
                    {"KALAN", QStringLiteral("Kalan Tahakkuk"), 24, true}};
    QList<QVariantList> values;
    // Eight values in the order of the columns above, so a column moved there must be moved here
    // too. THSYIL, THSONC and KALAN may be empty and go through cellUnits; the other three amounts
    // are read directly.
    for (const AccountRow& r : rows)
        values << QVariantList{shortTypeText(r.TUR),       r.YHADI,
                               r.cells.THKTOP.units(),     cellUnits(r.cells.THSYIL),
                               cellUnits(r.cells.THSONC),  r.cells.THSTT.units(),
                               r.cells.THSTOP.units(),     cellUnits(r.cells.KALAN)};
    return renderList(header_, listed, values);
}

} // namespace accruals
