/*
 * Builds the field-land variant of DeclarationFormWindow by handing the base its property kind,
 * object name, title and list caption, with no behaviour added.
 */
#include "declaration_screens/tfrmbeyarazi.h"

namespace declaration_screens {

TFRMBEYARAZI::TFRMBEYARAZI(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : DeclarationFormWindow(PropertyKind::Land, QStringLiteral("TFRMBEYARAZI"),
                            QStringLiteral("ARAZI BİLDİRİM YAZDIRMA İŞLEMİ"),
                            QStringLiteral("YAZDIRILACAK ARAZİ LİSTESİ"), dm, settings, parent)
{
}

} // namespace declaration_screens
