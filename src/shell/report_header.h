#pragma once

#include "platform/report/standard_header.h"

#include <QDate>

namespace shell {

class GlobalSettings;

// What the top of every report carries, from the program's settings: the institution name, the
// user who prints (the logged-in user's full name, the last login name without a login), the
// institution logo and the print date.
report::HeaderInfo reportHeader(const GlobalSettings& settings, const QDate& printDate);

} // namespace shell
