/*
 * Pins down how a declaration row travels between the DeclarationRow struct and the BEYAN table,
 * and what fills the row beforehand. EMTUR selects the column set an insert writes, so one fully
 * filled building row, changed a little per test, serves for the three kinds, and what comes back
 * shows which columns were written. The database tests write through insertDeclaration or a
 * DeclarationInserter and read back either as a struct or column by column in SQL, where a NULL
 * can still be told from a zero. The remaining checks need no stored row: copying a property and
 * then a valuation into a row, and turning code letters into words.
 */
#include "declarations/declaration_record.h"
#include "declarations/valuation.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "property/property_record.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace declarations;

namespace {

// Dereferences the parse result without a check, so it is only for literals that are valid
// amounts.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// A building row with every column of its kind filled with a value of its own.
DeclarationRow buildingRow()
{
    DeclarationRow r;
    r.MUKNO = 7;
    r.BHARNO = 501;
    r.EMTUR = "1";
    r.BFISNO = 90;
    r.EMHARNO = 33;
    r.YIL = 2024;
    r.THKFISNO = 0;
    r.MKOD = 4;
    r.CKOD = 41;
    r.KAPI = "12/A";
    r.DAIRE = "5";
    r.PAFTA = "F21-C-03";
    r.ADA = "112";
    r.PARSEL = "7";
    r.CILT = "3";
    r.SAYFA = "245";
    r.YUZOLC = 612.5;
    r.BNARPAY1 = 1;
    r.BNARPAY2 = 8;
    // The figures of this row agree with one another, which helps when one has to change. BYUZ
    // 140.25 times the share 1/2 is HBYUZ 70.125, and times INSBIRDEG 500 that is INSMAL 35062.50.
    // The land area follows the same way: YUZOLC 612.5 times 1/8 is ARM2 76.5625, and half of
    // that, rounded, is HESM2 38.2813.
    r.BYUZ = 140.25;
    r.KAL = "V";
    r.ASAN = "Y";
    r.ITUR = 2;
    r.ISINIF = 3;
    r.KULSEK = 1;
    r.IBITTAR = QDate(2005, 4, 30);
    r.IKTAR = QDate(2011, 9, 1);
    r.MUAF = "S";
    r.MBASYIL = "2020";
    r.MSUR = 5;
    r.MUAFOR = 25;
    r.KISIT = "Y";
    r.KBASYIL = "2019";
    r.KSUR = 2;
    r.KISTOR = 0;
    r.HISNIS1 = 1;
    r.HISNIS2 = 2;
    r.ARBIRDEG = m("105.60");
    r.INSBIRDEG = m("500");
    r.ARSADEG = m("5280");
    // 2024 less the completion year 2005.
    r.BYASI = 19;
    r.INSMAL = m("35062.50");
    r.KALFARK = m("3506.25");
    r.ASFARK = m("0");
    r.ASPAY = m("7713.75");
    // The minimum value is 35062.50 + 3506.25 - 7713.75 + 5280 = 36135.00. Less this 8000.25 it
    // gives VERMAT 28134.75, and at 2 per thousand 56.2695, rounded to THKTUT 56.27.
    r.MUAFTUT = m("8000.25");
    r.KISTUT = m("0");
    r.VERMAT = m("28134.75");
    r.ORAN = m("2");
    r.THKTUT = m("56.27");
    r.DUZ = "ŞÜKRÜ ÖZ";
    r.HESTUR = "İ";
    // An empty text is stored as NULL and still compares equal when read back; the round trip test
    // relies on both.
    r.EMEKLI = "";
    r.ARM2 = 76.5625;
    r.HESM2 = 38.2813;
    r.HBYUZ = 70.125;
    r.YDOR = m("0");
    r.OVMAT = m("0");
    r.TTUR = "A";
    r.ACIK = "KÖŞE BAŞI";
    r.APT = "GÜNEŞ APT.";
    r.BEYTAR = QDate(2024, 3, 15);
    r.ASGARI = m("36135.00");
    r.BEYAN = m("36135.00");
    r.EMSIRNO = 2;
    r.KAT = "3";
    r.GRP = 2;
    r.DER = 5;
    r.KVMAT = m("56.27");
    r.KVTUT = m("5.63");
    r.OKVMAT = m("0");
    return r;
}

class DeclarationRecord : public ::testing::Test {
protected:
    // A new database for each test, so the tests can reuse the same BHARNO values without meeting
    // each other's rows.
    void SetUp() override { c = testing_support::openFreshDatabase(); }
    std::unique_ptr<db::Connection> c;
};

TEST_F(DeclarationRecord, ColumnSetsOfTheThreeKinds)
{
    // The counts are fixed on purpose: a column added to or dropped from a set must be a
    // deliberate change here as well.
    EXPECT_EQ(allDeclarationColumns().size(), 77);
    EXPECT_EQ(declarationColumns(PropertyKind::Building).size(), 71);
    EXPECT_EQ(declarationColumns(PropertyKind::Building).first(), "MUKNO");
    EXPECT_EQ(declarationColumns(PropertyKind::Building).last(), "OKVMAT");
    EXPECT_EQ(declarationColumns(PropertyKind::Plot).size(), 50);
    EXPECT_FALSE(declarationColumns(PropertyKind::Plot).contains("BYUZ"));
    EXPECT_EQ(declarationColumns(PropertyKind::Land).size(), 53);
    EXPECT_TRUE(declarationColumns(PropertyKind::Land).contains("ISTISNA"));
    // The second argument says whether the relief is written. Without it the land set loses just
    // ISTISNA, from 53 columns to 52.
    EXPECT_EQ(declarationColumns(PropertyKind::Land, false).size(), 52);
    EXPECT_FALSE(declarationColumns(PropertyKind::Land, false).contains("ISTISNA"));
    // Every column named exists in the table.
    auto q = c->prepare("SELECT " + allDeclarationColumns().join(',') + " FROM BEYAN");
    // The table is empty here, so only the names are tested: a column BEYAN lacks would make the
    // statement fail.
    EXPECT_NO_THROW(q.exec());
}

TEST_F(DeclarationRecord, BuildingRowRoundTripsWithEveryColumn)
{
    const DeclarationRow row = buildingRow();
    insertDeclaration(*c, row);
    const auto back = readDeclaration(*c, 7, 501);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, row);
    // Columns no save fills stay NULL.
    EXPECT_TRUE(c->scalar("SELECT ACKOD FROM BEYAN WHERE BHARNO=501").isNull());
    EXPECT_TRUE(c->scalar("SELECT ISTISNA FROM BEYAN WHERE BHARNO=501").isNull());
    EXPECT_TRUE(c->scalar("SELECT EMEKLI FROM BEYAN WHERE BHARNO=501").isNull());
    EXPECT_EQ(c->scalar("SELECT KISTUT FROM BEYAN WHERE BHARNO=501").toDouble(), 0.0);
}

