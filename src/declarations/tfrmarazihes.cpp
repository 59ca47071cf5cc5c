/*
 * Sets up the field-land valuation window: the base class receives the kind, name and caption,
 * then the constructor body adds the lines one by one. The base must exist before addLine can run,
 * so the lines cannot move into the initializer list. Two names on one line, as for the unit
 * price, share a single caption.
 */
#include "declarations/tfrmarazihes.h"

namespace declarations {

TFRMARAZIHES::TFRMARAZIHES(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ValuationWindow(PropertyKind::Land, QStringLiteral("TFRMARAZIHES"),
                      QStringLiteral("ARAZI BEYAN HESAP BİLGİLERİ"), dm, settings, parent)
{
    addLine(QStringLiteral(" Hesap Şekli"), {"STHSEK"});
    addLine(QStringLiteral(" Arsazi Yüzölçümü"), {"STYUZOLC"});
    addLine(QStringLiteral(" Hisseye İsabet Eden"), {"STHYUZOLC"});
    addLine(QStringLiteral(" Arazi m2 Birim Fiyatı"), {"STBRMARSA1", "STBRMARSA"});
    addLine(QStringLiteral(" Vergi Yılı"), {"STYIL"});
    addLine(QStringLiteral(" Arazi Değeri (Asgari)"), {"STASGARI"});
    addLine(QStringLiteral(" Beyan Edilen Değer"), {"STBEYAN"});
    // Exemption and restriction each have a line here, whereas the plot window has one STKIS line
    // for both.
    addLine(QStringLiteral(" Muafiyet Tutarı"), {"STMUAF"});
    addLine(QStringLiteral(" Kısıtlılık Tutarı"), {"STKIST"});
    addLine(QStringLiteral("Önceki Yıl Vergi Matr"), {"STOVMAT"});
    addLine(QStringLiteral(" Vergi Matrahı%"), {"STYDOR", "STVERMAT"});
    addLine(QStringLiteral(" Vergi Oranı (Binde)"), {"STORAN"});
    addLine(QStringLiteral(" Vergi Tutarı"), {"STVERGI"});
    // Kept hidden and never filled: the field-land relief is applied when a run saves.
    addLine(QStringLiteral(" Vergi İstisna Değeri"), {"STISTISNA"}, false);
}

} // namespace declarations
