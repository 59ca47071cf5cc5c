/*
 * Sets the shared SearchDialog up as a taxpayer search in its short layout.
 */
#include "registry/tfrmmukara1.h"

namespace registry {

TFRMMUKARA1::TFRMMUKARA1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : SearchDialog(SearchFamily::Taxpayer, SearchLayout::Short, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMMUKARA1"));
}

} // namespace registry
