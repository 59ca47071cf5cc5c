#include "shell/report_header.h"

#include "shell/global_settings.h"

namespace shell {

report::HeaderInfo reportHeader(const GlobalSettings& settings, const QDate& printDate)
{
    report::HeaderInfo header;
    header.institution = settings.ETANIM.KURUM;
    header.user = settings.loggedIn() ? settings.LoggedInUserName : settings.registry.USR;
    if (!settings.LOGO.isEmpty()) header.logo = QImage::fromData(settings.LOGO);
    header.printDate = printDate;
    return header;
}

} // namespace shell
