/*
 * Sets the shared SearchDialog up as a taxpayer search in its full layout.
 */
#include "registry/tfrmmukara.h"

namespace registry {

TFRMMUKARA::TFRMMUKARA(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : SearchDialog(SearchFamily::Taxpayer, SearchLayout::Full, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMMUKARA"));
}

} // namespace registry
