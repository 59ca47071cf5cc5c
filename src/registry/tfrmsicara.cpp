/*
 * Sets up the shared search dialog for persons in its full layout, under its own object name.
 */
#include "registry/tfrmsicara.h"

namespace registry {

TFRMSICARA::TFRMSICARA(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : SearchDialog(SearchFamily::Person, SearchLayout::Full, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMSICARA"));
}

} // namespace registry
