#pragma once

#include "common/money.h"
#include "shell/right_codes.h"
#include "definitions/reference_table.h"

#include <QString>
#include <array>
#include <optional>

namespace db { class Connection; }

namespace definitions {

// The cleaning-tax amounts feed the declaration run: their screen is behind the general
// settings' right.
inline const QString& kCleaningTaxRight = shell::right_code::kGeneralSettings;

// "CTVVERGI": the environment-cleaning-tax amounts by year (the scope "DONEM"), group and degree.
// A group of 0 is refused silently; a group the year already has is refused with a message,
// since the declaration run reads one row per year and group.
ReferenceTable cleaningTaxTable();

// Whether the text of the year field names a year to show: exactly four characters.
bool cleaningTaxYearComplete(const QString& text);

// The amounts of the seven degrees of a year and group, as the declaration run reads them;
// an empty amount is 0. None when the year has no such group.
std::optional<std::array<Money, 7>> cleaningTaxAmounts(db::Connection& connection, const QString& year, int group);

inline const QString kDuplicateGroupMessage = QStringLiteral("DİKKAT! Bu Grup Bu Yıl İçin Tanımlıdır.");

} // namespace definitions
