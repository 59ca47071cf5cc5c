/*
 * Checks that a freshly created Firebird database matches a text dictionary, and that numbers are
 * drawn from its generators. The helpers read the dictionary and rebuild the same bar-separated
 * text from the RDB$ system tables, so both sides compare as plain strings. A schema change
 * therefore has to reach the dictionary and the fixed counts in these tests too. Each test opens
 * its own fresh database, so what one draws or changes is not seen by another.
 */
#include "platform/db/db_error.h"
#include "office/schema.h"
#include "shell/undm.h"
#include "support/test_database.h"
#include "support/test_paths.h"

#include <QFile>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

using testing_support::openFreshDatabase;

namespace {

// The expected dictionary: T|table|column|type|NOT NULL, I|index|table|cols|UNIQUE,
// P|table|cols (primary key), U|table|cols (unique constraint), G|generator.
QStringList expectedLines(const QString& kind)
{
    // The bytes are read untranslated, so the dictionary needs bare line feeds; a carriage return
    // would stay in the last field and match nothing.
    QFile f(testing_support::testPath("tests") + "/office/expected_schema.txt");
    // Throwing matters: with an empty list the loops over indexes and keys would run zero times
    // and pass.
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("expected_schema.txt missing");
    QStringList out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
        if (line.startsWith(kind + "|")) out << line;
    return out;
}

// Turns a RDB$FIELD_TYPE code into the dictionary's spelling; type 37 with length 20 gives
// VARCHAR(20). The subtype is read for blobs only, so a scaled NUMERIC shows as its integer base
// type. An unknown code becomes "type N", which then turns up in the failure text.
QString typeName(int type, int subType, int length)
{
    switch (type) {
    case 7: return "SMALLINT";
    case 8: return "INTEGER";
    case 16: return "BIGINT";
    case 27: return "DOUBLE PRECISION";
    case 12: return "DATE";
    case 13: return "TIME";
    case 35: return "TIMESTAMP";
    case 37: return QString("VARCHAR(%1)").arg(length);
    case 14: return QString("CHAR(%1)").arg(length);
    case 261: return subType == 1 ? "BLOB SUB_TYPE TEXT" : "BLOB SUB_TYPE BINARY";
    default: return QString("type %1").arg(type);
    }
}

QStringList actualColumns(db::Connection& c)
{
    // A column's type is stored with its domain, hence the join through RDB$FIELD_SOURCE. System
    // names are blank-padded, so TRIM is needed before they can equal dictionary text. Views are
    // relations too and would be listed.
    auto q = c.prepare(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE,"
        " F.RDB$CHARACTER_LENGTH, RF.RDB$NULL_FLAG"
        " FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
        " JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME"
        " WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0");
    q.exec();
    QStringList out;
    // A nullable column has a null flag that reads as 0 and leaves the last field empty, so its
    // line ends in a bar.
    while (q.next())
        out << QString("T|%1|%2|%3|%4")
                   .arg(q.value(0).toString(), q.value(1).toString(),
                        typeName(q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()),
                        q.value(5).toInt() == 1 ? "NOT NULL" : "");
    return out;
}

// Joins the columns in key order, because an index on A,B is not the same as one on B,A. An
// unknown index name gives an empty string.
QString segments(db::Connection& c, const QString& index)
{
    auto q = c.prepare("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = :I"
                       " ORDER BY RDB$FIELD_POSITION");
    q.bind("I", index).exec();
    QStringList cols;
    while (q.next()) cols << q.value(0).toString();
    return cols.join(",");
}

} // namespace

TEST(Schema, EveryTableAndColumnWithItsTypeAndNullability)
{
    auto c = openFreshDatabase();
    const QStringList expected = expectedLines("T");
    const QStringList actual = actualColumns(*c);
    // Sets drop the order of the system tables. A column whose type differs is reported twice,
    // once as missing and once as extra.
    const QSet<QString> e(expected.begin(), expected.end()), a(actual.begin(), actual.end());
    for (const QString& missing : e - a) ADD_FAILURE() << "missing or different: " << missing.toStdString();
    for (const QString& extra : a - e) ADD_FAILURE() << "not in the dictionary: " << extra.toStdString();
    // The fixed count also notices a table that vanished from both the schema and the dictionary.
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0").toInt(), 73);
}

