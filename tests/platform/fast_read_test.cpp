// The fast reader against the ordinary query: the same values of every column type, parameters
// by name, nulls, the snapshot's view of committed rows, and errors.

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/bound_value.h"
#include "platform/db/fast_read.h"
#include "common/money.h"
#include "support/test_database.h"

#include <QDate>
#include <gtest/gtest.h>

using testing_support::openFreshDatabase;

namespace {

void makeTable(db::Connection& c)
{
    c.exec("CREATE TABLE FASTT (N BIGINT, S SMALLINT, I INTEGER, A NUMERIC(18,2), B NUMERIC(9,4), D DOUBLE PRECISION,"
           " V VARCHAR(40), C CHAR(3), T DATE, TS TIMESTAMP)");
}

} // namespace

TEST(FastRead, ColumnsParametersAndNullsReadAsTheOrdinaryQueryReadsThem)
{
    auto conn = openFreshDatabase();
    db::Connection& c = *conn;
    makeTable(c);
    c.exec("INSERT INTO FASTT VALUES (9000000000123, -7, 42, 1234567.89, -0.1235, 2.5, 'ÇĞİÖŞÜ çğıöşü', 'AB',"
           " '2024-02-29', '2024-03-01 13:14:15')");
    c.exec("INSERT INTO FASTT VALUES (2, NULL, NULL, -0.05, NULL, NULL, NULL, NULL, NULL, NULL)");
    c.exec("INSERT INTO FASTT (N, V) VALUES (3, 'it''s :NOT a parameter')");

    db::FastSnapshot snapshot(c);
    {
        db::FastQuery q(snapshot, "SELECT N FROM FASTT WHERE N = :N", {{"N", 1}});
        EXPECT_THROW(q.value(1), db::DbError);   // a column the statement does not have
    }
    db::FastQuery q(snapshot, "SELECT N, S, I, A, B, D, V, C, T, TS, V || ':X' FROM FASTT WHERE N = :N OR V = :V"
                              " OR T = :T ORDER BY N DESC",
                    {{"N", qint64(9000000000123)}, {"V", QString("it's :NOT a parameter")}, {"T", QDate(1999, 1, 1)}});
    ASSERT_EQ(q.columns(), 11);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 9000000000123);
    EXPECT_EQ(q.integer(1), -7);
    EXPECT_EQ(q.integer(2), 42);
    EXPECT_EQ(q.moneyUnits(3), 12345678900);
    EXPECT_EQ(q.moneyUnits(4), -1235);
    EXPECT_DOUBLE_EQ(q.number(3), 1234567.89);
    EXPECT_DOUBLE_EQ(q.number(5), 2.5);
    EXPECT_EQ(q.moneyUnits(5), 25000);
    EXPECT_EQ(q.text(6), QString("ÇĞİÖŞÜ çğıöşü"));
    EXPECT_EQ(q.text(7), QString("AB"));   // the fixed-length padding goes
    EXPECT_EQ(q.date(8), QDate(2024, 2, 29));
    EXPECT_EQ(q.value(9).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(13, 14, 15)));
    EXPECT_EQ(q.date(9), QDate(2024, 3, 1));
    EXPECT_EQ(q.text(10), QString("ÇĞİÖŞÜ çğıöşü:X"));
    EXPECT_FALSE(q.isNull(1));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 3);
    EXPECT_EQ(q.text(6), QString("it's :NOT a parameter"));
    EXPECT_TRUE(q.isNull(1));
    EXPECT_TRUE(q.isNull(8));
    EXPECT_FALSE(q.value(8).isValid());
    EXPECT_EQ(q.integer(1), 0);
    EXPECT_FALSE(q.next());
    EXPECT_FALSE(q.next());

    // A null parameter matches nothing; a negative amount rounds as Money does.
    db::FastQuery n(snapshot, "SELECT A FROM FASTT WHERE N = :N OR S = :S", {{"N", 2}, {"S", QVariant()}});
    ASSERT_TRUE(n.next());
    EXPECT_EQ(n.moneyUnits(0), -500);
    EXPECT_FALSE(n.next());
    // A text parameter with Turkish letters compares as the same text.
    db::FastQuery t(snapshot, "SELECT N FROM FASTT WHERE V = :V", {{"V", QString("ÇĞİÖŞÜ çğıöşü")}});
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.integer(0), 9000000000123);
}

TEST(FastRead, TheSnapshotSeesCommittedRowsOnlyAndErrorsThrow)
{
    auto conn = openFreshDatabase();
    db::Connection& c = *conn;
    makeTable(c);
    c.exec("INSERT INTO FASTT (N) VALUES (1)");
    {
        db::Transaction unit(c);
        c.exec("INSERT INTO FASTT (N) VALUES (2)");
        db::FastSnapshot snapshot(c);
        db::FastQuery q(snapshot, "SELECT COUNT(*) FROM FASTT");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer(0), 1);   // the open unit's row is not committed yet
        unit.commit();
    }
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM FASTT").toInt(), 2);
    EXPECT_FALSE(c.inTransaction());

    db::FastSnapshot snapshot(c);
    EXPECT_THROW(db::FastQuery(snapshot, "SELECT NOPE FROM FASTT"), db::DbError);
    EXPECT_THROW(db::FastQuery(snapshot, "SELECT N FROM FASTT WHERE N = :MISSING"), db::DbError);
    // Read only: a write is refused and changes nothing.
    EXPECT_THROW(db::FastQuery(snapshot, "INSERT INTO FASTT (N) VALUES (5)"), db::DbError);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM FASTT").toInt(), 2);
    // The connection goes on working after the reader's errors.
    db::FastQuery q(snapshot, "SELECT COUNT(*) FROM FASTT");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 2);
}

