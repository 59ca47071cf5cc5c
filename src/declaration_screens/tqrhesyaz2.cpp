/*
 * Prints declarations of several years as a plain list, one line per row in the order received.
 * The constructor prepares the page bands and the field names, and render supplies cells in the
 * same order. This sheet has no sum fields, so a row ends with its last visible column and the
 * summary carries just the user and the signature.
 */
#include "declaration_screens/tqrhesyaz2.h"

#include "declaration_screens/sheet_bands.h"
#include "platform/report/renderer.h"
#include "property/listed_row.h"

namespace declaration_screens {

namespace {

using report::Band;

// YIL stands before the property columns, so render puts the year ahead of propertyCells. The land
// unit value shown here is ARBIRDEG1, the figure computed for the row, and not the stored
// ARBIRDEG.
QList<SheetColumn> columnsOfList()
{
    return QList<SheetColumn>{{"YIL", "Yılı", 0.6, true}} + propertyColumns(0.9) + QList<SheetColumn>{
            {"ARBIRDEG1", "Arsa Birim Değ.", 1.0, true},
            {"INSBIRDEG", "İnş Birim Değ.", 1.0, true},
            {"INSMAL", "İnş. Mal. Bedeli", 1.2, true},
            {"KALFARK", "Kal. Farkı", 1.0, true},
            {"ASFARK", "Asan. Farkı", 1.0, true},
            {"ASPAY", "Aşınma Payı İnd.", 1.0, true},
            {"ARSADEG", "Arsa Değeri", 1.1, true},
            {"BEYAN", "Beyan Edilen Değer", 1.2, true},
            {"YDOR", "Y.D. Oranı", 0.7, true},
            {"MUAFTUT", "İnd. Tutarı", 1.0, true},
            {"VERMAT", "Vergi Matrahı", 1.2, true, true}};
}

} // namespace

QStringList TQRHESYAZ2::columnTitles()
{
    QStringList titles;
    for (const SheetColumn& c : columnsOfList()) titles << c.title;
    return titles;
}

// The tax year given here goes into the taxpayer block only; the rows carry their own years in
// YIL. The block and the column headings are page bands, so a list that runs over several pages
// repeats them.
TQRHESYAZ2::TQRHESYAZ2(const report::HeaderInfo& header, const SheetTaxpayer& taxpayer, int taxYear,
                       const QDate& today, const SheetSignature& signature)
{
    layout_.page = report::PageSetup::a4Landscape();
    layout_.documentTitle = title();
    const double width = layout_.page.bodyWidthMm();
    const SheetColumns columns(columnsOfList(), width);
    for (const SheetColumn& c : columns.columns()) layout_.fields << c.field;

    Band top(0);
    addSheetTop(top, header, title(), width);
    const double identity = addIdentityBlock(layout_, top, 16, taxpayer, QStringLiteral("Doğum yeri /tarihi"),
                                             QString::number(taxYear), today);
    top.heightMm = 16 + identity + 2;
    layout_.pageHeader = top;

    Band heads(10);
    columns.addHeadings(heads, 0.5, 9);
    layout_.columnHeader = heads;

    layout_.detail = columns.detail(4);

    Band summary(24);
    addSignature(layout_, summary, 3, header.user, signature);
    layout_.summary = summary;
}

// No sorting or grouping happens here: the caller's order is the printed order. The five cells
// between INSBIRDEG and BEYAN come from buildingCostCells and match the columns INSMAL to ARSADEG.
report::PageModel TQRHESYAZ2::render(const QList<CalculationRow>& rows) const
{
    report::Renderer renderer(layout_);
    for (const CalculationRow& c : rows) {
        const property::ListedRow& r = c.row;
        renderer.addRow(QVariantList{r.text("YIL")} + propertyCells(c) + QVariantList{c.ARBIRDEG1.toDisplay(),
                         money(r.value("INSBIRDEG"))}
                        + buildingCostCells(r) + QVariantList{money(r.value("BEYAN")),
                         money(r.value("YDOR")),
                         money(r.value("MUAFTUT")),
                         money(r.value("VERMAT"))});
    }
    return renderer.finish();
}

} // namespace declaration_screens
