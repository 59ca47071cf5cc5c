/*
 * Describes the columns that read-only property lists share and builds the grid over them. Each
 * column pairs a title with a function that ListedRowsModel runs on a row when a cell is
 * displayed, so the texts are made on demand.
 */
#include "property/listed_columns.h"

#include "shell/screen_parts.h"

#include <QTableView>

namespace property {

ListedRowsModel::Column listedKindColumn()
{
    return {QStringLiteral("Türü"), [](const ListedRow& r) { return kindWord(r.text("EMTUR")); }};
}

// Door and flat share one column: KAPI 12 and DAIRE 3 show as "12/3", and two empty values still
// show "/".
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

// The parent owns the view, but setModel() does not take over the model, whose owner must keep it
// alive.
QTableView* listedGrid(QWidget* parent, ListedRowsModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    shell::setUpListGrid(grid);
    return grid;
}

} // namespace property