TEST_F(DeclarationRecord, PlotRowLeavesTheBuildingColumnsEmpty)
{
    // The row keeps its building values and only changes its kind, so the insert itself has to
    // leave them out.
    DeclarationRow row = buildingRow();
    row.EMTUR = "2";
    row.BHARNO = 502;
    row.KISTUT = m("1234.56");
    row.VERMAT = m("26900.19");
    insertDeclaration(*c, row);
    // Asked in SQL because readDeclaration turns NULL into zero or an empty text and would hide a
    // column wrongly written as 0.
    for (const char* column : {"BNARPAY1", "BNARPAY2", "BYUZ", "KAL", "ASAN", "ITUR", "ISINIF", "KULSEK", "IBITTAR",
                               "INSBIRDEG", "BYASI", "INSMAL", "KALFARK", "ASFARK", "ASPAY", "ARM2", "HBYUZ", "APT",
                               "KAT", "GRP", "DER", "ACKOD", "AHD", "ISTISNA"})
        EXPECT_TRUE(c->scalar(QStringLiteral("SELECT %1 FROM BEYAN WHERE BHARNO=502").arg(column)).isNull()) << column;

    // What readDeclaration gives for the NULL columns: zero numbers and amounts, empty texts and
    // an invalid date. HESM2 is not reset, since a plot keeps it.
    DeclarationRow expected = row;
    expected.BNARPAY1 = expected.BNARPAY2 = 0;
    expected.BYUZ = expected.ARM2 = expected.HBYUZ = 0;
    expected.KAL = expected.ASAN = expected.APT = expected.KAT = QString();
    expected.ITUR = expected.ISINIF = expected.KULSEK = expected.BYASI = expected.GRP = expected.DER = 0;
    expected.IBITTAR = QDate();
    expected.INSBIRDEG = expected.INSMAL = expected.KALFARK = expected.ASFARK = expected.ASPAY = Money();
    const auto back = readDeclaration(*c, 7, 502);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, expected);
}

