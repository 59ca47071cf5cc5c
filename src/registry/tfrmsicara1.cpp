/*
 * Sets up the shared search dialog for persons in its short layout, under its own object name.
 */
#include "registry/tfrmsicara1.h"

namespace registry {

TFRMSICARA1::TFRMSICARA1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : SearchDialog(SearchFamily::Person, SearchLayout::Short, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMSICARA1"));
}

} // namespace registry
