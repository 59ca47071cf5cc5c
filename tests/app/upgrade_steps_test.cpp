// The schema steps of every library, as the program wires them: a file of the earlier layouts
// comes out with the schema a new file has, and a current file is left exactly as it is (no
// table or index is touched a second time).

#include "app/program_screens.h"
#include "platform/db/connection.h"
#include "office/upgrade_steps.h"
#include "support/test_database.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The structure: every column with its type, every index with its kind and state, every generator.
QStringList structure(db::Connection& c)
{
    QStringList out;
    auto columns = c.prepare(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH"
        " FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
        " JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME"
        " WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0");
    columns.exec();
    while (columns.next())
        out << QString("T|%1|%2|%3|%4").arg(columns.value(0).toString(), columns.value(1).toString(),
                                              columns.value(2).toString(), columns.value(3).toString());
    auto indexes = c.prepare(
        "SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$RELATION_NAME), COALESCE(RDB$UNIQUE_FLAG, 0),"
        " COALESCE(RDB$INDEX_TYPE, 0), COALESCE(RDB$INDEX_INACTIVE, 0) FROM RDB$INDICES"
        " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$INDEX_NAME NOT STARTING WITH 'RDB$'");
    indexes.exec();
    while (indexes.next())
        out << QString("I|%1|%2|%3|%4|%5").arg(indexes.value(0).toString(), indexes.value(1).toString(),
                                                 indexes.value(2).toString(), indexes.value(3).toString(),
                                                 indexes.value(4).toString());
    auto generators = c.prepare("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    generators.exec();
    while (generators.next()) out << "G|" + generators.value(0).toString();
    out.sort();
    return out;
}

// What a second change of the same object would move: each table's format number and each
// index's identity.
QStringList changeMarks(db::Connection& c)
{
    QStringList out;
    auto tables = c.prepare("SELECT TRIM(RDB$RELATION_NAME), RDB$FORMAT FROM RDB$RELATIONS"
                            " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    tables.exec();
    while (tables.next()) out << "F|" + tables.value(0).toString() + "|" + tables.value(1).toString();
    auto indexes = c.prepare("SELECT TRIM(RDB$INDEX_NAME), RDB$INDEX_ID FROM RDB$INDICES"
                             " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    indexes.exec();
    while (indexes.next()) out << "X|" + indexes.value(0).toString() + "|" + indexes.value(1).toString();
    out.sort();
    return out;
}

QString failuresText(const QList<shell::UpgradeFailure>& failures)
{
    QStringList out;
    for (const auto& f : failures) out << QString::number(f.number) + " " + f.name + ": " + f.error;
    return out.join('\n');
}

TEST(ProgramUpgradeSteps, AnEarlierLayoutGetsTheNewSchemaAndACurrentFileIsLeftAlone)
{
    app::registerProgramUpgradeSteps();

    auto current = testing_support::openFreshDatabase();
    const QStringList newSchema = structure(*current);
    const QStringList marks = changeMarks(*current);
    EXPECT_TRUE(shell::runUpgradeSteps(*current).isEmpty());
    EXPECT_EQ(changeMarks(*current), marks);

    // What each library adds, taken away as files of the earlier layouts lack it.
    auto old = testing_support::openFreshDatabase();
    old->exec("ALTER TABLE USERS DROP PSHASH");
    old->exec("ALTER TABLE EIZLEM DROP PRG, DROP ILGILI, DROP DEG, DROP ILGNO, DROP TAR");
    old->exec("ALTER TABLE ESTHK DROP SD, DROP TAKNO, DROP ICRANO, DROP EICRNO, DROP ETUTAR");
    old->exec("ALTER TABLE GECBEY DROP OR1, DROP OR2");
    old->exec("ALTER TABLE BEYAN DROP KVSEKIL, DROP KAYZAMAN, DROP KAYSIRA");
    old->exec("ALTER TABLE EBEYAN DROP KVSEKIL, DROP KAYZAMAN, DROP KAYSIRA");
    old->exec("DROP SEQUENCE GEN_KAYSIRA");
    old->exec("DROP INDEX XTHS9");
    old->exec("ALTER INDEX XSIC5 INACTIVE");
    for (const char* index : {"XSIC6", "XSIC7", "XSIC8"}) old->exec(QStringLiteral("DROP INDEX %1").arg(index));
    old->exec("DROP TABLE IRSBEKLE");
    old->exec("DROP TABLE TERSKAYIT");
    old->exec("DROP TABLE SATISIZ");
    old->exec("DROP TABLE SATISHAL");
    old->exec("DROP INDEX XZRPMAH");
    old->exec("DROP INDEX XBEYMAH");
    old->exec("DROP INDEX XSICADI");
    old->exec("DROP INDEX XSATSMUK");
    old->exec("DROP INDEX XSATAMUK");
    old->exec("DROP INDEX XMUKNOD");
    ASSERT_NE(structure(*old), newSchema);

    const QList<shell::UpgradeFailure> failures = shell::runUpgradeSteps(*old);
    EXPECT_TRUE(failures.isEmpty()) << failuresText(failures).toStdString();
    EXPECT_FALSE(old->inTransaction());
    EXPECT_EQ(structure(*old), newSchema);

    // The next start finds everything there.
    const QStringList upgraded = changeMarks(*old);
    EXPECT_TRUE(shell::runUpgradeSteps(*old).isEmpty());
    EXPECT_EQ(changeMarks(*old), upgraded);

    // A file whose sale traces were kept before the moment each sale was recorded, before their
    // order, and before they were read by the buyer's row: the columns, the generator and the
    // index are added to the table it has.
    old->exec("ALTER TABLE SATISIZ DROP KAYZAMAN, DROP KAYSIRA");
    old->exec("DROP SEQUENCE GEN_KAYSIRA");
    old->exec("DROP INDEX XSATIZA");
    // ... and before the rows each sale touched were kept whole.
    old->exec("DROP TABLE SATISHAL");
    ASSERT_NE(structure(*old), newSchema);
    EXPECT_TRUE(shell::runUpgradeSteps(*old).isEmpty());
    EXPECT_EQ(structure(*old), newSchema);
}

} // namespace
