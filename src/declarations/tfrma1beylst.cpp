/*
 * Describes the plot list as data and passes it to the shared list window, which receives the
 * finished layout in its constructor. The layout comes from a free function, so it is complete
 * before the base class is built.
 */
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
    // The first group holds the unit price and the second the restriction amount; unlike the
    // field-land list, no exemption amount is passed.
    l.taxPanel = DeclarationRowListWindow::taxPanelOf(
        {
            {QStringLiteral(" Arsa m2 Birim Fiy."), {"ARBIRDEG"}},
        },
        {
            {QStringLiteral(" Kısıtlılık Tutarı"), {"KISTUT"}},
        });
    return l;
}

} // namespace

TFRMA1BEYLST::TFRMA1BEYLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : DeclarationRowListWindow(dm, settings, plotListLayout(), parent)
{
}

} // namespace declarations