TEST_F(DeclarationRecord, FieldRowKeepsItsKindAndRelief)
{
    DeclarationRow row = buildingRow();
    row.EMTUR = "3";
    row.BHARNO = 503;
    row.ACKOD = 4;
    row.AHD = "T";
    row.ISTISNA = m("250.50");
    insertDeclaration(*c, row);
    EXPECT_EQ(readDeclaration(*c, 7, 503)->ISTISNA, m("250.50"));
    row.BHARNO = 504;
    row.YIL = 2025;
    // The struct still holds 250.50; the false argument alone keeps it out of the table, so it
    // reads back as zero while ACKOD is written as before.
    insertDeclaration(*c, row, false);   // a later year of a general period: no relief written
    EXPECT_TRUE(readDeclaration(*c, 7, 504)->ISTISNA.isZero());
    EXPECT_EQ(readDeclaration(*c, 7, 504)->ACKOD, 4);
}

TEST_F(DeclarationRecord, RefusesARowWithoutAKindAndADuplicateKey)
{
    DeclarationRow row = buildingRow();
    row.EMTUR = "9";
    EXPECT_THROW(insertDeclaration(*c, row), std::invalid_argument);
    row.EMTUR = "1";
    insertDeclaration(*c, row);
    EXPECT_THROW(insertDeclaration(*c, row), db::DbError);
    // Neither refused insert left a row behind; only the one good insert counts.
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM BEYAN").toInt(), 1);
}

