// The property record's rules on their own: the calculated areas and what a save completes from
// them, the serials drawn on a real database, the street that must belong to the neighbourhood,
// every column read back as written, and the delete.

#include "property/land_registry_file.h"
#include "property/property_record.h"
#include "property_fixture.h"
#include "shell/global_settings.h"
#include "support/test_database.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using namespace property;
using property_fixture::count;

// A fixed moment handed to the saves and deletes, so no expectation here depends on the day the
// tests run.
const QDateTime kAt(QDate(2024, 3, 5), QTime(10, 30));

// Turns the text of a table cell into Money, with nullptr standing for an empty area. The expected
// value is parsed from decimal text and so never passes through a double.
std::optional<Money> amount(const char* text)
{
    if (!text) return std::nullopt;
    return Money::parse(QString::fromLatin1(text));
}

// Both sides of a comparison are turned into text with four decimals. An empty area becomes a word
// of its own, so empty and 0 ("0.0000") do not count as equal, and a failure prints readable
// amounts.
QString shown(const std::optional<Money>& m)
{
    return m ? m->toPlain(4) : QStringLiteral("(boş)");
}

// One case: the plot area YUZOLC, the land share B1/B2, the owner's share H1/H2 and the floor area
// BYUZ go in. The C-named areas are what calculatedAreas must return, the last three what
// completeAreas must leave in the row.
struct AreaCase {
    const char* name;
    PropertyKind kind;
    double YUZOLC;
    qint64 B1, B2, H1, H2;
    double BYUZ;
    const char* CARM2;   // nullptr: empty
    const char* CHESM2;
    const char* CHBYUZ;
    // For plots and field land the zeros given for ARM2 and HBYUZ are fillers: the test expects
    // those columns to be null and does not compare the numbers.
    double ARM2, HESM2, HBYUZ;   // completed on save (ARM2, HBYUZ of buildings only)
};

