/*
 * Supplies the pieces the calculation sheets have in common: sum fields, the closing band, and the
 * cells and columns of a property. Cells and columns are matched by position, so the lists here
 * must keep the same order. The same `summed` list has to go to `addSumFields` and
 * `sumsAndSignature`, since the sums refer to the fields by their "S_" names.
 */
#include "declaration_screens/sheet_bands.h"

#include "declaration_screens/form_rows.h"
#include "property/listed_row.h"

namespace declaration_screens {

void addSumFields(report::Layout& layout, const QStringList& summed)
{
    for (const QString& s : summed) layout.fields << QStringLiteral("S_") + s;
}

report::Band sumsAndSignature(report::Layout& layout, const SheetColumns& columns, const QStringList& summed,
                              double signatureTop, const QString& user, const SheetSignature& signature)
{
    report::Band summary(24);
    for (const QString& field : summed) {
        // The sum starts 3 to the left of its column and is 3 wider, so its right edge stays on
        // the column's: left 40 and width 20 give 37 to 60.
        summary.add(report::Item::sum(QRectF(columns.left(field) - 3, 1, columns.width(field) + 3, 4), "S_" + field,
                                      sheetFont(5, true))
                        .named("TOP" + field));
    }
    addSignature(layout, summary, signatureTop, user, signature);
    return summary;
}

QVariantList propertyCells(const CalculationRow& c)
{
    const property::ListedRow& r = c.row;
    // Thirteen cells in the order of `propertyColumns`; a cell added or moved here needs the same
    // change there.
    return {property::kindWord(r.text("EMTUR")),
            groupedOneDecimal(r.amount("YUZOLC")),
            c.ACIK,
            r.text("MAHALLE"),
            r.text("CADDE"),
            c.HIS,
            r.text("PAFTA"),
            r.text("ADA"),
            r.text("PARSEL"),
            r.text("CILT"),
            r.text("SAYFA"),
            c.ARPAY,
            oneDecimal(r.amount("HESM2"))};
}

QList<SheetColumn> propertyColumns(double kindWidth)
{
    return {{"EMTUR", "Zerpa Türü", kindWidth},
            {"YUZOLC", "Alanı M2", 1.0, true},
            {"ACIK", "Açıklama", 1.4},
            {"MAHALLE", "Mahalle", 1.5},
            {"CADDE", "Cadde/Sokak", 1.6},
            {"HIS", "Hisse Oranı", 0.8},
            {"PAFTA", "Pafta", 0.8},
            {"ADA", "Ada", 0.8},
            {"PARSEL", "Parsel", 0.8},
            {"CILT", "Cilt", 0.7},
            {"SAYFA", "Sayfa", 0.7},
            {"ARPAY", "Bina Arsa Payı", 0.8},
            {"HESM2", "Arsa M2", 0.9, true}};
}

QVariantList buildingCostCells(const property::ListedRow& r)
{
    return {money(r.value("INSMAL")), money(r.value("KALFARK")), money(r.value("ASFARK")),
            groupedOneDecimal(r.amount("ASPAY")), money(r.value("ARSADEG"))};
}

} // namespace declaration_screens
