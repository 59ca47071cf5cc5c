#pragma once

#include <QStringList>

namespace db { class Connection; }

namespace testing_support {

// The findings of the database check's consistency report ("Hesap Fişleri Kontrolü") on the
// ledger: one line per inconsistency, the report's headings, rulers and closing line left out.
// Empty when the books agree with themselves; a walk that changes money ends with it.
QStringList ledgerFindings(db::Connection& connection);

} // namespace testing_support
