// The schema step that gives an older file's name columns the Turkish collation: the names are
// then ordered and compared the Turkish way, found whatever their case through their index, and a
// second run changes nothing.

#include "platform/db/connection.h"
#include "platform/db/firebird_database.h"
#include "platform/db/keyset.h"
#include "office/turkish_names.h"
#include "support/test_database.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Gives the first column of each row as text, in the order the query returns them, so a whole
// result compares as one list. No rows gives an empty list, which the case-sensitive search
// further down expects.
QStringList column(db::Connection& c, const QString& sql, const db::Params& params = {})
{
    auto q = c.prepare(sql);
    q.bind(params).exec();
    QStringList values;
    while (q.next()) values << q.value(0).toString();
    return values;
}

} // namespace

TEST(TurkishNames, AnOlderFilesNameColumnsTakeTheCollationOnceAndKeepTheirRowsAndIndexes)
{
    db::ConnectionParams params;
    params.database = testing_support::scratchFolder() + "/eski_adlar.fdb";
    // A run that stopped early leaves its file behind, and the tables below have to be created in
    // an empty database.
    QFile::remove(params.database);
    db::createFirebirdDatabase(params);
    db::Connection c(params);
    c.open();
    // The tables as an older file has them: names in binary order, case as typed.
    c.exec("CREATE TABLE SICIL (TEKSICNO INTEGER NOT NULL, ADI VARCHAR(25), SOYADI VARCHAR(25), KURUM VARCHAR(50))");
    // The index covers two of the columns the step converts, so the step has to bring it through
    // the change of type.
    c.exec("CREATE INDEX XSIC2 ON SICIL (SOYADI, ADI)");
    c.exec("CREATE TABLE MAHALLE (TUR VARCHAR(1), MKOD SMALLINT, MAHALLE VARCHAR(30) NOT NULL)");
    c.exec("CREATE TABLE CADDE (TUR VARCHAR(1), MKOD SMALLINT, CKOD SMALLINT, CADDE VARCHAR(50) NOT NULL)");
    c.exec("CREATE TABLE ADRES (TEKSICNO INTEGER NOT NULL, EMAH VARCHAR(25), ECAD VARCHAR(25))");
    c.exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD) VALUES (1, 'İNÖNÜ', 'ATATÜRK CD')");
    // TEKSICNO is the position in this list plus one: ÇELİK is 2 and IŞIK is 4, the numbers the
    // searches below expect.
    const QStringList surnames = {"ZEYBEK", "ÇELİK", "CEYLAN", "IŞIK", "ÖZTÜRK", "İNCE"};
    for (int i = 0; i < surnames.size(); ++i)
        c.exec("INSERT INTO SICIL (TEKSICNO, ADI, SOYADI) VALUES (:T, 'ALİ', :S)", {{"T", i + 1}, {"S", surnames[i]}});
    c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 1, 'ÇARŞI')");
    c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 2, 'CUMHURİYET')");
    // Binary order puts Ç, Ö and İ after Z. Asserted first, because the ordering check after the
    // step proves something only if the names start out in another order.
    ASSERT_EQ(column(c, "SELECT SOYADI FROM SICIL ORDER BY SOYADI").join(' ').toStdString(),
              "CEYLAN IŞIK ZEYBEK ÇELİK ÖZTÜRK İNCE");

    shell::ensureTurkishNameColumns(c);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(column(c, "SELECT SOYADI FROM SICIL ORDER BY SOYADI").join(' ').toStdString(),
              "CEYLAN ÇELİK IŞIK İNCE ÖZTÜRK ZEYBEK");
    EXPECT_EQ(column(c, "SELECT MAHALLE FROM MAHALLE ORDER BY MAHALLE").join(' ').toStdString(), "CUMHURİYET ÇARŞI");
    // Small ı has to pair with I, and not with İ, for "ışık" to find IŞIK.
    EXPECT_EQ(column(c, "SELECT TEKSICNO FROM SICIL WHERE SOYADI=:S", {{"S", QStringLiteral("ışık")}}), QStringList{"4"});
    // The condition takes two parameters, the given name and the same name with H added, and both
    // are bound to the typed prefix. The 25 matches the column's length.
    EXPECT_EQ(column(c, "SELECT TEKSICNO FROM SICIL WHERE " +
                            shell::turkishPrefixCondition("SOYADI", "P", 25),
                     {{"P", QStringLiteral("çel")}, {"PH", QStringLiteral("çel")}}),
              QStringList{"2"});
    // The home address's quarter and street are found the same way.
    EXPECT_EQ(column(c, "SELECT TEKSICNO FROM ADRES WHERE " + shell::turkishPrefixCondition("EMAH", "P", 25) + " AND " +
                            shell::turkishPrefixCondition("ECAD", "Q", 25),
                     {{"P", QStringLiteral("inö")}, {"PH", QStringLiteral("inö")}, {"Q", QStringLiteral("atatürk")},
                      {"QH", QStringLiteral("atatürk")}}),
              QStringList{"1"});
    // The rows and the index are still there, and the collation is the columns' own now.
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM SICIL").toInt(), 6);
    // Counted by name, so an index dropped and built again under the same name passes too.
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME='XSIC2'").toInt(), 1);
    // RDB$FIELD_SOURCE names the domain a column is based on. Sorted by domain, the seven columns
    // give four of length 25 (ADI, SOYADI, EMAH, ECAD), one of 30 (MAHALLE) and two of 50 (KURUM,
    // CADDE).
    const QString domains = column(c, "SELECT TRIM(RDB$FIELD_SOURCE) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME IN"
                                      " ('SICIL','MAHALLE','CADDE','ADRES') AND RDB$FIELD_NAME IN ('ADI','SOYADI','KURUM',"
                                      "'MAHALLE','CADDE','EMAH','ECAD') ORDER BY 1")
                                .join(',');
    EXPECT_EQ(domains.toStdString(),
              "D_ZERPA_TR25,D_ZERPA_TR25,D_ZERPA_TR25,D_ZERPA_TR25,D_ZERPA_TR30,D_ZERPA_TR50,D_ZERPA_TR50");

    // The collation the pages compare names in, cases apart, comes with its own step, once.
    const QString nameOrder = QStringLiteral("SELECT COUNT(*) FROM RDB$COLLATIONS WHERE RDB$COLLATION_NAME=:N");
    // The step for the name columns does not bring this collation along.
    EXPECT_EQ(c.scalar(nameOrder, {{"N", db::kNameOrderCollation}}).toInt(), 0);
    shell::ensureNameOrderCollation(c);
    // The second call must find the collation and pass over it; the count below stays at 1.
    shell::ensureNameOrderCollation(c);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(c.scalar(nameOrder, {{"N", db::kNameOrderCollation}}).toInt(), 1);
    // The explicit COLLATE overrides the column's own collation, so the small-letter search that
    // found row 4 above finds nothing here.
    EXPECT_EQ(column(c, "SELECT TEKSICNO FROM SICIL WHERE SOYADI COLLATE " + db::kNameOrderCollation + "=:S",
                     {{"S", QStringLiteral("ışık")}}),
              QStringList{});
    // The exact spelling does match, so the empty result above comes from case alone.
    EXPECT_EQ(column(c, "SELECT TEKSICNO FROM SICIL WHERE SOYADI COLLATE " + db::kNameOrderCollation + "=:S",
                     {{"S", QStringLiteral("IŞIK")}}),
              QStringList{"4"});

    // Run again at the next start: nothing is changed.
    const int domainsBefore = c.scalar("SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME STARTING WITH 'D_ZERPA_TR'").toInt();
    // A repeat that converted the columns again under new domains would raise the count taken just
    // before.
    shell::ensureTurkishNameColumns(c);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME STARTING WITH 'D_ZERPA_TR'").toInt(),
              domainsBefore);
    // Closed first, so that the file is no longer in use when it is removed.
    c.close();
    QFile::remove(params.database);
}

TEST(TurkishNames, ANewDatabaseHasTheCollationAlready)
{
    auto c = testing_support::openFreshDatabase();
    c->exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (1, 'G', 'ALİ', 'ÇELİK')");
    // Small letters find the capitals before any step has been called in this test.
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM SICIL WHERE SOYADI='çelik'").toInt(), 1);
    // The step finds nothing to do.
    const int domains = c->scalar("SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME STARTING WITH 'D_ZERPA_TR'").toInt();
    shell::ensureTurkishNameColumns(*c);
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME STARTING WITH 'D_ZERPA_TR'").toInt(), domains);
    // A new database gets its collation without these domains, so the step must not take their
    // absence as the sign of an older file.
    EXPECT_EQ(domains, 0);
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM RDB$COLLATIONS WHERE RDB$COLLATION_NAME=:N", {{"N", db::kNameOrderCollation}})
                  .toInt(),
              1);
}
