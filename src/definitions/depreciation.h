#pragma once

#include "definitions/reference_table.h"
#include "shell/right_codes.h"

#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }

namespace definitions {

inline const QString& kDepreciationRight = shell::right_code::kDepreciation;

// "ASPAYI": the depreciation rate of buildings by construction type and age. A rate holds from
// its age up to the next age entered for the same type. The grid shows the rates of one type
// (its scope "ITURKOD"); a new row belongs to that type. An age or a rate of 0 is refused
// silently; a second rate for an age the type already has is refused with a message, since the
// valuation could take either.
ReferenceTable depreciationTable();

// The statement of the valuation: the rate of the highest age not above the building's.
QString depreciationRateQuery();
// The rate in percent for a building of the type and age; none below the first age entered.
std::optional<double> depreciationRate(db::Connection& connection, qint64 typeCode, int age);

// The construction types by name ("SELECT ITURKOD, ITUR FROM ITUR ORDER BY ITUR").
QList<Choice> constructionTypes(db::Connection& connection);

inline const QString kDuplicateAgeMessage = QStringLiteral("DİKKAT! Bu İnşaat Yaşı İçin Oran Tanımlıdır.");

} // namespace definitions
