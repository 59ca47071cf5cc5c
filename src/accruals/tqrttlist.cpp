/*
 * Prints the yearly summary of accruals and collections, one row per month. The heading texts and
 * six columns go into a ListReport, the months become value lists in the same column order, and
 * renderList makes the pages from both. Amounts that may be absent pass through cellUnits, which
 * the summary by account uses as well.
 */
#include "accruals/tqrttlist.h"

#include "accruals/accrual_lists_layout.h"

namespace accruals {

QVariant cellUnits(const std::optional<Money>& cell)
{
    // Zero and empty stay apart: a Money of zero gives a valid variant, and only a cell without a
    // value gives a null one.
    return cell ? QVariant(cell->units()) : QVariant();
}

report::PageModel TQRTTLIST::render(const QList<MonthRow>& rows, const CollectionReportHeading& heading) const
{
    ListReport listed;
    listed.title = title();
    // The revenue type goes in without a caption of its own, as its text alone.
    listed.headerValues = {{QStringLiteral("Çalışma Yılı"), heading.year},
                         {QStringLiteral("İşlem Tarihi"), heading.date.toString(u"dd.MM.yyyy")},
                         {QString(), heading.revenueType}};
    listed.columns = {{"AY", QStringLiteral("Ay Adı"), 25},
                    {"THKTOP", QStringLiteral("Yılı Tahakkuk Toplamı"), 33, true},
                    {"THSYIL", QStringLiteral("İlgili Yıl Tahakkukuna ait Tahsilatlar"), 33, true},
                    {"THSONC", QStringLiteral("Önceki yıl Tahakkuklarına ait Tahsilatlar"), 33, true},
                    {"THSTT", QStringLiteral("İlgili Yıl Tahakkuksuz Tahsilatları"), 33, true},
                    {"THSTOP", QStringLiteral("Yılı Tahsilat Toplamı"), 33, true}};
    QList<QVariantList> values;
    for (const MonthRow& r : rows)
        values << QVariantList{monthName(r.KAYNO), r.cells.THKTOP.units(), cellUnits(r.cells.THSYIL),
                               cellUnits(r.cells.THSONC), r.cells.THSTT.units(), r.cells.THSTOP.units()};
    return renderList(header_, listed, values);
}

} // namespace accruals