TEST(Schema, EveryNamedIndexKeyAndGenerator)
{
    auto c = openFreshDatabase();
    for (const QString& line : expectedLines("I")) {
        const QStringList f = line.split('|');
        auto q = c->prepare("SELECT TRIM(RDB$RELATION_NAME), RDB$UNIQUE_FLAG FROM RDB$INDICES WHERE RDB$INDEX_NAME = :I");
        q.bind("I", f[1]).exec();
        // Ends the test at once, since the values below need a row.
        ASSERT_TRUE(q.next()) << "index missing: " << f[1].toStdString();
        EXPECT_EQ(q.value(0).toString(), f[2]) << f[1].toStdString();
        // The flag may be NULL for a plain index, which reads as 0. The line must still carry its
        // fourth bar, or f[4] would not exist.
        EXPECT_EQ(q.value(1).toInt() == 1, f[4] == "UNIQUE") << f[1].toStdString();
        EXPECT_EQ(segments(*c, f[1]), f[3]) << f[1].toStdString();
    }
    for (const QString& kind : {QString("P"), QString("U")}) {
        for (const QString& line : expectedLines(kind)) {
            const QStringList f = line.split('|');
            // Keys are matched by their columns and not by index name. A table can have several
            // unique constraints, so all are gathered and one must fit.
            auto q = c->prepare("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$RELATION_CONSTRAINTS"
                                " WHERE RDB$RELATION_NAME = :T AND RDB$CONSTRAINT_TYPE = :K");
            q.bind("T", f[1]).bind("K", kind == "P" ? "PRIMARY KEY" : "UNIQUE").exec();
            QStringList keys;
            while (q.next()) keys << segments(*c, q.value(0).toString());
            EXPECT_TRUE(keys.contains(f[2])) << line.toStdString() << " found " << keys.join(";").toStdString();
        }
    }
    const QStringList generators = expectedLines("G");
    EXPECT_EQ(generators.size(), 25);
    for (const QString& line : generators) {
        const QString name = line.section('|', 1);
        EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :G", {{"G", name}}).toInt(), 1)
            << name.toStdString();
        // GEN_ID with step 0 reads the value without advancing it. A generator name cannot be a
        // bound parameter, so it is put into the text.
        EXPECT_EQ(c->scalar("SELECT GEN_ID(" + name + ", 0) FROM RDB$DATABASE").toLongLong(), 0) << name.toStdString();
    }
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0").toInt(), 25);
}

TEST(Schema, SettingsRowsOfANewDatabase)
{
    auto c = openFreshDatabase();
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM TANIM").toInt(), 1);
    EXPECT_EQ(c->scalar("SELECT VER FROM TANIM").toString(), shell::kSchemaVersion);
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM ETANIM").toInt(), 1);
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM GTANIM").toInt(), 1);
    EXPECT_EQ(c->scalar("SELECT USR FROM USERS WHERE HNO = 1").toString(), "ZEMO");
    // A NULL status makes this comparison unknown, so unset users are not counted; only another
    // explicit value fails.
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM USERS WHERE AKTIF <> 'A'").toInt(), 0);
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM RIGHTS WHERE HNO = 1 AND G = 'E' AND K = 'E' AND D = 'E' AND S = 'E'").toInt(), 37);
    // The reductions and the transfers to accounting are there; 124 is no code of the program.
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM RIGHTS WHERE KOD BETWEEN 124 AND 127").toInt(), 3);
}

TEST(Genuret, DrawsConsecutiveNumbersOnANewDatabase)
{
    shell::TDM dm;
    dm.adoptMainConnection(openFreshDatabase());
    EXPECT_EQ(dm.GENURET("GECNO"), 1);
    EXPECT_EQ(dm.GENURET("GECNO"), 2);
    // A second generator starts at 1 whatever was drawn from the first.
    EXPECT_EQ(dm.GENURET("THKFISNO"), 1);
}

TEST(Genuret, RefusesABadNameBeforeAnySqlRuns)
{
    shell::TDM dm;
    dm.adoptMainConnection(openFreshDatabase());
    // Lower case, blanks inside or at the end, quotes, added SQL and the empty name must all be
    // refused.
    for (const char* bad : {"gecno", "GEC NO", "GECNO ", "GECNO'", "GECNO,1) FROM RDB$DATABASE --", ""}) {
        EXPECT_THROW(dm.GENURET(bad), db::DbError) << bad;
    }
    // "gecno" would have reached GEN_GECNO had it been sent to the engine.
    EXPECT_EQ(dm.main().scalar("SELECT GEN_ID(GEN_GECNO, 0) FROM RDB$DATABASE").toLongLong(), 0);

    // Refused even without a database: the check comes before anything else.
    shell::TDM none;
    // Caught by hand to read the message: naming the bad name shows that the name check failed and
    // not the absent connection.
    try {
        none.GENURET("bad name");
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains("bad name"));
    }
}
