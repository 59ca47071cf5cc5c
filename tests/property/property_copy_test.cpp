// The property-row copy as each caller makes it: the copy screens, the transfer, the whole sale,
// the share sale and the land-registry import. Every column of the new row is compared with the
// source or with what the caller changed.

#include "platform/db/db_error.h"
#include "property/property_copy.h"
#include "property/property_record.h"
#include "property_fixture.h"
#include "support/test_database.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace property;

// Builds new property rows from a source row or from imported data, writes them with
// insertPropertyCopy and compares their columns with what the caller should have produced. The
// builders take no connection and give back a row; the CopyColumns list given to the insert
// decides which of its columns reach the table, and the rest must stay empty. source() stores
// property 900 first, and expectCopy then reads both the copy and the source back from the
// database. A property number can be used once, so the copies take numbers above 900.
const QDate kToday(2024, 3, 5);

// GoogleTest builds a new fixture for each test, so number 900 is free when a test starts.
class PropertyCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection = testing_support::openFreshDatabase();
        property_fixture::addReferenceRows(c());
    }
    db::Connection& c() { return *connection; }

    // A source with every column filled: Turkish letters in every text, more than four decimals
    // in every floating value, a sale's kind letter "H" that the editors have no word for.
    PropertyRow source(PropertyKind kind)
    {
        PropertyRow row;
        // The column's position goes into its value, so numbers and dates swapped between columns
        // show: a floating third column would hold 30.123456, a date column 2019-01-04.
        int n = 0;
        for (const PropertyColumn& col : propertyColumns()) {
            ++n;
            switch (col.type) {
            case ColumnType::Text: {
                QString text;
                while (text.size() < col.width) text += QStringLiteral("ĞÜŞİÖÇğüşıöç") + QString::number(n);
                // Texts fill their column to the last character, so one cut short on the way would
                // differ.
                row.set(col.name, text.left(col.width));
                break;
            }
            case ColumnType::Integer: row.set(col.name, 100 + n); break;
            case ColumnType::SmallInt: row.set(col.name, n); break;
            case ColumnType::Floating: row.set(col.name, 10 * n + 0.123456); break;
            case ColumnType::Date: row.set(col.name, QDate(2019, 1, 1).addDays(n)); break;
            }
        }
        // Keys and coded letters get usable values in place of the pattern; 900 is the number that
        // expectCopy looks for later.
        row.set("MUKNO", 1);
        row.set("EMTUR", code(kind));
        row.set("EMHARNO", 900);
        row.set("EMSIRNO", 4);
        row.set("EDNED", "H");
        row.set("KAPALI", "H");
        QStringList all;
        for (const PropertyColumn& col : propertyColumns()) all << col.name;
        insertPropertyRow(c(), row, all);
        // Read back from the table, so later comparisons use the stored form of the values.
        return *loadPropertyByNumber(c(), 900);
    }

    // Every column of the new row: the changed value where the caller changed it, else the
    // source's (areas and rates to four decimals) when the list writes it, else empty.
    void expectCopy(const PropertyRow& src, qint64 number, CopyColumns set, const QHash<QString, QVariant>& changed)
    {
        // A missing copy ends this helper, not the calling test.
        const auto copy = loadPropertyByNumber(c(), number);
        ASSERT_TRUE(copy);
        const QSet<QString> written(copyColumns(set).cbegin(), copyColumns(set).cend());
        // These columns are expected through amount(), which keeps four decimals, so a source
        // value of 30.123456 would be expected as 30.1235.
        static const QSet<QString> amounts = {"YUZOLC", "ARM2", "HESM2", "BYUZ", "HBYUZ", "KISTOR", "MUAFOR"};
        for (const PropertyColumn& col : propertyColumns()) {
            SCOPED_TRACE(col.name.toStdString());
            QVariant expected;
            // A column outside the list must be empty even when the caller gave it a value, so
            // this case comes before the changed ones.
            if (!written.contains(col.name)) expected = QVariant();
            else if (changed.contains(col.name)) expected = changed.value(col.name);
            else if (amounts.contains(col.name)) expected = src.amount(col.name).toDouble();
            else expected = src.value(col.name);
            // The expected value passes through a PropertyRow too, so both sides have the form
            // that a row gives them.
            PropertyRow e;
            e.set(col.name, expected);
            EXPECT_EQ(copy->value(col.name), e.value(col.name));
        }
        // The source is never changed.
        EXPECT_EQ(loadPropertyByNumber(c(), 900), src);
    }

    std::unique_ptr<db::Connection> connection;
};

