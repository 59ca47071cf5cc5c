/*
 * Sets up the building valuation window by handing the base ValuationWindow its kind, name,
 * caption and a list of captioned lines. The constructor is all the code here: it ties each
 * caption to the names of the values shown on it, and everything else is left to the base class.
 */
#include "declarations/tfrmbinahes.h"

namespace declarations {

TFRMBINAHES::TFRMBINAHES(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ValuationWindow(PropertyKind::Building, QStringLiteral("TFRMBINAHES"), QStringLiteral("BİNA BEYAN HESAP BİL."),
                      dm, settings, parent)
{
    addLine(QStringLiteral(" Hesap Şekli"), {"STHSEK"});
    addLine(QStringLiteral(" Bina Yaşı"), {"STYAS"});
    // Two names share this one caption, as they do for the depreciation and tax value lines below.
    addLine(QStringLiteral(" Arsa m2 Birim Fiyatı"), {"STBRMARSA1", "STBRMARSA"});
    addLine(QStringLiteral(" İnşaat m2 Birim Fiyatı"), {"STBRMINSAAT"});
    addLine(QStringLiteral(" Vergi Yılı"), {"STYIL"});
    addLine(QStringLiteral(" İnşaat Maliyeti"), {"STIMALBED"});
    addLine(QStringLiteral(" Kalorifer Farkı"), {"STKAL"});
    addLine(QStringLiteral(" Asansör Farkı"), {"STASAN"});
    addLine(QStringLiteral(" Maliyeti"), {"STMALIYET"});
    addLine(QStringLiteral(" Aşınma Payı İndirimi"), {"STASORAN", "STASINMA"});
    // STIMALBED1 is a name of its own, distinct from STIMALBED on the construction cost line.
    addLine(QStringLiteral(" Bina Maliyeti"), {"STIMALBED1"});
    addLine(QStringLiteral(" Arsa Değeri"), {"STARDEG"});
    addLine(QStringLiteral(" Asgari Beyan Değeri"), {"STASGARI"});
    addLine(QStringLiteral(" Beyan Edilen Değer"), {"STBEYAN"});
    addLine(QStringLiteral(" Muafiyet Tutarı"), {"STMUAF"});
    addLine(QStringLiteral("Önceki Yıl Vergi Matr"), {"STOVMAT"});
    addLine(QStringLiteral(" Vergi Değeri%"), {"STYDOR", "STVERMAT"});
    addLine(QStringLiteral(" Vergi Oranı (Binde)"), {"STORAN"});
    addLine(QStringLiteral(" Vergi Tutarı"), {"STVERGI"});
}

} // namespace declarations
