/*
 * Turns each declaration row, in the order given, into one building slot map;
 * renderThreeColumnForm does the paging, so an empty list yields no page.
 */
#include "declaration_screens/tqrbeybina.h"

namespace declaration_screens {

report::PageModel TQRBEYBINA::render(const QHash<QString, QString>& header, const QList<property::ListedRow>& rows)
{
    QList<QHash<QString, QString>> properties;
    properties.reserve(rows.size());
    for (const property::ListedRow& row : rows)
        properties.append(slotValues(PropertyKind::Building, FormSource::Declarations, row));
    return renderThreeColumnForm(design(), header, properties);
}

} // namespace declaration_screens
