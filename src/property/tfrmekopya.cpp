/*
 * Passes false to PropertyCopyWindow, which does the work, and sets the object name.
 */
#include "property/tfrmekopya.h"

namespace property {

TFRMEKOPYA::TFRMEKOPYA(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : PropertyCopyWindow(false, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMEKOPYA"));
}

} // namespace property