TEST(CalculatedAreas, EveryKindWithItsConditionsAndFourDecimals)
{
    using K = PropertyKind;
    // The third case traced: 100 x 1/3 gives the land share 33.3333, a third of that is 11.1111,
    // and a third of the floor area 45.5 is 15.1667. Where a calculated area is empty or 0, the
    // save takes the value one step back. With owner's share 0/2 of land share 60 and floor 80,
    // HESM2 becomes 60 and HBYUZ 80. In the last case 0.0002 / 4 is 0.00005, which becomes 0.0001;
    // rounding half to even would give 0.
    const AreaCase cases[] = {
        {"whole building, shares 1/1", K::Building, 250, 1, 1, 1, 1, 90, "250", "250", "90", 250, 250, 90},
        {"land share 1/3", K::Building, 100, 1, 3, 1, 1, 0, "33.3333", "33.3333", nullptr, 33.3333, 33.3333, 0},
        {"land share then owner's share on the rounded land share", K::Building, 100, 1, 3, 1, 3, 45.5, "33.3333",
         "11.1111", "15.1667", 33.3333, 11.1111, 15.1667},
        {"land share denominator 0: no land share, the plot is whole", K::Building, 120, 1, 0, 1, 2, 80, nullptr,
         nullptr, "40", 120, 120, 40},
        {"owner's share 0: the calculated areas are 0, the save takes the whole", K::Building, 120, 1, 2, 0, 2, 80,
         "60", "0", "0", 60, 60, 80},
        {"owner's denominator 0", K::Building, 120, 1, 2, 1, 0, 80, "60", nullptr, nullptr, 60, 60, 80},
        {"no land area", K::Building, 0, 1, 1, 1, 1, 80, nullptr, nullptr, "80", 0, 0, 80},
        {"plot half", K::Plot, 300, 0, 0, 1, 2, 0, nullptr, "150", nullptr, 0, 150, 0},
        {"plot with denominator 0 keeps its whole area", K::Plot, 300, 0, 0, 1, 0, 0, nullptr, nullptr, nullptr, 0,
         300, 0},
        {"field land thirds", K::Land, 10, 0, 0, 1, 3, 0, nullptr, "3.3333", nullptr, 0, 3.3333, 0},
        {"field land, a half ten-thousandth rounds away from zero", K::Land, 0.0002, 0, 0, 1, 4, 0, nullptr, "0.0001",
         nullptr, 0, 0.0001, 0},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyRow row = newPropertyRow(c.kind, 1, 1, QDate(2024, 1, 1));
        row.set("YUZOLC", c.YUZOLC);
        row.set("HISNIS1", c.H1);
        row.set("HISNIS2", c.H2);
        // The building columns are filled for buildings alone; for the other kinds the row keeps
        // what newPropertyRow gave it, which the null checks below rely on.
        if (c.kind == K::Building) {
            row.set("BNARPAY1", c.B1);
            row.set("BNARPAY2", c.B2);
            row.set("BYUZ", c.BYUZ);
        }
        // Taken before completeAreas changes the row, so these three expectations see the typed
        // input and not the completed columns.
        const CalculatedAreas a = calculatedAreas(row);
        EXPECT_EQ(shown(a.CARM2), shown(amount(c.CARM2)));
        EXPECT_EQ(shown(a.CHESM2), shown(amount(c.CHESM2)));
        EXPECT_EQ(shown(a.CHBYUZ), shown(amount(c.CHBYUZ)));
        completeAreas(row);
        // The row holds areas as doubles, so the completed values are compared with a tolerance of
        // a few last places and not as text.
        EXPECT_DOUBLE_EQ(row.floating("HESM2"), c.HESM2);
        if (c.kind == K::Building) {
            EXPECT_DOUBLE_EQ(row.floating("ARM2"), c.ARM2);
            EXPECT_DOUBLE_EQ(row.floating("HBYUZ"), c.HBYUZ);
        } else {
            // A plot or field land has no building areas.
            EXPECT_TRUE(row.isNull("ARM2"));
            EXPECT_TRUE(row.isNull("HBYUZ"));
        }
    }
}

// Every test gets a database of its own, so numbers such as 500 can be used again from test to
// test and a COUNT over a whole table sees just what the running test wrote.
class PropertyRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection has to be opened first, because c() dereferences it and the reference
        // rows are written through it.
        connection = testing_support::openFreshDatabase();
        property_fixture::addReferenceRows(c());
        settings.ETANIM.IZL = "E";
        settings.registry.YIL = "2024";
    }
    // Valid once SetUp has run; before that the pointer is null.
    db::Connection& c() { return *connection; }

    // A building that passes every check.
    PropertyRow building(qint64 taxpayer, qint64 number)
    {
        // The serial EMSIRNO is left untyped, so a save draws one. Tests that want a refusal start
        // from this row and spoil one column, which makes that column the sole reason for the
        // refusal.
        PropertyRow row = newPropertyRow(PropertyKind::Building, taxpayer, number, kAt.date());
        row.set("MKOD", 1);
        // Street 10 belongs to neighbourhood 1 in the reference rows. Changing MKOD without CKOD
        // therefore makes the row fail the street check.
        row.set("CKOD", 10);
        row.set("YUZOLC", 200.0);
        row.set("ITUR", 1);
        row.set("ISINIF", 1);
        row.set("KULSEK", 1);
        row.set("BYUZ", 90.0);
        return row;
    }

    std::unique_ptr<db::Connection> connection;
    shell::GlobalSettings settings;
};

