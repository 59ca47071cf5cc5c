#pragma once

#include "definitions/reference_table.h"
#include "shell/right_codes.h"

#include <QString>

namespace definitions {

inline const QString& kInterestRatesRight = shell::right_code::kInterestRates;

// "FAIZ": the monthly late-payment interest rates, each from its first day until the next. A
// rate without its date or its rate is refused silently; a second rate for a date already
// given is refused with a message, since the charge could take either.
ReferenceTable interestRatesTable();

inline const QString kDuplicateRateDateMessage = QStringLiteral("DİKKAT! Bu Tarih İçin Faiz Oranı Tanımlıdır.");

} // namespace definitions