TEST_F(PropertyCopy, TheColumnListsOfTheCallers)
{
    // The order is pinned as well as the count. BLOK, TASID and BEYSIRNO are in the import list
    // and not in the standard one, so a standard copy leaves them empty.
    EXPECT_EQ(copyColumns(CopyColumns::Standard).size(), 49);
    EXPECT_EQ(copyColumns(CopyColumns::ShareSale).size(), 45);
    EXPECT_EQ(copyColumns(CopyColumns::Import).size(), 49);   // ACIK: a guessed neighbourhood is noted
    EXPECT_EQ(copyColumns(CopyColumns::Standard).join(','),
              "MUKNO,EMTUR,EMHARNO,EDNED,EDTAR,MKOD,CKOD,KAPI,DAIRE,PAFTA,ADA,PARSEL,CILT,SAYFA,YUZOLC,BNARPAY1,"
              "BNARPAY2,HISNIS1,HISNIS2,ARM2,HESM2,BYUZ,HBYUZ,KAL,ASAN,ITUR,ISINIF,KULSEK,ACKOD,IBITTAR,IKTAR,KISIT,"
              "KBASYIL,KSUR,KISTOR,MUAF,MBASYIL,MSUR,DUZ,KAPALI,MUAFOR,APT,AHD,EMSIRNO,KAT,ACIK,KAYTAR,GRP,DER");
    EXPECT_TRUE(copyColumns(CopyColumns::ShareSale).join(',').endsWith("MSUR,DUZ,KAPALI,MUAFOR,APT,ACIK,KAYTAR,AHD"));
    EXPECT_TRUE(copyColumns(CopyColumns::Import)
                    .join(',')
                    .endsWith("MSUR,DUZ,BEYSIRNO,KAPALI,MUAFOR,APT,AHD,KAT,BLOK,TASID,EMSIRNO,ACIK"));
}

TEST_F(PropertyCopy, TheCopyScreensTakeTheWorkingRow)
{
    const PropertyRow src = source(PropertyKind::Plot);
    // The plot window carries the land share; the working row was changed before the save.
    CopyWorkingRow w = workingRowOf(src, true);
    // The working row takes the area with its six decimals; the building case below, which leaves
    // it alone, ends with four.
    EXPECT_EQ(w.OVMAT, src.value("YUZOLC"));
    // The land share is present because workingRowOf was called with true.
    EXPECT_EQ(*w.OR1, src.value("BNARPAY1"));
    w.MKOD = 2;
    w.CKOD = 20;
    w.KAPI = "12/Ç";
    w.SAYFA = "Ş-7";
    w.OVMAT = 450.25;
    w.OR1 = 3;
    w.OR2 = 8;
    insertPropertyCopy(c(), copyScreenCopy(src, w, 901, 5, "ÖZGÜR ŞAHİN", kToday), CopyColumns::Standard);
    expectCopy(src, 901, CopyColumns::Standard,
               {{"EMHARNO", 901}, {"MKOD", 2}, {"CKOD", 20}, {"KAPI", "12/Ç"}, {"SAYFA", "Ş-7"}, {"YUZOLC", 450.25},
                {"BNARPAY1", 3}, {"BNARPAY2", 8}, {"EMSIRNO", 5}, {"DUZ", "ÖZGÜR ŞAHİN"}, {"KAPALI", "H"},
                {"KAYTAR", kToday}});

    // The building window keeps the source's land share.
    const PropertyRow building = [&] {
        // source() reuses number 900, so the plot and its copy must go before the building is
        // stored.
        c().exec("DELETE FROM ZERPA");
        return source(PropertyKind::Building);
    }();
    // With false the working row brings no land share, and BNARPAY1 and BNARPAY2 are expected from
    // the source.
    insertPropertyCopy(c(), copyScreenCopy(building, workingRowOf(building, false), 902, 6, "THK", kToday),
                       CopyColumns::Standard);
    expectCopy(building, 902, CopyColumns::Standard,
               {{"EMHARNO", 902}, {"EMSIRNO", 6}, {"DUZ", "THK"}, {"KAPALI", "H"}, {"KAYTAR", kToday}});
}

