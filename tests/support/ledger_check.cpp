/*
 * Collects the consistency report's log through a hook, then keeps the lines that neither start
 * with a dash nor equal the report's opening or closing line.
 */
#include "support/ledger_check.h"

#include "shell/database_check.h"

namespace testing_support {

QStringList ledgerFindings(db::Connection& connection)
{
    QStringList lines;
    shell::CheckHooks hooks;
    hooks.log = [&lines](const QString& line) { lines << line; };
    shell::DatabaseCheck(connection, hooks).consistencyReport();
    QStringList findings;
    for (const QString& line : lines)
        if (!line.startsWith(QLatin1Char('-')) && line != shell::kCheckLongWork && line != shell::kCheckReportEnd)
            findings << line;
    return findings;
}

} // namespace testing_support
