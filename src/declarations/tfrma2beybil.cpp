/*
 * Supplies the field land's words to the shared ground layout and hands the result to the base
 * editor; the closing true adds the land kind, exemption and exempt-amount rows to it.
 */
#include "declarations/tfrma2beybil.h"

#include "declarations/ground_row_editor.h"

namespace declarations {

TFRMA2BEYBIL::TFRMA2BEYBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : DeclarationRowEditor(dm, settings,
                           groundLayout({PropertyKind::Land, QStringLiteral("TFRMA2BEYBIL"),
                                         QStringLiteral("ARAZİ BEYANNAME  BİLGİLERİ"),
                                         QStringLiteral("ARARZİ TAPU BİLGİLERİ"), QStringLiteral("A R A Z İ"),
                                         QStringLiteral("Arazi"), QStringLiteral(" Kısıtlılık Yılı/Sür/Or."), true}),
                           parent)
{
}

} // namespace declarations