// The next serial is the highest one of the same taxpayer and kind plus one, or 1 when he has none
// of that kind. The third argument of saveProperty is true for a new property and false for a
// change.
TEST_F(PropertyRecord, SerialsComeFromTheTaxpayersPropertiesOfTheKind)
{
    // Taxpayer 1 has no building yet: the first one gets 1.
    PropertyRow first = building(1, 100);
    EXPECT_EQ(saveProperty(c(), first, true, settings, kAt).problem, PropertyProblem::None);
    EXPECT_EQ(c().scalar("SELECT EMSIRNO FROM ZERPA WHERE EMHARNO=100").toLongLong(), 1);

    // A typed serial is kept, also when it is not the next one.
    PropertyRow typed = building(1, 101);
    typed.set("EMSIRNO", 7);
    EXPECT_EQ(saveProperty(c(), typed, true, settings, kAt).problem, PropertyProblem::None);
    EXPECT_EQ(c().scalar("SELECT EMSIRNO FROM ZERPA WHERE EMHARNO=101").toLongLong(), 7);

    // Taxpayer 2 holds buildings 1..4 and a plot numbered 9: his next building gets 5; other
    // taxpayers' serials do not count.
    for (int i = 1; i <= 4; ++i) property_fixture::addProperty(c(), 2, "1", 200 + i, i);
    property_fixture::addProperty(c(), 2, "2", 210, 9);
    PropertyRow fifth = building(2, 300);
    // A serial of 0 counts as not typed, just like one that was left out.
    fifth.set("EMSIRNO", 0);
    ASSERT_EQ(saveProperty(c(), fifth, true, settings, kAt).problem, PropertyProblem::None);
    // The save puts the drawn serial into the caller's row as well, so the caller can show it
    // without reading the property again.
    EXPECT_EQ(fifth.integer("EMSIRNO"), 5);
    EXPECT_EQ(c().scalar("SELECT EMSIRNO FROM ZERPA WHERE EMHARNO=300").toLongLong(), 5);
    // The one plot is numbered 9 and the answer is 10, so the serial follows the highest number
    // and not the count of rows. With no field land the series starts at 1.
    EXPECT_EQ(nextPropertySerial(c(), 2, PropertyKind::Plot), 10);
    EXPECT_EQ(nextPropertySerial(c(), 2, PropertyKind::Land), 1);
}

TEST_F(PropertyRecord, ATypeCodeTheTablesNoLongerHoldIsAskedForAgain)
{
    // Codes deleted by another desk after the editor read its lists: the save refuses them like
    // an empty choice, so a property never names a code that a later type could take.
    const struct {
        const char* column;
        int code;
        PropertyKind kind;
        PropertyProblem expected;
    } cases[] = {
        {"ITUR", 2, PropertyKind::Building, PropertyProblem::None},
        {"ITUR", 9, PropertyKind::Building, PropertyProblem::ConstructionType},
        {"ISINIF", 9, PropertyKind::Building, PropertyProblem::ConstructionClass},
        {"KULSEK", 9, PropertyKind::Building, PropertyProblem::Usage},
        {"ACKOD", 2, PropertyKind::Land, PropertyProblem::None},
        {"ACKOD", 9, PropertyKind::Land, PropertyProblem::FieldLandKind},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(k.column).arg(k.code).toStdString());
        PropertyRow row = building(1, 600);
        // Field land starts from a fresh row without construction type, class or usage. The
        // accepted ACKOD case shows that none of these is asked of this kind.
        if (k.kind == PropertyKind::Land) {
            row = newPropertyRow(PropertyKind::Land, 1, 600, kAt.date());
            row.set("MKOD", 1);
            row.set("CKOD", 10);
            row.set("YUZOLC", 5000.0);
        }
        // Set last, so that it replaces the valid code the building row came with.
        row.set(k.column, k.code);
        EXPECT_EQ(checkProperty(c(), row), k.expected);
    }
    // Deleted between the reading and the save: nothing is written.
    c().exec("INSERT INTO KULSEK (KSKOD, KULSEK) VALUES (2, 'İŞYERİ')");
    PropertyRow row = building(1, 601);
    row.set("KULSEK", 2);
    // The row was filled in while code 2 still existed. The refusal below shows that the save
    // looks the code up again itself and does not rely on an earlier check by the caller.
    c().exec("DELETE FROM KULSEK WHERE KSKOD=2");
    EXPECT_EQ(saveProperty(c(), row, true, settings, kAt).problem, PropertyProblem::Usage);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 0);
}

