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

void ensureContributionShapeColumn(db::Connection& connection)
{
    // The archive table is the declarations' twin, column for column.
    for (const char* table : {"BEYAN", "EBEYAN"}) {
        if (!shell::columnExists(connection, QString::fromLatin1(table), QStringLiteral("KVSEKIL")))
            connection.exec(QStringLiteral("ALTER TABLE %1 ADD KVSEKIL VARCHAR(1)").arg(QString::fromLatin1(table)));
    }
}

void ensureDeclarationMomentColumn(db::Connection& connection)
{
    // A declaration saved before the column was there keeps it empty: "since a sale" is then
    // read by its date, as it was.
    for (const char* table : {"BEYAN", "EBEYAN"}) {
        if (!shell::columnExists(connection, QString::fromLatin1(table), QStringLiteral("KAYZAMAN")))
            connection.exec(QStringLiteral("ALTER TABLE %1 ADD KAYZAMAN TIMESTAMP").arg(QString::fromLatin1(table)));
    }
}

void ensureDeclarationOrderColumn(db::Connection& connection)
{
    // A declaration saved before the column was there keeps it empty: its moment decides, as it did.
    for (const char* table : {"BEYAN", "EBEYAN"}) {
        if (!shell::columnExists(connection, QString::fromLatin1(table), QStringLiteral("KAYSIRA")))
            connection.exec(QStringLiteral("ALTER TABLE %1 ADD KAYSIRA INTEGER").arg(QString::fromLatin1(table)));
    }
}

void registerDeclarationsUpgradeSteps()
{
    shell::registerUpgradeStep(
        {400, QStringLiteral("Beyan çalışma tablosu sütunları (GECBEY.OR1, OR2)"), ensureGecbeyColumns});
    shell::registerUpgradeStep(
        {410, QStringLiteral("Beyanın Kültür Varlıkları payı satır şekli (BEYAN.KVSEKIL)"), ensureContributionShapeColumn});
    shell::registerUpgradeStep(
        {420, QStringLiteral("Beyanın kaydedildiği an (BEYAN.KAYZAMAN)"), ensureDeclarationMomentColumn});
    shell::registerUpgradeStep(
        {430, QStringLiteral("Beyanın kayıt sırası (BEYAN.KAYSIRA)"), ensureDeclarationOrderColumn});
}

} // namespace declarations
