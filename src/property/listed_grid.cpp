/*
 * Supplies shared columns and a base window for read-only property grids. A derived window calls
 * addGrid() while it is being built, then fills the model in SORGULA(), which runs at each show
 * event. The columns turn the model's rows into cell texts.
 */
#include "property/listed_grid.h"

#include "property/property_record.h"
#include "shell/handler_boundary.h"
#include "shell/screen_panels.h"

#include <QTableView>
#include <QVBoxLayout>

namespace property {

ListedRowsModel::Column listedKindColumn()
{
    return {QStringLiteral("Türü"), [](const ListedRow& r) { return kindWord(r.text("EMTUR")); }};
}

// The first column is right-aligned as a number; the name column picks between person and
// institution through personName().
ListedColumns listedOwnerColumns()
{
    return {
        {QStringLiteral("Mük.No"), [](const ListedRow& r) { return plainText(r.value("MUKNO")); }, true},
        {QStringLiteral("Adı Soyadı"), [](const ListedRow& r) { return personName(r); }},
        listedKindColumn(),
    };
}

ListedColumns listedPlaceColumns()
{
    return {
        {QStringLiteral("Mahalle"), [](const ListedRow& r) { return r.text("MAHALLE"); }},
        {QStringLiteral("Cadde/Sokak"), [](const ListedRow& r) { return r.text("CADDE"); }},
        {QStringLiteral("K./D.No"), [](const ListedRow& r) { return r.text("KAPI") + "/" + r.text("DAIRE"); }},
        {QStringLiteral("Pafta"), [](const ListedRow& r) { return r.text("PAFTA"); }},
        {QStringLiteral("Ada"), [](const ListedRow& r) { return r.text("ADA"); }},
        {QStringLiteral("Parsel"), [](const ListedRow& r) { return r.text("PARSEL"); }},
        {QStringLiteral("Cilt"), [](const ListedRow& r) { return r.text("CILT"); }},
        {QStringLiteral("Sayfa"), [](const ListedRow& r) { return r.text("SAYFA"); }},
        {QStringLiteral("M2"), [](const ListedRow& r) { return plainText(r.value("YUZOLC")); }, true},
    };
}

// Setting the model gives the view no ownership of it; in ListedGridForm both are children of the
// window.
QTableView* listedGrid(QWidget* parent, ListedRowsModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    shell::setUpListGrid(grid);
    return grid;
}

// Leaves Grid, BtnCikis and model_ null: the grid and model come with addGrid(), the button from
// the derived window.
ListedGridForm::ListedGridForm(shell::TDM& dm, const QString& name, const QString& title, QSize size,
                               QWidget* parent)
    : ZForm(parent), dm_(dm)
{
    setObjectName(name);
    setWindowTitle(title);
    setScreenRight(kPropertyRightCode);
    resize(size);
}

// Must run before list() is used, since that dereferences model_. The stretch of 1 gives the grid
// the spare height.
void ListedGridForm::addGrid(QVBoxLayout* layout, const ListedColumns& columns)
{
    model_ = new ListedRowsModel(this);
    model_->setColumns(columns);
    Grid = listedGrid(this, model_);
    layout->addWidget(Grid, 1);
}

// The base class handles the event first. The read is guarded so that a failure does not escape as
// an exception into Qt's event handling.
void ListedGridForm::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { SORGULA(); });
}

} // namespace property
