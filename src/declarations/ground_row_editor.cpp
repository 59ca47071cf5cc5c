/*
 * Builds the description of a declaration editor that the plot and field-land windows share, from
 * the few words and the one flag in which they differ. The general and tax rows are first
 * collected in two lists, because fieldLand inserts rows in the middle of them, and are then
 * placed in the panels after the deed panel. The order of the append calls is therefore the order
 * of the rows in each list. A plot gets 7 general and 9 tax rows, field land 10 and 11.
 */
#include "declarations/ground_row_editor.h"

namespace declarations {

DeclarationRowEditor::Layout groundLayout(const GroundWords& w)
{
    using E = DeclarationRowEditor;
    using F = DeclarationRowEditor::Field;
    E::Layout l;
    l.kind = w.kind;
    l.name = w.name;
    l.caption = w.caption;
    l.restrictionLabel = w.restrictionLabel;
    // Must be set before the general rows are built, since the exemption row below takes its text
    // from it; for a plot it stays empty and no such row exists.
    if (w.fieldLand) l.exemptionLabel = QStringLiteral(" Muafiyet Yılı/Süresi");

    QList<E::Row> general = {
        {QStringLiteral(" %1 Alanı (m2)").arg(w.word), {{"YUZOLC", F::Number}}},
        {QStringLiteral(" %1 Hisse Nisbeti").arg(w.word), {{"HISNIS1", F::Integer}, {"HISNIS2", F::Integer}}},
        {QStringLiteral(" Hisseye İsabet Ed."), {{"CHESM2", F::Calculated}}},
    };
    if (w.fieldLand) general.append({QStringLiteral(" Arazi Cinsi"), {{"ACKOD", F::Code}}});
    general.append({QStringLiteral(" İktisab Tarihi"), {{"IKTAR", F::Date}}});
    general.append({QStringLiteral(" Kısıtlılık Durumu"), {{"KISIT", F::Letter}}});
    // The row reuses the string stored in l.restrictionLabel, so the layout's label and the row's
    // text cannot drift apart.
    general.append({w.restrictionLabel, {{"KBASYIL", F::Text}, {"KSUR", F::Integer}, {"KISTOR", F::Number}}});
    if (w.fieldLand) {
        general.append({QStringLiteral(" Muafiyet Durumu"), {{"MUAF", F::Letter}}});
        general.append({l.exemptionLabel, {{"MBASYIL", F::Text}, {"MSUR", F::Integer}}});
    }
    general.append({QStringLiteral(" Beyan Tarihi"), {{"BEYTAR", F::Shown}}});

    QList<E::Row> tax = {
        {QStringLiteral(" Vergi Yılı"), {{"YIL", F::Shown}}},
        {QStringLiteral(" %1 m2 Birim Fiy.").arg(w.word), {{"ARBIRDEG", F::Amount}}},
        {QStringLiteral(" Asgari Beyan"), {{"ASGARI", F::Amount}}},
        {QStringLiteral(" Beyan Edilen"), {{"BEYAN", F::Amount}}},
        {QStringLiteral(" Kısıtlılık Tutarı"), {{"KISTUT", F::Amount}}},
    };
    if (w.fieldLand) {
        tax.append({QStringLiteral(" Muafiyet Tutarı"), {{"MUAFTUT", F::Amount}}});
        tax.append({QStringLiteral(" İstisna Tutarı"), {{"ISTISNA_SHOWN", F::Hidden}}});
    }
    tax.append({QStringLiteral(" Önceki Yıl Mat."), {{"OVMAT", F::Amount}}});
    tax.append({QStringLiteral(" Vergi Mat."), {{"YDOR", F::Amount}, {"VERMAT", F::Amount}}});
    tax.append({QStringLiteral(" Vergi Oranı"), {{"ORAN", F::Amount}}});
    tax.append({QStringLiteral(" Vergi Tutarı"), {{"THKTUT", F::Amount}}});

    // The lists are copied into the panels here, so a row appended to general or tax after this
    // point would not reach the layout.
    l.panels = {
        {w.deedCaption,
         {},
         {{QStringLiteral(" Mahalle / Köy"), {{"MKOD", F::Code}}},
          {QStringLiteral(" Cadde / Sokak"), {{"CKOD", F::Code}}},
          {QStringLiteral(" Pafta /Ada No"), {{"PAFTA", F::Text}, {"ADA", F::Text}}},
          {QStringLiteral(" Parsel No"), {{"PARSEL", F::Text}}},
          {QStringLiteral(" Cilt/Sayfa No"), {{"CILT", F::Text}, {"SAYFA", F::Text}}}}},
        {QStringLiteral("GENEL BİLGİLER"), w.heading, general, true},
        {QStringLiteral("VERGİ BEYAN BİLGİLERİ"), {}, tax},
    };
    return l;
}

} // namespace declarations
