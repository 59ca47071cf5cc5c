/*
 * Sets up PropertyEditor for field land; the constructor adds only the kind, object name and
 * window title.
 */
#include "property/tfrmarazibil.h"

namespace property {

TFRMARAZIBIL::TFRMARAZIBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : PropertyEditor(PropertyKind::Land, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMARAZIBIL"));
    setWindowTitle(QStringLiteral("ARAZİ BİLGİLERİ"));
}

} // namespace property
