#include "accruals/tqrthklist2.h"

#include "accruals/accrual_lists_layout.h"

namespace accruals {

QString TQRTHKLIST2::periodText(const DispatchFilter& filter)
{
    if (filter.reportType == DispatchReportType::Daily) return filter.text1 + QStringLiteral(" ... ");
    return filter.text1 + QStringLiteral(" / ") + filter.text2;
}

report::PageModel TQRTHKLIST2::render(const QList<DispatchRow>& rows, const DispatchFilter& filter,
                                      const QString& budgetYear) const
{
    ListReport spec;
    spec.title = title();
    spec.headerValues = {{QStringLiteral("Tahakkuk Dönemi"), periodText(filter)}, {QStringLiteral("Bütçe Yılı"), budgetYear}};
    spec.columns = {{"MUKNO", QStringLiteral("Abone No"), 18},
                    {"TEKSICNO", QStringLiteral("Ortak Sicil"), 18},
                    {"THKFISNO", QStringLiteral("Tahakkuk Fiş No"), 20},
                    {"TARIH", QStringLiteral("Tahakkuk Tarihi"), 20},
                    {"BILGI", QStringLiteral("Adı ve Soyadı"), 44},
                    {"ACIK", QStringLiteral("Fiş Açıklaması"), 40},
                    {"TOPTHK", QStringLiteral("Tahakkuk Tutarı"), 30, true}};
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const DispatchRow& r : rows)
        values << QVariantList{r.MUKNO, r.TEKSICNO, r.THKFISNO, r.TARIH, r.BILGI(), r.ACIK, r.TOPTHK.units()};
    return renderList(header_, spec, values);
}

} // namespace accruals