TEST_F(PropertyCopy, TheTransferCopyKeepsTheSerialAndTheSaleCopyHasNone)
{
    const PropertyRow src = source(PropertyKind::Land);
    // EMSIRNO is not named among the changes, so the source's 4 is expected; the sale copy below
    // must have 0.
    insertPropertyCopy(c(), transferCopy(src, 2, 903, "THK", kToday), CopyColumns::Standard);
    expectCopy(src, 903, CopyColumns::Standard,
               {{"MUKNO", 2}, {"EMHARNO", 903}, {"DUZ", "THK"}, {"KAPALI", "H"}, {"KAYTAR", kToday}});
    insertPropertyCopy(c(), saleCopy(src, 2, 904, "THK", kToday), CopyColumns::Standard);
    expectCopy(src, 904, CopyColumns::Standard,
               {{"MUKNO", 2}, {"EMHARNO", 904}, {"EMSIRNO", 0}, {"DUZ", "THK"}, {"KAPALI", "H"}, {"KAYTAR", kToday}});
    // The unknown acquisition letter of the source lives on in both.
    EXPECT_EQ(loadPropertyByNumber(c(), 904)->text("EDNED"), "H");
}

TEST_F(PropertyCopy, TheShareSaleCopyWritesItsOwnList)
{
    const PropertyRow src = source(PropertyKind::Building);
    ShareSaleTerms terms;
    terms.buyerMUKNO = 2;
    terms.saleKindLetter = "V";
    terms.saleDate = QDate(2024, 2, 29);
    terms.shares = 2;
    terms.totalShares = 3;
    terms.preparedBy = QStringLiteral("ŞÜKRÜ ÇAĞLAR İNCE YÖNETİCİ");   // longer than DUZ
    insertPropertyCopy(c(), shareSaleCopy(src, terms, 905), CopyColumns::ShareSale);
    // EDTAR and IKTAR both take the sale date, while KAYTAR keeps the source's date, unlike in the
    // copies above. HESM2 is two thirds of ARM2 and HBYUZ two thirds of BYUZ. DUZ is cut after
    // fifteen characters, counted as letters and not as bytes.
    expectCopy(src, 905, CopyColumns::ShareSale,
               {{"MUKNO", 2},
                {"EMHARNO", 905},
                {"EDNED", "V"},
                {"EDTAR", QDate(2024, 2, 29)},
                {"IKTAR", QDate(2024, 2, 29)},
                {"HISNIS1", 2},
                {"HISNIS2", 3},
                {"HESM2", shareSaleArea(src.amount("ARM2"), 2, 3).toDouble()},
                {"HBYUZ", shareSaleArea(src.amount("BYUZ"), 2, 3).toDouble()},
                {"DUZ", QStringLiteral("ŞÜKRÜ ÇAĞLAR İN")}});
}