TEST_F(PropertyRecord, TheStreetMustBeAStreetOfTheNeighbourhood)
{
    struct Pair {
        int MKOD;
        int CKOD;
        PropertyProblem expected;
    };
    // Existing codes are not enough, the pair has to match. A neighbourhood or street of 0 counts
    // as not chosen and is reported as that field's own problem, ahead of any mismatch.
    const Pair pairs[] = {
        {1, 10, PropertyProblem::None},
        {1, 11, PropertyProblem::None},
        {2, 20, PropertyProblem::None},
        {2, 10, PropertyProblem::StreetNotInNeighbourhood},   // a street of another neighbourhood
        {1, 99, PropertyProblem::StreetNotInNeighbourhood},   // no such street
        {3, 30, PropertyProblem::StreetNotInNeighbourhood},   // a street of the water revenue
        {0, 10, PropertyProblem::Neighbourhood},
        {1, 0, PropertyProblem::Street},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(QString("%1/%2").arg(p.MKOD).arg(p.CKOD).toStdString());
        PropertyRow row = building(1, 500);
        row.set("MKOD", p.MKOD);
        row.set("CKOD", p.CKOD);
        EXPECT_EQ(checkProperty(c(), row), p.expected);
    }
    // A refused save writes nothing.
    PropertyRow row = building(1, 500);
    // CKOD stays 10, a street of neighbourhood 1, so the pair 2/10 does not match.
    row.set("MKOD", 2);
    const PropertySaved saved = saveProperty(c(), row, true, settings, kAt);
    EXPECT_EQ(saved.problem, PropertyProblem::StreetNotInNeighbourhood);
    // The problem is tied to the street's column and not to the neighbourhood's, although MKOD is
    // what was changed here.
    EXPECT_EQ(propertyProblemColumn(saved.problem), "CKOD");
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
}

TEST_F(PropertyRecord, ASaveForATaxpayerThatDoesNotExistIsRefused)
{
    // No taxpayer 77 is among the reference rows; everything else in the row is valid.
    PropertyRow row = building(77, 500);
    EXPECT_EQ(saveProperty(c(), row, true, settings, kAt).problem, PropertyProblem::TaxpayerMissing);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 0);
}

TEST_F(PropertyRecord, AChangeOfAPropertyDeletedMeanwhileIsRefusedAndWritesNoAuditRow)
{
    PropertyRow row = building(1, 500);
    ASSERT_EQ(saveProperty(c(), row, true, settings, kAt).problem, PropertyProblem::None);
    c().exec("DELETE FROM ZERPA");
    // The first save's audit rows are cleared too, so the count at the end can be raised by the
    // refused change alone.
    c().exec("DELETE FROM IZLEM");
    row.set("ACIK", "değişti");
    // With false the row must already be in the table. A change is not turned into an insert when
    // its property has gone, or the deleted property would come back.
    EXPECT_EQ(saveProperty(c(), row, false, settings, kAt).problem, PropertyProblem::PropertyMissing);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
}