// The inserter of a save keeps one statement per column set across the rows of its unit: the
// kinds interleaved, with and without the relief, each row must come out as insertDeclaration
// writes it alone, column for column (NULLs included).
TEST_F(DeclarationRecord, InserterWritesEachRowAsTheSingleInsertDoes)
{
    struct Case {
        const char* EMTUR;
        bool withRelief;
    };
    // Four column sets in seven rows. The last three go back to sets used earlier, after other
    // kinds have run in between, so a value left bound from an earlier row would show up in the
    // comparison.
    const Case cases[] = {{"1", true}, {"2", true}, {"3", true}, {"3", false}, {"1", true}, {"2", true}, {"3", true}};
    QList<DeclarationRow> rows;
    qint64 BHARNO = 600;
    for (const Case& k : cases) {
        DeclarationRow row = buildingRow();
        row.EMTUR = k.EMTUR;
        row.ACKOD = 4;
        row.AHD = "T";
        row.ISTISNA = m("250.50");
        row.BHARNO = ++BHARNO;
        row.EMHARNO = BHARNO;   // every row a value of its own in the bound columns
        row.VERMAT = Money::fromUnits(BHARNO * 10000);
        rows.append(row);
    }
    {
        db::Transaction unit(*c);
        // The save keeps its reads prepared across its own writes too: a statement prepared
        // before the rows were written must see them when it runs later in the unit.
        auto seen = c->prepare("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=:MN");
        DeclarationInserter inserter(*c);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            DeclarationRow row = rows[i];
            // The inserter's copies go to taxpayer 8 under 701 to 707, the single inserts below to
            // taxpayer 7 under 601 to 607. EMHARNO and VERMAT stay those of the original row, so
            // each pair differs in its two key columns only.
            row.MUKNO = 8;
            row.BHARNO += 100;   // BHARNO is unique on its own
            inserter.insert(row, cases[i].withRelief);
            ASSERT_TRUE(seen.bind("MN", 8).exec().next());
            EXPECT_EQ(seen.value(0).toInt(), i + 1);
        }
        unit.commit();
    }
    for (qsizetype i = 0; i < rows.size(); ++i) insertDeclaration(*c, rows[i], cases[i].withRelief);

    QStringList columns = allDeclarationColumns();
    // The two columns that differ by design are left out; the remaining ones must match.
    columns.removeAll("MUKNO");
    columns.removeAll("BHARNO");
    // Ordering by BHARNO pairs the rows by position: 601 with 701, 602 with 702 and so on.
    auto q = c->prepare("SELECT " + columns.join(',') + " FROM BEYAN WHERE MUKNO=:MN ORDER BY BHARNO");
    QList<QVariantList> single, kept;
    for (auto [MUKNO, out] : {std::pair{7, &single}, std::pair{8, &kept}}) {
        q.bind("MN", MUKNO).exec();
        while (q.next()) {
            QVariantList values;
            for (int i = 0; i < columns.size(); ++i) values << q.value(i);
            out->append(values);
        }
    }
    ASSERT_EQ(single.size(), qsizetype(std::size(cases)));
    ASSERT_EQ(kept.size(), single.size());
    // NULLs are compared on their own because toString gives an empty text for a NULL as well as
    // for an empty value.
    for (qsizetype r = 0; r < single.size(); ++r)
        for (int i = 0; i < columns.size(); ++i)
            EXPECT_EQ(kept[r][i].isNull(), single[r][i].isNull()) << "row " << r << " " << columns[i].toStdString();
    for (qsizetype r = 0; r < single.size(); ++r)
        for (int i = 0; i < columns.size(); ++i)
            EXPECT_EQ(kept[r][i].toString(), single[r][i].toString()) << "row " << r << " " << columns[i].toStdString();
    // 704 is 600 + 4 + 100, the fourth case, a field row without relief; 703 is the same kind with
    // it.
    EXPECT_TRUE(readDeclaration(*c, 8, 704)->ISTISNA.isZero());    // the field row without its relief
    EXPECT_EQ(readDeclaration(*c, 8, 703)->ISTISNA, m("250.50"));

    // Refusals as insertDeclaration's: a row without a kind before anything runs, a duplicate key
    // by the database; the statement kept serves the next row.
    db::Transaction unit(*c);
    DeclarationInserter inserter(*c);
    DeclarationRow row = rows.first();
    row.MUKNO = 9;
    row.BHARNO = 800;
    row.EMTUR = "9";
    EXPECT_THROW(inserter.insert(row), std::invalid_argument);
    row.EMTUR = "1";
    inserter.insert(row);
    // The failed statement must undo only itself: the row numbered 800 stays in the open
    // transaction, and with 801 the count comes to 2.
    EXPECT_THROW(inserter.insert(row), db::DbError);
    row.BHARNO = 801;
    inserter.insert(row);
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=9").toInt(), 2);
}

TEST_F(DeclarationRecord, ReadsTheYearBeforeAndDeletes)
{
    DeclarationRow row = buildingRow();
    row.YIL = 2023;
    row.BEYAN = m("36135");
    row.VERMAT = m("40000");
    insertDeclaration(*c, row);
    // Given 2024 it finds the 2023 row, and the value returned is VERMAT 40000, not BEYAN 36135. A
    // declaration of the asked year itself does not count, nor does one of another kind; both give
    // zero.
    EXPECT_EQ(previousDeclaredValue(*c, PropertyKind::Building, 7, 33, 2024), m("40000"));
    EXPECT_TRUE(previousDeclaredValue(*c, PropertyKind::Building, 7, 33, 2023).isZero());
    EXPECT_TRUE(previousDeclaredValue(*c, PropertyKind::Plot, 7, 33, 2024).isZero());
    ASSERT_TRUE(readDeclarationOfYear(*c, PropertyKind::Building, 7, 33, 2023));
    EXPECT_FALSE(readDeclarationOfYear(*c, PropertyKind::Building, 7, 33, 2024));
    // Unlike previousDeclaredValue, this call is given the year of the declaration to carry, 2023,
    // not the year after it.
    const auto carried = readPreviousDeclaration(*c, PropertyKind::Building, 7, 33, 2023);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->VERMAT, m("40000"));
    EXPECT_EQ(carried->BYASI, 19);
    EXPECT_EQ(carried->INSMAL, m("35062.50"));

    // The result tells whether a row was there to delete; a missing one is no error.
    EXPECT_FALSE(deleteDeclaration(*c, 7, 999));
    EXPECT_TRUE(deleteDeclaration(*c, 7, 501));
    EXPECT_FALSE(readDeclaration(*c, 7, 501));
}

