#include "accruals/tqrthklist3.h"

#include "accruals/accrual_lists_layout.h"

namespace accruals {

report::PageModel TQRTHKLIST3::render(const QList<VoucherAccrualRow>& rows, const QString& period,
                                      const QString& year) const
{
    ListReport spec;
    spec.title = title();
    spec.headerValues = {{QStringLiteral("Tahakkuk Dönemi"), period}, {QStringLiteral("Tahakkuk Yılı"), year}};
    spec.columns = {{"THKFISNO", QStringLiteral("Thk. Fiş No"), 18},
                    {"TARIH", QStringLiteral("Tahak. Tarihi"), 20},
                    {"ACIK", QStringLiteral("Fiş Açıklaması"), 36},
                    {"MUKNO", QStringLiteral("Mükellef No"), 18},
                    {"BILGI", QStringLiteral("Adı ve Soyadı"), 40},
                    {"DURKOD", QStringLiteral("Durumu"), 16},
                    {"TEKSICNO", QStringLiteral("Tek Sicil No"), 18},
                    {"TOPTHK", QStringLiteral("Tahakkuk Tutarı"), 24, true}};
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const VoucherAccrualRow& r : rows)
        values << QVariantList{r.THKFISNO, r.TARIH, r.ACIK, r.MUKNO, r.BILGI(), statusText(r.DURKOD), r.TEKSICNO,
                               r.TOPTHK.units()};
    return renderList(header_, spec, values);
}

} // namespace accruals