TEST_F(PropertyRecord, EveryColumnComesBackAsWrittenTurkishLettersIncluded)
{
    PropertyRow row;
    int n = 0;
    // Numbers and dates are built from the column's position n, so a value that lands in a wrong
    // column shows. At position 5 an Integer gets 1005, a SmallInt 5 and a Date 6 January 2020.
    for (const PropertyColumn& col : propertyColumns()) {
        ++n;
        switch (col.type) {
        case ColumnType::Text: {
            // Turkish letters filling the column's whole width.
            const QString letters = QStringLiteral("ÇĞİÖŞÜçğıöşü");
            QString text;
            while (text.size() < col.width) text += letters;
            row.set(col.name, text.left(col.width));
            break;
        }
        case ColumnType::Integer: row.set(col.name, 1000 + n); break;
        case ColumnType::SmallInt: row.set(col.name, n); break;
        case ColumnType::Floating: row.set(col.name, n + 0.123456789); break;
        case ColumnType::Date: row.set(col.name, QDate(2020, 1, 1).addDays(n)); break;
        }
    }
    // Must follow the loop, which filled EMTUR with letters. The load below asks for
    // PropertyKind::Land, whose code is "3", and would not find the row otherwise.
    row.set("EMTUR", "3");
    // Written with insertPropertyRow and not with saveProperty, which would refuse made-up
    // neighbourhood and type codes. The list names the columns to be written, here all of them.
    insertPropertyRow(c(), row, [] {
        QStringList all;
        for (const PropertyColumn& col : propertyColumns()) all << col.name;
        return all;
    }());
    const auto back = loadProperty(c(), row.integer("MUKNO"), PropertyKind::Land, row.integer("EMHARNO"));
    ASSERT_TRUE(back);
    // Compared column by column first, so that a failure names the column; the comparison of whole
    // rows after it would just say that they differ.
    for (const PropertyColumn& col : propertyColumns()) EXPECT_EQ(back->value(col.name), row.value(col.name)) << col.name.toStdString();
    EXPECT_EQ(*back, row);
    // EMHARNO alone finds the same row as taxpayer, kind and number together.
    EXPECT_EQ(loadPropertyByNumber(c(), row.integer("EMHARNO")), back);
}

TEST_F(PropertyRecord, TheDeclarationPanelShowsTheRowOfItsYear)
{
    c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMHARNO, YIL, EMTUR, INSMAL, KALFARK, ASFARK, VERMAT, BYASI)"
             " VALUES (1, 1, 500, 2023, '1', 1000.25, 100.5, 50, 1234.5, 12)");
    // A second declaration of the same property for another year, with its cost columns left null.
    // If the year were ignored, the panel could show 99 in place of 1234.50.
    c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMHARNO, YIL, EMTUR, VERMAT) VALUES (1, 2, 500, 2024, '1', 99)");
    const auto panel = readDeclarationPanel(c(), 1, 2023, 500);
    ASSERT_TRUE(panel);
    // MALIYET is a sum of three columns: INSMAL 1000.25 + KALFARK 100.5 + ASFARK 50 = 1150.75.
    EXPECT_EQ(Money::fromVariant(panel->value("MALIYET")).toPlain(4), "1150.7500");
    EXPECT_EQ(Money::fromVariant(panel->value("VERMAT")).toPlain(2), "1234.50");
    EXPECT_EQ(panel->value("BYASI").toInt(), 12);
    // A year without a declaration and a taxpayer who did not file it both give an empty panel,
    // not a row of zeros.
    EXPECT_FALSE(readDeclarationPanel(c(), 1, 2022, 500));
    EXPECT_FALSE(readDeclarationPanel(c(), 2, 2023, 500));

    // The two settings are given different years so that the source shows: a building takes the
    // registry's YIL, which is kept as text, while plots and field land take CurrentYear.
    settings.registry.YIL = "2023";
    settings.CurrentYear = 2024;
    EXPECT_EQ(declarationPanelYear(PropertyKind::Building, settings), 2023);
    EXPECT_EQ(declarationPanelYear(PropertyKind::Plot, settings), 2024);
    EXPECT_EQ(declarationPanelYear(PropertyKind::Land, settings), 2024);
}

