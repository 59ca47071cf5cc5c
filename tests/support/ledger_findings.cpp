#include "support/ledger_findings.h"

#include "office/database_check.h"

namespace testing_support {

QStringList ledgerFindings(db::Connection& connection)
{
    QStringList findings;
    shell::CheckHooks hooks;
    // Every heading and ruler of the report begins with a dash; a finding never does.
    hooks.log = [&findings](const QString& line) {
        if (line == shell::kCheckLongWork || line == shell::kCheckReportEnd || line.startsWith(QLatin1Char('-')))
            return;
        findings << line;
    };
    hooks.progress = [](qint64, qint64) {};
    shell::DatabaseCheck(connection, hooks).consistencyReport();
    return findings;
}

} // namespace testing_support
