#include "declarations/upgrade_steps.h"

#include "platform/db/connection.h"
#include "office/schema_upgrade.h"
#include "office/upgrade_steps.h"

namespace declarations {

void ensureGecbeyColumns(db::Connection& connection)
{
    for (const char* column : {"OR1", "OR2"}) {
        if (!shell::columnExists(connection, QStringLiteral("GECBEY"), QString::fromLatin1(column)))
            connection.exec(QStringLiteral("ALTER TABLE GECBEY ADD %1 INTEGER").arg(QString::fromLatin1(column)));
    }
}

void registerDeclarationsUpgradeSteps()
{
    shell::registerUpgradeStep(
        {400, QStringLiteral("Beyan çalışma tablosu sütunları (GECBEY.OR1, OR2)"), ensureGecbeyColumns});
}

} // namespace declarations
