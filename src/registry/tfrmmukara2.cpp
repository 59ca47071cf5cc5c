/*
 * Sets the shared SearchDialog up as a taxpayer search without a result list.
 */
#include "registry/tfrmmukara2.h"

namespace registry {

TFRMMUKARA2::TFRMMUKARA2(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : SearchDialog(SearchFamily::Taxpayer, SearchLayout::NoList, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMMUKARA2"));
}

} // namespace registry
