/*
 * Gathers the top of a report in two steps: plain fields are copied from the settings, then made
 * into a HeaderInfo with the print date. The overload that takes the settings runs both.
 */
#include "shell/report_header.h"

#include "shell/global_settings.h"

namespace shell {

report::HeaderInfo reportHeader(const GlobalSettings& settings, const QDate& printDate)
{
    return reportHeader(reportHeaderFieldsOf(settings), printDate);
}

ReportHeaderFields reportHeaderFieldsOf(const GlobalSettings& settings)
{
    return {settings.ETANIM.KURUM, settings.loggedIn() ? settings.LoggedInUserName : settings.registry.USR,
            settings.LOGO};
}

report::HeaderInfo reportHeader(const ReportHeaderFields& fields, const QDate& printDate)
{
    report::HeaderInfo header;
    header.institution = fields.institution;
    header.user = fields.user;
    // The stored bytes are decoded only here; without any, the header keeps its default logo.
    if (!fields.logo.isEmpty()) header.logo = QImage::fromData(fields.logo);
    header.printDate = printDate;
    return header;
}

} // namespace shell
