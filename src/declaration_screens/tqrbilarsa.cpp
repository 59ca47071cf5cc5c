/*
 * Builds plot slot values from the same kind and source as design() uses, so that their keys match
 * the rows the shared form prints.
 */
#include "declaration_screens/tqrbilarsa.h"

namespace declaration_screens {

report::PageModel TQRBILARSA::render(const QHash<QString, QString>& header, const QList<property::ListedRow>& rows)
{
    QList<QHash<QString, QString>> properties;
    properties.reserve(rows.size());
    for (const property::ListedRow& row : rows)
        properties.append(slotValues(PropertyKind::Plot, FormSource::PropertyRecords, row));
    return renderThreeColumnForm(design(), header, properties);
}

} // namespace declaration_screens
