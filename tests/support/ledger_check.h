#pragma once

#include <QStringList>

namespace db { class Connection; }

namespace testing_support {

// The findings of the ledger consistency check ("Hesap Fişleri Kontrolü",
// shell::DatabaseCheck::consistencyReport): its log without the section headings and its
// opening and closing lines. Empty when the ledger is consistent.
QStringList ledgerFindings(db::Connection& connection);

} // namespace testing_support
