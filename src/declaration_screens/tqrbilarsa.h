#pragma once

#include "declaration_screens/form_lines.h"

#include <QHash>
#include <QList>

namespace declaration_screens {

// "ZERPA VERGİSİ BİLDİRİMİ" of building plots, printed from the property records by the declaration-form screens: the
// marked open properties; three a page (three_column_form.h).
class TQRBILARSA {
public:
    static FormDesign design() { return formDesign(PropertyKind::Plot, FormSource::PropertyRecords); }
    // One page per three rows; the header labels and, per row, its slot values.
    static report::PageModel render(const QHash<QString, QString>& header, const QList<property::ListedRow>& rows);
};

} // namespace declaration_screens
