/*
 * Brings two indexes of the voucher table to two columns each, and registers that work as upgrade
 * step 500. Each index is looked up by name, kept if it already has both columns, and otherwise
 * dropped and created again, so a repeated run leaves finished indexes alone.
 */
#include "accruals/upgrade_steps.h"

#include "office/database_check.h"
#include "office/schema_upgrade.h"
#include "office/upgrade_steps.h"
#include "platform/db/connection.h"

namespace accruals {

void ensureVoucherOrderIndexes(db::Connection& c)
{
    if (!shell::tableExists(c, QStringLiteral("TAHAK"))) return;
    const struct {
        const char* name;
        const char* columns;
    } indexes[] = {{"XTHK2", "MUKNO, THKFISNO"}, {"XTHK4", "TEKSICNO, THKFISNO"}};
    for (const auto& index : indexes) {
        const QString name = QLatin1String(index.name);
        const bool there = c.scalar(shell::DatabaseCheck::indexExistsQuery(c.type()), {{"N", name}}).toLongLong() > 0;
        // RDB$INDEX_SEGMENTS has one row per indexed column: a count of 2 keeps the index, a count
        // of 1 sends it on to be dropped.
        if (there && c.scalar("SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME=:N", {{"N", name}}).toInt() >= 2)
            continue;
        // The old index must go first, since the new one takes the same name.
        if (there) {
            db::Transaction unit(c);
            c.exec(QStringLiteral("DROP INDEX %1").arg(name));
            unit.commit();
        }
        db::Transaction unit(c);
        c.exec(QStringLiteral("CREATE INDEX %1 ON TAHAK (%2)").arg(name, QLatin1String(index.columns)));
        unit.commit();
    }
}

void registerAccrualsUpgradeSteps()
{
    shell::registerUpgradeStep(
        {500, QStringLiteral("Tahakkuk fişlerinin mükellef ve sicil sırası indeksleri (XTHK2, XTHK4)"), ensureVoucherOrderIndexes});
}

} // namespace accruals
