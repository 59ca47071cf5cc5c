#pragma once

#include "platform/db/connection.h"
#include "support/test_database.h"

namespace testing_support {

// How many transactions the connection's attachment holds open on the server, as another
// attachment sees them in the monitoring tables: a screen that is only shown holds none.
inline int openTransactionsOf(db::Connection& connection)
{
    const qint64 attachment = connection.scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toLongLong();
    auto other = openDatabase(connection.params().database);
    return other->scalar("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID=:A", {{"A", attachment}}).toInt();
}

} // namespace testing_support
