/*
 * Lays out the calculation sheet once in the constructor and then prints lists of calculation rows
 * through that layout. The two halves meet only by position: the constructor lists the field names
 * column by column with the sum fields behind them, and render has to hand over its cells in
 * exactly that order. Display text fills the columns, while bare units fill the sum fields behind
 * the totals. A column that is added, moved or dropped therefore needs the same change in render.
 */
#include "declaration_screens/tqrhesyaz.h"

#include "declaration_screens/sheet_bands.h"
#include "platform/report/renderer.h"
#include "property/listed_row.h"

namespace declaration_screens {

namespace {

using report::Band;
using report::Item;

// The property columns come first because render starts each row with propertyCells; INSMAL to
// ARSADEG stand together because buildingCostCells delivers them as one run.
QList<SheetColumn> columnsOfSheet()
{
    return propertyColumns(1.0) + QList<SheetColumn>{
            {"ARBIRDEG", "Arsa Birim Değ.", 1.0, true},
            {"ARBIRDEG1", "Arsa Brm (ydor)", 1.0, true},
            {"INSBIRDEG", "İnş Birim Değ.", 1.0, true},
            {"BYASI", "Bina Yaşı", 0.6, true},
            {"INSMAL", "İnş. Mal. Bedeli", 1.2, true},
            {"KALFARK", "Kal. Farkı", 1.0, true},
            {"ASFARK", "Asan. Farkı", 1.0, true},
            {"ASPAY", "Aşınma Payı İnd.", 1.0, true},
            {"ARSADEG", "Arsa Değeri", 1.1, true},
            {"ASGARI", "Asgari Beyan Değeri", 1.2, true},
            {"VERMAT", "Beyan Değeri (YDOR)", 1.2, true},
            {"MUAFTUT", "İnd. Tutarı", 1.0, true},
            {"OVMAT", "Önc.Yıl Vergi Matrahı", 1.2, true},
            {"YDOR", "Y.D Artış Oranı", 0.6, true},
            {"VERMAT1", "Vergi Matrahı", 1.2, true},
            {"ORAN", "Vergi Oranı Binde", 0.6, true},
            {"THKTUT", "Vergi Tutarı", 1.1, true},
            {"BORC", "Borç Toplamı", 1.0, true}};
}

// Names the totals and fixes the order of the hidden sum fields, so render has to append its units
// in this order. BORC is listed although its cell is blank: render feeds it a constant zero.
const QStringList kSummed = {"HESM2", "VERMAT", "VERMAT1", "THKTUT", "BORC"};

} // namespace

QStringList TQRHESYAZ::columnTitles()
{
    QStringList titles;
    for (const SheetColumn& c : columnsOfSheet()) titles << c.title;
    return titles;
}

// Converts pixels at 96 to the inch into millimetres: 260 * 25.4 / 96 is about 68.8 mm, and 90
// gives about 23.8 mm.
double TQRHESYAZ::headerHeightMm(bool letter)
{
    return (letter ? 260 : 90) * 25.4 / 96;
}

TQRHESYAZ::TQRHESYAZ(const report::HeaderInfo& header, const SheetTaxpayer& taxpayer, int taxYear, const QDate& today,
                     const CoveringLetter& letter, const SheetSignature& signature)
{
    layout_.page = report::PageSetup::a4Landscape();
    layout_.documentTitle = title();
    const double width = layout_.page.bodyWidthMm();
    const SheetColumns columns(columnsOfSheet(), width);
    for (const SheetColumn& c : columns.columns()) layout_.fields << c.field;
    addSumFields(layout_, kSummed);

    Band top(headerHeightMm(letter.on));
    addSheetTop(top, header, title(), width);
    // The flag that chose the taller band also decides whether the letter is drawn; its lowest
    // item ends at 63 mm, far below the foot of the short band.
    if (letter.on) {
        top.add(Item::label(QRectF(0, 16, 14, 4.5), QStringLiteral("Konu :"), sheetFont(8, true)).named("LBLKONU"));
        top.add(Item::label(QRectF(14, 16, 150, 4.5), letter.EDKONU, sheetFont(8)).named("KONU"));
        top.add(Item::label(QRectF(0, 21, 14, 4.5), QStringLiteral("Sayı :"), sheetFont(8, true)).named("LBLSAYI"));
        top.add(Item::label(QRectF(14, 21, 150, 4.5), letter.SAYI + letter.EDSAYI, sheetFont(8)).named("SAYI"));
        double y = 28;
        // At most five addressee lines are printed: they start at 28, 32.8, 37.6, 42.4 and 47.2
        // mm, and the next would start at 52 and stop the loop. This keeps them clear of the
        // sentence at 54 mm.
        for (const QString& line : letter.MEMAKAM) {
            if (y > 50) break;
            top.add(Item::label(QRectF(20, y, width - 40, 4.5), line, sheetFont(9, true), Qt::AlignCenter)
                        .named("MEMAKAM"));
            y += 4.8;
        }
        top.add(Item::label(QRectF(10, 54, width - 20, 9), coveringSentence(taxpayer), sheetFont(8.5),
                            Qt::AlignCenter)
                    .wrapped()
                    .named("CUMLE"));
    }
    layout_.pageHeader = top;

    // The band starts with no height because the identity block's height is known only once it has
    // been added; the headings and the final height are measured from it.
    Band block(0);
    const double identity = addIdentityBlock(layout_, block, 1, taxpayer, QStringLiteral("Doğum yeri /tarihi"),
                                             QString::number(taxYear), today);
    columns.addHeadings(block, identity + 3, 9);
    block.heightMm = identity + 13;
    layout_.title = block;

    layout_.detail = columns.detail(4);

    layout_.summary = sumsAndSignature(layout_, columns, kSummed, 6, header.user, signature);
}

// Each row is the property cells, the unit values, the building costs, the tax cells and then one
// number per entry of kSummed. ARBIRDEG1 and VERMAT1 are taken from the calculation row, not from
// the listed row inside it. The empty string fills the BORC column and keeps the sum values behind
// it in their places.
report::PageModel TQRHESYAZ::render(const QList<CalculationRow>& rows) const
{
    report::Renderer renderer(layout_);
    for (const CalculationRow& c : rows) {
        const property::ListedRow& r = c.row;
        renderer.addRow(propertyCells(c) + QVariantList{money(r.value("ARBIRDEG")),
                         c.ARBIRDEG1.toDisplay(),
                         money(r.value("INSBIRDEG")),
                         wholeOrNothing(r.value("BYASI"))}
                        + buildingCostCells(r) + QVariantList{money(r.value("ASGARI")),
                         money(r.value("VERMAT")),
                         money(r.value("MUAFTUT")),
                         money(r.value("OVMAT")),
                         plainMoney(r.value("YDOR")),
                         c.VERMAT1.toDisplay(),
                         plainMoney(r.value("ORAN")),
                         money(r.value("THKTUT")),
                         QString(),
                         r.amount("HESM2").units(),
                         r.amount("VERMAT").units(),
                         c.VERMAT1.units(),
                         r.amount("THKTUT").units(),
                         qint64(0)});
    }
    return renderer.finish();
}

} // namespace declaration_screens
