#pragma once

// The lines of a property-tax accrual voucher as text, one a line in their order ("HARNO YHKOD
// ILGNO TUTAR KDV"): what a test keeps before an operation and compares after it.

#include <QStringList>

namespace db { class Connection; }

namespace testing_support {

QStringList accrualVoucherLines(db::Connection& c, qint64 THKFISNO);

} // namespace testing_support
