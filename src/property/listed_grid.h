#pragma once

#include "property/listed_rows_model.h"
#include "shell/zform.h"

#include <QList>
#include <QSize>
#include <QString>

namespace property {

// The column groups the read-only property grids share (the changed owners, the co-owners of a
// deed entry, the parcel search); each grid strings together its own and adds what only it has.
using ListedColumns = QList<ListedRowsModel::Column>;

// "Türü": "Bina", "Arsa" or "Arazi" of EMTUR.
ListedRowsModel::Column listedKindColumn();
// "Mük.No", "Adı Soyadı", "Türü": whose property of which kind.
ListedColumns listedOwnerColumns();
// "Mahalle", "Cadde/Sokak", "K./D.No", "Pafta", "Ada", "Parsel", "Cilt", "Sayfa", "M2": where a
// property stands and its area.
ListedColumns listedPlaceColumns();

// A list grid (shell::setUpListGrid) over the model.
QTableView* listedGrid(QWidget* parent, ListedRowsModel* model);

// A window over one read-only property grid that reads its rows afresh at every showing (the
// changed owners TFRMEMDEGLST, the co-owners of a deed entry TFRMHISSE): its name, title, the
// property right and its size; the grid over the window's model and "ESC-Çıkış". Each window says
// its columns, what stands around the grid and what it reads.
class ListedGridForm : public shell::ZForm {
public:
    QTableView* Grid = nullptr;
    QPushButton* BtnCikis = nullptr;   // "ESC-Çıkış"

    ListedRowsModel& list() { return *model_; }
    // The rows afresh.
    virtual void SORGULA() = 0;

protected:
    ListedGridForm(shell::TDM& dm, const QString& name, const QString& title, QSize size, QWidget* parent);

    // The grid, in the window's column with all the height it can take.
    void addGrid(QVBoxLayout* layout, const ListedColumns& columns);

    void showEvent(QShowEvent* event) override;

    shell::TDM& dm_;
    ListedRowsModel* model_ = nullptr;
};

} // namespace property
