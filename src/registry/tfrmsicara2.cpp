/*
 * Sets up the shared search dialog for persons without a list, under its own object name.
 */
#include "registry/tfrmsicara2.h"

namespace registry {

TFRMSICARA2::TFRMSICARA2(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : SearchDialog(SearchFamily::Person, SearchLayout::NoList, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMSICARA2"));
}

} // namespace registry
