/*
 * Supplies the plot's words to the shared ground layout and hands the result to the base editor;
 * the closing false leaves out the land kind, exemption and exempt-amount rows.
 */
#include "declarations/tfrma1beybil.h"

#include "declarations/ground_row_editor.h"

namespace declarations {

TFRMA1BEYBIL::TFRMA1BEYBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : DeclarationRowEditor(dm, settings,
                           groundLayout({PropertyKind::Plot, QStringLiteral("TFRMA1BEYBIL"),
                                         QStringLiteral("ARSA BİLGİLERİ"), QStringLiteral("ARSA TAPU BİLGİLERİ"),
                                         QStringLiteral("A R S A"), QStringLiteral("Arsa"),
                                         QStringLiteral(" Kısıt. Yılı/Sür/Or."), false}),
                           parent)
{
}

} // namespace declarations
