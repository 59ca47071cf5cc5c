/*
 * Describes the field-land list as data and passes it to the shared list window, which receives
 * the finished layout in its constructor. It follows the plot list's layout and adds the land's
 * kind, its exemption and the exemption amount.
 */
#include "declarations/tfrma2beylst.h"

namespace declarations {

namespace {

DeclarationRowListWindow::Layout fieldLandListLayout()
{
    DeclarationRowListWindow::Layout l;
    l.kind = PropertyKind::Land;
    l.name = QStringLiteral("TFRMA2BEYLST");
    l.caption = QStringLiteral("ARAZI BEYANLARI LİSTESİ");
    l.band = QStringLiteral("BEYANNAME YAPILMIŞ ARAZİ LİSTESİ");
    l.heading = QStringLiteral(" A R A Z İ");
    // Set only for field land; the plot list leaves this member at its default.
    l.hiddenReliefLine = true;
    l.propertyPanel = {
        {QStringLiteral(" Arazi Alanı (m2)"), {"YUZOLC"}},
        {QStringLiteral(" Arazi Hisse Nisbeti"), {"HISNIS1", "HISNIS2"}},
        {QStringLiteral(" Hisseye İsabet Ed."), {"HESM2"}},
        {QStringLiteral(" Arazinin Cini"), {"ACINS"}},
        {QStringLiteral(" İktisap Tarihi"), {"IKTAR"}},
        {QStringLiteral(" Kısıtlılık Baş.Yılı/S"), {"KISIT", "KBASYIL", "KSUR", "KISTOR"}},
        {QStringLiteral(" Muafiyet Baş.Yılı/S"), {"MUAF", "MBASYIL", "MSUR"}},
    };
    // The exemption amount goes into the second group after the restriction amount, matching the
    // order of the property panel's last two rows.
    l.taxPanel = DeclarationRowListWindow::taxPanelOf(
        {
            {QStringLiteral(" Arazi m2 Birim Fiy."), {"ARBIRDEG"}},
        },
        {
            {QStringLiteral(" Kısıtlılık Tutarı"), {"KISTUT"}},
            {QStringLiteral(" Muafiyet Tutarı"), {"MUAFTUT"}},
        });
    return l;
}

} // namespace

TFRMA2BEYLST::TFRMA2BEYLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : DeclarationRowListWindow(dm, settings, fieldLandListLayout(), parent)
{
}

} // namespace declarations
