#include "declarations/tfrma1beylst.h"

namespace declarations {

namespace {

DeclarationRowListWindow::Layout plotListLayout()
{
    DeclarationRowListWindow::Layout l;
    l.kind = PropertyKind::Plot;
    l.name = QStringLiteral("TFRMA1BEYLST");
    l.caption = QStringLiteral("ARSA BEYANLARI LİSTESİ");
    l.band = QStringLiteral("BEYANNAME YAPILMIŞ ARSA LİSTESİ");
    l.heading = QStringLiteral(" A R S A");
    l.propertyPanel = {
        {QStringLiteral(" Arsa Alanı (m2)"), {"YUZOLC"}},
        {QStringLiteral(" Arsa Hisse Nisbeti"), {"HISNIS1", "HISNIS2"}},
        {QStringLiteral(" Hisseye İsabet Ed."), {"HESM2"}},
        {QStringLiteral(" İktisap Tarihi"), {"IKTAR"}},
        {QStringLiteral(" Kısıtlılık Baş.Yılı/S"), {"KISIT", "KBASYIL", "KSUR", "KISTOR"}},
    };
    l.taxPanel = {
        {QStringLiteral(" Vergi Yılı"), {"YIL"}},
        {QStringLiteral(" Arsa m2 Birim Fiy."), {"ARBIRDEG"}},
        {QStringLiteral(" Asgari Beyan"), {"ASGARI"}},
        {QStringLiteral(" Beyan Edilen"), {"BEYAN"}},
        {QStringLiteral(" Kısıtlılık Tutarı"), {"KISTUT"}},
        {QStringLiteral(" Önceki Yıl V.Mat."), {"OVMAT"}},
        {QStringLiteral(" Vergi Matrahı"), {"YDOR", "VERMAT"}},
        {QStringLiteral(" Vergi Oranı"), {"ORAN"}},
        {QStringLiteral(" Vergi Tutarı"), {"THKTUT"}},
    };
    return l;
}

} // namespace

TFRMA1BEYLST::TFRMA1BEYLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : DeclarationRowListWindow(dm, settings, plotListLayout(), parent)
{
}

} // namespace declarations