TEST(ShareSaleArea, TheExamplesAndTheEvenHalf)
{
    struct Case {
        const char* value;
        qint64 s, T;
        const char* expected;
    };
    // Exact halves go to the even digit: 0.0003 halved is 0.00015 and becomes 0.0002, but 0.0005
    // halved is 0.00025 and becomes 0.0002 as well, where rounding up would give 0.0003. A
    // denominator of 0 gives 0 and no error.
    const Case cases[] = {
        {"300", 1, 3, "100.0000"},  {"100", 1, 3, "33.3333"},    {"120", 2, 3, "80.0000"},
        {"120", 1, 3, "40.0000"},   {"90", 2, 3, "60.0000"},     {"90", 1, 3, "30.0000"},
        {"0.0001", 1, 2, "0.0000"}, {"0.0003", 1, 2, "0.0002"},  {"0.0005", 1, 2, "0.0002"},
        {"100", 0, 3, "0.0000"},    {"100", 1, 0, "0.0000"},     {"0", 1, 3, "0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(shareSaleArea(*Money::parse(c.value), c.s, c.T).toPlain(4), c.expected) << c.s << "/" << c.T;
    }
}

TEST_F(PropertyCopy, ThePlotOfTheShareSaleExample)
{
    // Nothing is stored in this test, so 910 and 911 are just numbers in two rows in memory.
    PropertyRow plot = newPropertyRow(PropertyKind::Plot, 1, 910, kToday);
    plot.set("MKOD", 1);
    plot.set("CKOD", 10);
    plot.set("YUZOLC", 100.0);
    plot.set("HESM2", 100.0);
    ShareSaleTerms terms{2, "S", kToday, 1, 3, "THK"};
    const PropertyRow copy = shareSaleCopy(plot, terms, 911);
    // 100 / 3 to four decimals; with no building area set, HBYUZ must come out as 0.
    EXPECT_DOUBLE_EQ(copy.floating("HESM2"), 33.3333);
    EXPECT_DOUBLE_EQ(copy.floating("HBYUZ"), 0);
    EXPECT_EQ(copy.integer("HISNIS1"), 1);
    EXPECT_EQ(copy.integer("HISNIS2"), 3);
}

TEST_F(PropertyCopy, TheImportInsert)
{
    ImportedImmovable in;
    in.date = QDate(2015, 6, 30);
    in.MKOD = 2;
    in.CKOD = 20;
    in.KAPI = QStringLiteral("123/Ç BLOK");   // longer than the five characters of the old column
    in.DAIRE = QStringLiteral("14Ş");
    in.PAFTA = QStringLiteral("İ22-Ğ");
    in.ADA = "105";
    in.PARSEL = "7";
    in.CILT = "3";
    in.SAYFA = "288";
    in.area = 750.5;
    in.BNARPAY1 = 12;
    in.BNARPAY2 = 480;
    // A quarter of 750.5 is the 187.625 expected in HESM2.
    in.HISSE1 = 1;
    in.HISSE2 = 4;
    in.KAT = QStringLiteral("ZEMİN KAT");
    // BLOK keeps five characters, so Ö-BLO is expected, while KAPI keeps its ten.
    in.BLOK = QStringLiteral("Ö-BLOKLAR");
    in.TASID = 987654321;
    insertPropertyCopy(c(), importedPropertyRow(in, 1, PropertyKind::Building, 920, 8), CopyColumns::Import);
    const auto row = loadPropertyByNumber(c(), 920);
    ASSERT_TRUE(row);
    // Columns not named here, such as KAYTAR and ACIK, look up an invalid QVariant and must be
    // empty in the table.
    const QHash<QString, QVariant> expected = {
        {"MUKNO", 1},        {"EMTUR", "1"},          {"EMHARNO", 920},      {"EDNED", ""},
        {"EDTAR", in.date},  {"IKTAR", in.date},      {"MKOD", 2},           {"CKOD", 20},
        {"KAPI", in.KAPI},   {"DAIRE", in.DAIRE},     {"PAFTA", in.PAFTA},   {"ADA", "105"},
        {"PARSEL", "7"},     {"CILT", "3"},           {"SAYFA", "288"},      {"YUZOLC", 750.5},
        {"BNARPAY1", 12},    {"BNARPAY2", 480},       {"HISNIS1", 1},        {"HISNIS2", 4},
        {"ARM2", 0.0},       {"HESM2", 187.625},      {"BYUZ", 0.0},         {"HBYUZ", 0.0},
        {"KAL", ""},         {"ASAN", ""},            {"ITUR", 0},           {"ISINIF", 0},
        {"KULSEK", 0},       {"ACKOD", 0},            {"KISIT", ""},         {"KBASYIL", ""},
        {"KSUR", 0},         {"KISTOR", 0.0},         {"MUAF", ""},          {"MBASYIL", ""},
        {"MSUR", 0},         {"DUZ", ""},             {"BEYSIRNO", 0},       {"KAPALI", "H"},
        {"MUAFOR", 0.0},     {"APT", ""},             {"AHD", ""},           {"KAT", in.KAT},
        {"BLOK", "Ö-BLO"},   {"TASID", 987654321.0},  {"EMSIRNO", 8},
    };
    for (const PropertyColumn& col : propertyColumns()) {
        SCOPED_TRACE(col.name.toStdString());
        PropertyRow e;
        e.set(col.name, expected.value(col.name));
        EXPECT_EQ(row->value(col.name), e.value(col.name));
    }
    // A share of an area with a zero denominator is 0.
    in.HISSE2 = 0;
    EXPECT_DOUBLE_EQ(importedPropertyRow(in, 1, PropertyKind::Plot, 921, 9).floating("HESM2"), 0);
}

TEST_F(PropertyCopy, ACopyUnderANumberInUseIsRaisedAndWritesNothing)
{
    const PropertyRow src = source(PropertyKind::Plot);
    // 900 is the source's own number. The error must reach the caller as DbError, and the count
    // shows that the source is still the one row.
    EXPECT_THROW(insertPropertyCopy(c(), transferCopy(src, 2, 900, "THK", kToday), CopyColumns::Standard), db::DbError);
    EXPECT_EQ(property_fixture::count(c(), "SELECT COUNT(*) FROM ZERPA"), 1);
}

} // namespace
