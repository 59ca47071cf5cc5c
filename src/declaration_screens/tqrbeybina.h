#pragma once

#include "declaration_screens/form_lines.h"

#include <QHash>
#include <QList>

namespace declaration_screens {

// "ZERPA VERGİSİ BİLDİRİMİ" of buildings, printed from the declarations of a tax year: the
// marked declaration rows, with the calculation rows and the base caption; three a page (three_column_form.h).
class TQRBEYBINA {
public:
    static FormDesign design() { return formDesign(PropertyKind::Building, FormSource::Declarations); }
    // One page per three rows; the header labels and, per row, its slot values.
    static report::PageModel render(const QHash<QString, QString>& header, const QList<property::ListedRow>& rows);
};

} // namespace declaration_screens
