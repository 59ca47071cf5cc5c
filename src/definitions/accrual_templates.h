#pragma once

#include "definitions/reference_table.h"
#include "shell/right_codes.h"

#include <QList>
#include <QString>

namespace db { class Connection; }

namespace definitions {

// The templates' own right code is never loaded at login; they are revenue-account definitions
// and follow the accounts' right.
inline const QString& kTemplatesRight = shell::right_code::kAccounts;

// Templates 1, 2 and 3 are fixed: neither changed nor deleted (their lines may be).
bool fixedTemplate(qint64 sno);

// "THKSAB": the accrual templates. A new template takes the highest number + 1 inside the unit;
// an empty name is refused silently; deleting a template deletes its lines with it.
ReferenceTable templatesTable(const QList<Choice>& meterStates);
// "TSABHAR": the lines of one template (scope "SNO"). An empty account is refused silently, an
// empty amount becomes 0. `codes` offers the accounts by code, `names` names them beside it.
ReferenceTable templateLinesTable(const QList<Choice>& codes, const QList<Choice>& names);

// The read-only lookups: meter states ("SAYDRM") and the accounts ("HESKOD"), by code.
QList<Choice> meterStates(db::Connection& connection);
QList<Choice> templateAccountCodes(db::Connection& connection);
QList<Choice> templateAccountNames(db::Connection& connection);

inline const QString kFixedTemplateEditMessage = QStringLiteral("DİKKAT! Bu Şablonu değiştiremezsiniz.");
inline const QString kFixedTemplateDeleteMessage = QStringLiteral("DİKKAT! Bu Şablonu Silemezsiniz.");

} // namespace definitions
