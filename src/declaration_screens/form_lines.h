#pragma once

#include "declaration_screens/three_column_form.h"

#include "common/codes.h"
#include "property/listed_row.h"

#include <QHash>
#include <QString>

namespace declaration_screens {

// The rows of Table II shared by the forms printed from the property records (TQRBIL...), those
// printed from the declarations (TQRBEY...) and the building's back page (TQRRAYIC).

// Which family a form belongs to; they differ in the building's row 4, the plot's row 7 and the
// calculation rows.
enum class FormSource { PropertyRecords, Declarations };

// The item rows of a kind under their side captions ("ADRES BİLGİLERİ", "TAPU BİLGİLERİ",
// "VERGİLENDİRMEYE İLİŞKİN BİLGİLER").
QList<FormSection> itemSections(PropertyKind kind, FormSource source);
// The calculation rows of the forms from declarations, the base line's caption label "MATRAH".
FormSection calculationSection(PropertyKind kind);

// The values of one property's slot by row key: the heading "H", the item rows and, from a
// declaration, the calculation rows.
QHash<QString, QString> slotValues(PropertyKind kind, FormSource source, const property::ListedRow& row);

// The base caption: "<year> YILI VERGİ MATRAHI (YDO:<rate>)".
QString baseCaption(int year, const QVariant& YDOR);

// The design of a kind's form of a family.
FormDesign formDesign(PropertyKind kind, FormSource source);

} // namespace declaration_screens
