/*
 * Sets up PropertyEditor for building plots; the constructor adds only the kind, object name and
 * window title.
 */
#include "property/tfrmarsabil.h"

namespace property {

TFRMARSABIL::TFRMARSABIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : PropertyEditor(PropertyKind::Plot, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMARSABIL"));
    setWindowTitle(QStringLiteral("ARSA BİLGİLERİ"));
}

} // namespace property