TEST_F(DeclarationRecord, CopiesThePropertyAndTheValuation)
{
    property::PropertyRow p;
    p.set("MUKNO", qint64(7));
    p.set("EMTUR", QStringLiteral("1"));
    p.set("EMHARNO", qint64(33));
    p.set("MKOD", qint64(4));
    p.set("CKOD", qint64(41));
    p.set("KAL", QStringLiteral("V"));
    p.set("HBYUZ", 70.125);
    p.set("IBITTAR", QDate(2005, 4, 30));
    p.set("MBASYIL", QStringLiteral("2020"));
    DeclarationRow row;
    copyPropertyColumns(row, p);
    EXPECT_EQ(row.EMTUR, "1");
    EXPECT_EQ(row.CKOD, 41);
    EXPECT_EQ(row.KAL, "V");
    EXPECT_EQ(row.HBYUZ, 70.125);
    EXPECT_EQ(row.IBITTAR, QDate(2005, 4, 30));
    EXPECT_EQ(row.MBASYIL, "2020");
    // A column the property row does not hold leaves its field empty.
    EXPECT_TRUE(row.PAFTA.isEmpty());

    Valuation v;
    v.kind = PropertyKind::Building;
    v.HESTUR = "Y";
    v.INSMAL = m("10");
    v.VERMAT = m("20");
    v.OKVMAT = m("0.30");
    // Laid over the row that already has its property columns, as the valuation brings the
    // computed ones.
    applyValuation(row, v);
    EXPECT_EQ(row.HESTUR, "Y");
    EXPECT_EQ(row.INSMAL, m("10"));
    EXPECT_EQ(row.VERMAT, m("20"));
    EXPECT_EQ(row.OKVMAT, m("0.30"));
    const PreviousDeclaration carried = PreviousDeclaration::from(row);
    EXPECT_EQ(carried.VERMAT, m("20"));
    EXPECT_EQ(carried.INSMAL, m("10"));
}

TEST(DeclarationCodes, WordsOfTheLetters)
{
    struct Case {
        const char* HESTUR;
        const char* run;
        const char* list;
    };
    // H and V have a word in the run but none in the list, and an unknown or empty letter gives an
    // empty text in both.
    const Case cases[] = {{"G", "Gen.Bey.", "Gen"}, {"İ", "İlk.Bey.", "İlk"}, {"Y", "Y.D.", "YDO"},
                          {"M", "Muaf", "Muaf"},    {"H", "HATA!", ""},        {"V", "V.Artış", ""},
                          {"X", "", ""},            {"", "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(calculationKindRunText(QString::fromUtf8(c.HESTUR)), QString::fromUtf8(c.run)) << c.HESTUR;
        EXPECT_EQ(calculationKindListText(QString::fromUtf8(c.HESTUR)), QString::fromUtf8(c.list)) << c.HESTUR;
    }
    EXPECT_EQ(declarationCodeWord("MUAF", "S"), QStringLiteral("Süreli"));
    // The same letter can mean different things by column: V is "Var" for KAL but "V.Artış" as a
    // calculation kind, so the column name is part of the lookup.
    EXPECT_EQ(declarationCodeWord("KISIT", "D"), QStringLiteral("Daimi"));
    EXPECT_EQ(declarationCodeWord("KISIT", "Y"), QStringLiteral("Yok"));
    EXPECT_EQ(declarationCodeWord("KAL", "V"), QStringLiteral("Var"));
    EXPECT_EQ(declarationCodeWord("ASAN", "Y"), QStringLiteral("Yok"));
    EXPECT_EQ(declarationCodeWord("EMTUR", "3"), QStringLiteral("Arazi"));
    EXPECT_EQ(declarationCodeWord("AHD", "T"), QStringLiteral("Turizm Bölgesi"));
    EXPECT_TRUE(declarationCodeWord("MUAF", "Q").isEmpty());
    // G is a known calculation kind, yet HESTUR is not served here; its words come from the two
    // functions above.
    EXPECT_TRUE(declarationCodeWord("HESTUR", "G").isEmpty());
}

} // namespace
