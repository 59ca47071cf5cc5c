/*
 * Sets up the plot valuation window: the base class receives the kind, name and caption, then the
 * constructor body adds the lines. Most box names match those of the field-land window, so a
 * renamed box has to be checked in both.
 */
#include "declarations/tfrmarsahes.h"

namespace declarations {

TFRMARSAHES::TFRMARSAHES(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ValuationWindow(PropertyKind::Plot, QStringLiteral("TFRMARSAHES"), QStringLiteral("ARSA BEYAN HESAP BİLGİLERİ"),
                      dm, settings, parent)
{
    addLine(QStringLiteral(" Hesap Şekli"), {"STHSEK"});
    addLine(QStringLiteral(" Arsa Yüzölçümü"), {"STYUZOLC"});
    addLine(QStringLiteral(" Hisseye İsabet Eden"), {"STHYUZOLC"});
    addLine(QStringLiteral(" Arsa m2 Birim Fiyatı"), {"STBRMARSA1", "STBRMARSA"});
    addLine(QStringLiteral(" Vergi Yılı"), {"STYIL"});
    addLine(QStringLiteral(" Arsa Değeri (Asgari)"), {"STASGARI"});
    addLine(QStringLiteral(" Beyan Edilen Değer"), {"STBEYAN"});
    // Restriction and exemption in one box, as the plot window always showed them.
    addLine(QStringLiteral(" KısıtlılıkTutarı"), {"STKIS"});
    addLine(QStringLiteral("Önceki Yıl Vergi Matr"), {"STOVMAT"});
    // One caption covers two boxes, the percentage STYDOR and the tax base STVERMAT, in that
    // order.
    addLine(QStringLiteral(" Vergi Matrahı%"), {"STYDOR", "STVERMAT"});
    addLine(QStringLiteral(" Vergi Oranı (Binde)"), {"STORAN"});
    addLine(QStringLiteral(" Vergi Tutarı"), {"STVERGI"});
}

} // namespace declarations
