#pragma once

#include "property/listed_rows_model.h"

#include <QList>

class QTableView;
class QWidget;

namespace property {

// The column groups the read-only property grids share (the changed owners, the co-owners of a
// deed entry, the parcel search); each grid strings together its own and adds what only it has.
using ListedColumns = QList<ListedRowsModel::Column>;

// "Türü": "Bina", "Arsa" or "Arazi" of EMTUR.
ListedRowsModel::Column listedKindColumn();
// "Mahalle", "Cadde/Sokak", "K./D.No", "Pafta", "Ada", "Parsel", "Cilt", "Sayfa", "M2": where a
// property stands and its area.
ListedColumns listedPlaceColumns();

// A list grid (shell::setUpListGrid) over the model.
QTableView* listedGrid(QWidget* parent, ListedRowsModel* model);

} // namespace property
