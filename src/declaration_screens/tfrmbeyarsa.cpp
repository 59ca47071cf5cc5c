/*
 * Sets up the building-plot variant of DeclarationFormWindow: the constructor passes the kind,
 * object name and two captions, and the base does the rest.
 */
#include "declaration_screens/tfrmbeyarsa.h"

namespace declaration_screens {

TFRMBEYARSA::TFRMBEYARSA(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : DeclarationFormWindow(PropertyKind::Plot, QStringLiteral("TFRMBEYARSA"),
                            QStringLiteral("ARSA BİLDİRİM YAZDIRMA İŞLEMİ"),
                            QStringLiteral("YAZDIRILACAK ARSA LİSTESİ"), dm, settings, parent)
{
}

} // namespace declaration_screens
