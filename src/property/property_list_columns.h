#pragma once

#include "property/property_list_model.h"

#include <QColor>
#include <QList>
#include <QString>

namespace property {

// The column groups the property register's lists share; each list strings together its own
// (setColumns(ownerColumns() + placeColumns() + ...)) and adds the columns only it has.
using ListColumns = QList<PropertyListModel::Column>;

// "Türü": "Bina", "Arsa" or "Arazi" of EMTUR, on the given background (none: the grid's own).
ListColumns kindColumn(const QColor& background = {});
// "Mük. No", "Adı Ve Soyadı".
ListColumns ownerColumns();
// "Mahallesi", "Cadde/Sokak".
ListColumns placeColumns();
// "Arsa m2", "Bina m2" of the two area fields, then "Hisse".
ListColumns areaShareColumns(const QString& landField, const QString& buildingField);
// "Pafta", "Ada", "Parsel", "Cilt", "Sayfa": where a property stands in the land register.
ListColumns deedColumns();
// "Arsa Oranı", "İnş.Türü", "İnş. Sınıfı", "Kullanım Şekli", "Asan.", "Klf.", "Muaf.".
ListColumns buildingColumns();

} // namespace property
