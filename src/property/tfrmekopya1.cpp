/*
 * Passes true to PropertyCopyWindow, which does the work, and sets the object name.
 */
#include "property/tfrmekopya1.h"

namespace property {

TFRMEKOPYA1::TFRMEKOPYA1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : PropertyCopyWindow(true, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMEKOPYA1"));
}

} // namespace property