TEST_F(PropertyRecord, ADeleteRemovesOnlyTheRowAndWritesTheCallersAuditRecord)
{
    // Two properties share serial 1 because they are of different kinds. The second one and the
    // declaration are there to show what a delete must leave alone.
    property_fixture::addProperty(c(), 1, "1", 500, 1);
    property_fixture::addProperty(c(), 1, "2", 501, 1);
    c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMHARNO, YIL, EMTUR) VALUES (1, 1, 500, 2024, '1')");
    EXPECT_EQ(declarationCount(c(), 1, 2024, 500), 1);
    EXPECT_EQ(declarationCount(c(), 1, 2023, 500), 0);

    // The kind is part of the address: a plot numbered 500 does not exist.
    EXPECT_FALSE(deleteProperty(c(), 1, PropertyKind::Plot, 500, "x", "BEYAN LST", settings, kAt));
    // A delete that finds no row returns false and records nothing.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);

    EXPECT_TRUE(deleteProperty(c(), 1, PropertyKind::Building, 500, "Zerpa:1/500 Mük.No:1", "BEYAN LST", settings, kAt));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE EMHARNO=500"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE EMHARNO=501"), 1);
    // The declaration outlives its property; a delete does not cascade to BEYAN.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN WHERE EMHARNO=500"), 1);
    auto q = c().prepare("SELECT ACIK, BOLUM, TUR, KAYNO1, KAYNO2 FROM IZLEM");
    q.exec();
    ASSERT_TRUE(q.next());
    // The caller's text and section are stored unchanged. TUR is "S" for a delete, and KAYNO1 and
    // KAYNO2 hold the taxpayer and the property number.
    EXPECT_EQ(q.value(0).toString(), "Zerpa:1/500 Mük.No:1");
    EXPECT_EQ(q.value(1).toString(), "BEYAN LST");
    EXPECT_EQ(q.value(2).toString(), "S");
    EXPECT_EQ(q.value(3).toLongLong(), 1);
    EXPECT_EQ(q.value(4).toLongLong(), 500);
}

TEST(PropertyCodes, LettersAndTheirWords)
{
    // A letter has a meaning only together with its column: "S" is one word under EDNED and
    // another under KISIT. An unknown letter gives an empty text, and a column without letter
    // codes gives an empty list.
    EXPECT_EQ(codeWord("EDNED", "S"), "Satınalma");
    EXPECT_EQ(codeWord("EDNED", "B"), "Bağış");
    // A sale's kind letter has no word.
    EXPECT_EQ(codeWord("EDNED", "H"), "");
    EXPECT_EQ(codeWord("KISIT", "S"), "Süreli");
    EXPECT_EQ(codeWord("AHD", "T"), "Turizm Bölgesi");
    EXPECT_EQ(codeWord("KAPALI", "E"), "Evet");
    EXPECT_TRUE(codeWords("MKOD").isEmpty());
}

} // namespace

// The fixture and the names used here come from the unnamed namespace closed above, which stays
// visible to the rest of this source file.
TEST_F(PropertyRecord, TheEditorTakesNoAreaTheImportWouldRefuse)
{
    // The import's limit, to the cent: one more cent of land or floor area is refused on its
    // field, so no property stops a declaration run it could not be valued in.
    const double limit = kMaxLandRegistryArea.toDouble();
    // The cent is added as Money, in whole units, and converted afterwards. Near 922 million
    // neighbouring doubles lie about 0.0000001 apart, so the limit and the limit plus 0.01 stay
    // distinct.
    const double over = (kMaxLandRegistryArea + Money::fromUnits(Money::kUnitsPerLira / 100)).toDouble();
    const struct {
        const char* column;
        double area;
        PropertyProblem expected;
    } cases[] = {
        {"YUZOLC", limit, PropertyProblem::None},
        {"YUZOLC", over, PropertyProblem::LandAreaTooLarge},
        {"YUZOLC", 999999999999.0, PropertyProblem::LandAreaTooLarge},
        {"BYUZ", limit, PropertyProblem::None},
        {"BYUZ", over, PropertyProblem::FloorAreaTooLarge},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(k.column).arg(k.area, 0, 'f', 2).toStdString());
        PropertyRow row = building(1, 700);
        row.set(k.column, k.area);
        EXPECT_EQ(checkProperty(c(), row), k.expected);
        // A refusal must lead to the field at fault and tell the user the limit, written the
        // Turkish way with points for thousands and a comma for decimals.
        if (k.expected != PropertyProblem::None) {
            EXPECT_EQ(propertyProblemColumn(k.expected), k.column);
            EXPECT_TRUE(propertyProblemMessage(k.expected, PropertyKind::Building).contains("922.337.203,68"))
                << propertyProblemMessage(k.expected, PropertyKind::Building).toStdString();
        }
    }
    PropertyRow row = building(1, 700);
    row.set("YUZOLC", 999999999999.0);
    // The save applies the same limit on its own, without a call of checkProperty beforehand.
    EXPECT_EQ(saveProperty(c(), row, true, settings, kAt).problem, PropertyProblem::LandAreaTooLarge);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 0);
}

