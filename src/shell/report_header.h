#pragma once

#include "platform/report/standard_header.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace shell {

class GlobalSettings;

// What the top of every report carries, from the program's settings: the institution name, the
// user who prints (the logged-in user's full name, the last login name without a login), the
// institution logo and the print date.
report::HeaderInfo reportHeader(const GlobalSettings& settings, const QDate& printDate);

// The same top as plain values, for a window that reads a small part of the settings: the logo
// stays the stored picture until a report is made of it.
struct ReportHeaderFields {
    QString institution;
    QString user;
    QByteArray logo;
};
ReportHeaderFields reportHeaderFieldsOf(const GlobalSettings& settings);
report::HeaderInfo reportHeader(const ReportHeaderFields& fields, const QDate& printDate);

} // namespace shell
