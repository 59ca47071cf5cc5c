/*
 * Sets up PropertyEditor for buildings; the constructor adds only the kind, object name and window
 * title.
 */
#include "property/tfrmbinabil.h"

namespace property {

TFRMBINABIL::TFRMBINABIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : PropertyEditor(PropertyKind::Building, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMBINABIL"));
    setWindowTitle(QStringLiteral("BİNA BİLGİLERİ"));
}

} // namespace property