TEST_F(PropertyRecord, ASaveOverARowChangedSinceItWasReadIsRefusedAndWritesNothing)
{
    PropertyRow first = building(1, 800);
    ASSERT_EQ(saveProperty(c(), first, true, settings, kAt).problem, PropertyProblem::None);
    // The row as it was read goes to saveProperty as its last argument. The save compares it with
    // what the table holds at that moment and refuses when they differ.
    const std::optional<PropertyRow> read = loadProperty(c(), 1, PropertyKind::Building, 800);
    ASSERT_TRUE(read.has_value());

    // Two clerks read the row; the first saves his change, the second's is refused and the row
    // keeps the first's.
    PropertyRow clerkA = *read;
    clerkA.set("ACIK", "A");
    ASSERT_EQ(saveProperty(c(), clerkA, false, settings, kAt, read).problem, PropertyProblem::None);
    // Starts from the same reading as the first clerk's row, which is out of date once that save
    // is done.
    PropertyRow clerkB = *read;
    clerkB.set("ACIK", "B");
    const PropertySaved refused = saveProperty(c(), clerkB, false, settings, kAt, read);
    EXPECT_EQ(refused.problem, PropertyProblem::ChangedMeanwhile);
    EXPECT_EQ(propertyProblemMessage(refused.problem, PropertyKind::Building),
              "DİKKAT! Bu kayıt başka bir kullanıcı tarafından değiştirildi.");
    EXPECT_EQ(clerkB.text("ACIK"), "B");   // the input is kept
    EXPECT_EQ(c().scalar("SELECT ACIK FROM ZERPA WHERE EMHARNO=800").toString(), "A");

    // A change of the lists' mark alone is no change of the property.
    const std::optional<PropertyRow> again = loadProperty(c(), 1, PropertyKind::Building, 800);
    // YZDUR is left out of the comparison. Otherwise marking a property in a list would block an
    // editor that is open on it.
    c().exec("UPDATE ZERPA SET YZDUR='1' WHERE EMHARNO=800");
    PropertyRow marked = *again;
    marked.set("ACIK", "C");
    EXPECT_EQ(saveProperty(c(), marked, false, settings, kAt, again).problem, PropertyProblem::None);
    // Closed meanwhile (a sale by copy closes the seller's row): refused, the row stays closed.
    const std::optional<PropertyRow> open = loadProperty(c(), 1, PropertyKind::Building, 800);
    c().exec("UPDATE ZERPA SET KAPALI='E' WHERE EMHARNO=800");
    // Nothing was edited in this row, yet the save is refused: writing it back would carry the old
    // KAPALI and open the property again.
    PropertyRow stale = *open;
    EXPECT_EQ(saveProperty(c(), stale, false, settings, kAt, open).problem, PropertyProblem::ChangedMeanwhile);
    EXPECT_EQ(c().scalar("SELECT KAPALI FROM ZERPA WHERE EMHARNO=800").toString(), "E");
}