TEST(FastRead, DoubleAmountsRoundToMoneyAsTheOrdinaryQueryDoes)
{
    auto conn = openFreshDatabase();
    db::Connection& c = *conn;
    makeTable(c);
    // 12.34565 is stored as 12.3456499999...; its shortest decimal form ends in 5 and Money
    // rounds that half away from zero, as every amount read by the ordinary query is rounded.
    c.exec("INSERT INTO FASTT (N, D) VALUES (1, 12.34565)");
    c.exec("INSERT INTO FASTT (N, D) VALUES (2, -12.34565)");
    const Money ordinary1 = Money::fromVariant(c.scalar("SELECT D FROM FASTT WHERE N = 1"));
    const Money ordinary2 = Money::fromVariant(c.scalar("SELECT D FROM FASTT WHERE N = 2"));
    ASSERT_EQ(ordinary1, Money::fromUnits(123457));
    db::FastSnapshot snapshot(c);
    db::FastQuery q(snapshot, "SELECT D FROM FASTT ORDER BY N");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromUnits(q.moneyUnits(0)), ordinary1);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromUnits(q.moneyUnits(0)), ordinary2);
}


TEST(FastRead, ClosingTheConnectionUnderASnapshotLeavesNoAttachmentBehind)
{
    auto conn = openFreshDatabase();
    db::Connection& c = *conn;
    makeTable(c);
    c.exec("INSERT INTO FASTT (N) VALUES (1)");
    const int before = c.scalar("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0").toInt();
    {
        db::FastSnapshot snapshot(c);
        db::FastQuery q(snapshot, "SELECT N FROM FASTT");
        ASSERT_TRUE(q.next());
        c.close();
        EXPECT_FALSE(db::FastSnapshot::available(c));
        EXPECT_THROW(db::FastSnapshot{c}, db::DbError);
    }
    c.open();
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0").toInt(), before);
}

TEST(FastRead, TimestampParametersBindAsTheOrdinaryQueryBindsThem)
{
    auto conn = openFreshDatabase();
    db::Connection& c = *conn;
    makeTable(c);
    c.exec("INSERT INTO FASTT (N, TS) VALUES (1, '2024-03-01 13:14:15')");
    EXPECT_EQ(c.scalar("SELECT N FROM FASTT WHERE TS = :T", {{"T", QDateTime(QDate(2024, 3, 1), QTime(13, 14, 15))}}).toInt(), 1);
    db::FastSnapshot snapshot(c);
    db::FastQuery q(snapshot, "SELECT N FROM FASTT WHERE TS = :T", {{"T", QDateTime(QDate(2024, 3, 1), QTime(13, 14, 15))}});
    EXPECT_TRUE(q.next());
    db::FastQuery u(snapshot, "SELECT N FROM FASTT WHERE TS = :T", {{"T", QDateTime(QDate(2024, 3, 1), QTime(13, 14, 15, 500))}});
    EXPECT_FALSE(u.next());
    db::FastQuery b(snapshot, "SELECT N FROM FASTT WHERE N = :T", {{"T", qulonglong(1)}});
    EXPECT_TRUE(b.next());
}

// A text goes in and comes back the same through both readers: the driver drops a byte-order
// mark at the start of a text it reads, so the marks at a text's start are never stored (a name
// of a lone mark, stored as it was typed, was read as '' and sorted apart from '').
TEST(FastRead, ATextIsReadBackAsItIsStored)
{
    auto conn = openFreshDatabase();
    db::Connection& c = *conn;
    makeTable(c);
    const struct {
        QString written, stored;
    } cases[] = {
        {QStringLiteral("\uFEFF"), QString()},
        {QStringLiteral("\uFEFF\uFEFF"), QString()},
        {QStringLiteral("\uFEFF  "), QStringLiteral("  ")},
        {QStringLiteral("\uFEFF\u200B"), QStringLiteral("\u200B")},
        {QStringLiteral("\uFEFFALİ"), QStringLiteral("ALİ")},
        {QStringLiteral("AL\uFEFFİ\uFEFF"), QStringLiteral("AL\uFEFFİ\uFEFF")},   // marks inside stay
        {QStringLiteral(" \uFEFF"), QStringLiteral(" \uFEFF")},
        {QStringLiteral("\u200B"), QStringLiteral("\u200B")},
    };
    int n = 0;
    for (const auto& k : cases) {
        ++n;
        c.prepare("INSERT INTO FASTT (N, V) VALUES (:N, :V)").bind({{"N", n}, {"V", k.written}}).exec();
        const QByteArray hex = k.written.toUtf8().toHex();
        auto q = c.prepare("SELECT V, OCTET_LENGTH(V) FROM FASTT WHERE N = :N");
        ASSERT_TRUE(q.bind({{"N", n}}).exec().next());
        EXPECT_EQ(q.value(0).toString(), k.stored) << hex.constData();
        EXPECT_EQ(q.value(1).toInt(), k.stored.toUtf8().size()) << hex.constData();
        db::FastSnapshot snapshot(c);
        db::FastQuery read(snapshot, "SELECT V, OCTET_LENGTH(CAST(:V AS VARCHAR(40) CHARACTER SET UTF8)) FROM FASTT WHERE N = :N",
                           {{"N", n}, {"V", k.written}});
        ASSERT_TRUE(read.next());
        EXPECT_EQ(read.text(0), k.stored) << hex.constData();
        EXPECT_EQ(read.integer(1), k.stored.toUtf8().size()) << hex.constData();
    }
}
