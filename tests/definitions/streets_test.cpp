// Neighbourhoods and streets: the lists of this program, new rows and their codes, the property
// counts, the delete guards, the move of a street's properties and the export of every street.

#include "definitions/pending_work.h"
#include "definitions/streets.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/report_test_support.h"
#include "shell/excaktar.h"
#include "street_fixture.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace street_test;

namespace {

// Flattens each row to "code:name:kind", such as "1:Merkez:K", so one comparison checks the
// content, the order and the number of rows together. The name and the kind go into a single arg()
// call on purpose: both places are filled at once, so a percent sign with a digit inside a name is
// not taken for a place to fill.
QStringList names(const QList<definitions::NeighbourhoodRow>& rows)
{
    QStringList n;
    for (const auto& r : rows) n << QString("%1:%2:%3").arg(r.MKOD).arg(r.MAHALLE, r.YTUR);
    return n;
}

// The same for streets, with the value in toPlain()'s default two decimals: 55.5 reads "55.50".
// Tests that need the four stored decimals ask streetValue() instead.
QStringList names(const QList<definitions::StreetRow>& rows)
{
    QStringList n;
    for (const auto& r : rows) n << QString("%1:%2:%3").arg(r.CKOD).arg(r.CADDE, r.DEGER.toPlain());
    return n;
}

} // namespace

TEST(Streets, TheListsHoldOnlyThisProgramsRowsByName)
{
    auto c = testing_support::openFreshDatabase();
    neighbourhood(*c, 3, "Yeni");
    // The fourth argument is TUR, '2' for this program's rows and '1' for the water program's; the
    // fifth is the settlement kind. Left out, they come to '2' and "M", as the lists expected
    // below show.
    neighbourhood(*c, 1, "Merkez", "2", "K");
    neighbourhood(*c, 2, "Cumhuriyet", "1");   // the water program's
    neighbourhood(*c, 4, "Merkez");            // same name, later code
    street(*c, 1, 12, "Zafer", "40");
    street(*c, 1, 11, "Atatürk", "55.5");
    street(*c, 1, 13, "Atatürk", "1");
    street(*c, 1, 14, "Dere", "7", "1");       // the water program's street in the same code
    street(*c, 3, 15, "Okul", "9");

    // Neighbourhood 3 was inserted first and still comes last, since the order is by name. The two
    // called Merkez fall back on their codes, 1 before 4.
    EXPECT_EQ(names(definitions::neighbourhoods(*c)), (QStringList{"1:Merkez:K", "4:Merkez:M", "3:Yeni:M"}));
    // Street 12 was inserted before 11 and 13, so neither insertion order nor code alone would
    // give this list. Street 14 is left out although it lies in neighbourhood 1, because its TUR
    // is '1'.
    EXPECT_EQ(names(definitions::streetsOf(*c, 1)), (QStringList{"11:Atatürk:55.50", "13:Atatürk:1.00", "12:Zafer:40.00"}));
    EXPECT_TRUE(definitions::streetsOf(*c, 2).isEmpty());
    EXPECT_EQ(str(definitions::settlementKindText("K")), "Köy");
    // Only "K" is read as a village. An empty or unknown letter still gets a text, so a row stored
    // without a kind can be shown.
    for (const char* other : {"M", "", "X"}) EXPECT_EQ(str(definitions::settlementKindText(other)), "Mahalle");
    EXPECT_EQ(str(definitions::settlementKindLetter("Köy")), "K");
    EXPECT_EQ(str(definitions::settlementKindLetter("Mahalle")), "M");
}

TEST(Streets, NewRowsTakeTheNextGeneratorCodeAndEmptyNamesWriteNothing)
{
    auto c = testing_support::openFreshDatabase();
    // The codes checked below begin one past these restart values, at 21 and 41. They also show
    // that the refused inserts in between use up no code; one drawn there would push the later
    // numbers on.
    c->exec("ALTER SEQUENCE GEN_MAHKOD RESTART WITH 20");
    c->exec("ALTER SEQUENCE GEN_CADKOD RESTART WITH 40");

    // A null string and one made of blanks must both count as empty; a plain isEmpty() would let
    // the second through.
    for (const QString& empty : {QString(), QString("   ")}) {
        definitions::NeighbourhoodRow n{0, empty, "K"};
        EXPECT_EQ(definitions::insertNeighbourhood(*c, n), definitions::RowSave::EmptyName);
        definitions::StreetRow s{21, 0, empty, Money::fromUnits(10000)};
        EXPECT_EQ(definitions::insertStreet(*c, s), definitions::RowSave::EmptyName);
    }
    // The refusal has to come before the write, as both tables are still empty after two tries
    // each.
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM MAHALLE"), 0);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM CADDE"), 0);

    definitions::NeighbourhoodRow merkez{0, "Merkez", "K"};
    ASSERT_EQ(definitions::insertNeighbourhood(*c, merkez), definitions::RowSave::Saved);
    // A name of 40 letters with no kind: the insert reports Saved, but the query below finds the
    // name cut to 30 letters and the kind stored as NULL, which COALESCE turns into '-'.
    definitions::NeighbourhoodRow yeni{0, QString("Y").repeated(40), ""};
    ASSERT_EQ(definitions::insertNeighbourhood(*c, yeni), definitions::RowSave::Saved);
    // The insert writes the drawn code back into the caller's row. The street rows and the updates
    // further down rely on this, since they take their keys from these same objects.
    EXPECT_EQ(merkez.MKOD, 21);
    EXPECT_EQ(yeni.MKOD, 22);
    EXPECT_EQ(str(joined(*c, "SELECT TUR || '|' || MKOD || '|' || MAHALLE || '|' || COALESCE(YTUR, '-') FROM MAHALLE "
                             "ORDER BY MKOD")),
              "2|21|Merkez|K,2|22|" + std::string(30, 'Y') + "|-");

    // One sequence for the streets of all neighbourhoods: a code drawn for another neighbourhood
    // is gone for this one.
    definitions::StreetRow first{merkez.MKOD, 0, "Atatürk", *Money::parse("12.5")};
    ASSERT_EQ(definitions::insertStreet(*c, first), definitions::RowSave::Saved);
    definitions::StreetRow other{yeni.MKOD, 0, "Okul", Money()};
    ASSERT_EQ(definitions::insertStreet(*c, other), definitions::RowSave::Saved);
    definitions::StreetRow second{merkez.MKOD, 0, "Zafer", Money()};
    ASSERT_EQ(definitions::insertStreet(*c, second), definitions::RowSave::Saved);
    EXPECT_EQ(first.CKOD, 41);
    EXPECT_EQ(other.CKOD, 42);
    EXPECT_EQ(second.CKOD, 43);
    EXPECT_EQ(str(joined(*c, "SELECT TUR || '|' || MKOD || '|' || CKOD FROM CADDE ORDER BY CKOD")), "2|21|41,2|22|42,2|21|43");
    EXPECT_EQ(str(streetValue(*c, 21, 41)), "12.5000");

    // A change keeps the code; an emptied name is refused and changes nothing.
    first.CADDE = "Atatürk Bulvarı";
    first.DEGER = *Money::parse("99.99");
    EXPECT_EQ(definitions::updateStreet(*c, first), definitions::RowSave::Saved);
    first.CADDE = " ";
    first.DEGER = Money();
    EXPECT_EQ(definitions::updateStreet(*c, first), definitions::RowSave::EmptyName);
    EXPECT_EQ(str(joined(*c, "SELECT CADDE FROM CADDE WHERE CKOD=41")), "Atatürk Bulvarı");
    // Still 99.99 and not 0: the refusal covers the whole row, so the new value that came with the
    // blank name is not written either.
    EXPECT_EQ(str(streetValue(*c, 21, 41)), "99.9900");
    merkez.MAHALLE = "Merkez Köyü";
    merkez.YTUR = "M";
    EXPECT_EQ(definitions::updateNeighbourhood(*c, merkez), definitions::RowSave::Saved);
    EXPECT_EQ(str(joined(*c, "SELECT MAHALLE || YTUR FROM MAHALLE WHERE MKOD=21")), "Merkez KöyüM");
    // Still two rows, so the update changed the existing one instead of adding another.
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM MAHALLE"), 2);
}

// Both programs keep their rows in the same tables and may use the same codes, so a code
// identifies a row only together with TUR. An update that matched on the codes alone would also
// rename the water program's neighbourhood 1 and street 5.
TEST(Streets, ARowOfTheWaterProgramIsNeverChangedByAnUpdate)
{
    auto c = testing_support::openFreshDatabase();
    neighbourhood(*c, 1, "Merkez");
    neighbourhood(*c, 1, "Su Merkez", "1");
    street(*c, 1, 5, "Atatürk", "10");
    street(*c, 1, 5, "Su Atatürk", "3", "1");
    EXPECT_EQ(definitions::updateNeighbourhood(*c, {1, "Yeni Ad", "K"}), definitions::RowSave::Saved);
    EXPECT_EQ(definitions::updateStreet(*c, {1, 5, "Yeni Cadde", Money::fromUnits(200000)}), definitions::RowSave::Saved);
    EXPECT_EQ(str(joined(*c, "SELECT TUR || MAHALLE FROM MAHALLE ORDER BY TUR")), "1Su Merkez,2Yeni Ad");
    EXPECT_EQ(str(joined(*c, "SELECT TUR || CADDE FROM CADDE ORDER BY TUR")), "1Su Atatürk,2Yeni Cadde");
    EXPECT_EQ(str(streetValue(*c, 1, 5, "1")), "3.0000");
}

TEST(Streets, PropertyCountsComePerNeighbourhoodAndPerStreet)
{
    auto c = testing_support::openFreshDatabase();
    // The arguments are the property's number, its neighbourhood and its street. No neighbourhood
    // or street rows are created here, so the counts have to come from the property rows alone.
    property(*c, 1, 1, 10);
    property(*c, 2, 1, 10);
    property(*c, 3, 1, 11);
    property(*c, 4, 2, 20);
    const QHash<int, int> byNeighbourhood = definitions::propertyCountsByNeighbourhood(*c);
    // Properties 1, 2 and 3 lie in neighbourhood 1 and property 4 in neighbourhood 2. Within
    // neighbourhood 1 two of them share street 10.
    EXPECT_EQ(byNeighbourhood, (QHash<int, int>{{1, 3}, {2, 1}}));
    EXPECT_EQ(definitions::propertyCountsByStreet(*c, 1), (QHash<int, int>{{10, 2}, {11, 1}}));
    // A neighbourhood without properties gives an empty hash, not entries of 0, so a missing code
    // has to be read as a count of 0.
    EXPECT_TRUE(definitions::propertyCountsByStreet(*c, 3).isEmpty());
}

TEST(Streets, DeletesAreRefusedWhileTheRowIsInUse)
{
    using definitions::RowDelete;
    struct Case {
        const char* name;
        // Runs after the common rows are in place and just before the delete, to put the row in
        // use or to clear what would block it.
        std::function<void(db::Connection&)> use;
        bool street;   // delete the street 10 (else the neighbourhood 1, after its street is gone)
        RowDelete expected;
    };
    const Case cases[] = {
        {"street with a property", [](db::Connection& c) { property(c, 1, 1, 10); }, true, RowDelete::InUse},
        {"street with a declaration", [](db::Connection& c) { declaration(c, 1, 1, 10); }, true, RowDelete::InUse},
        {"free street", [](db::Connection&) {}, true, RowDelete::Deleted},
        {"neighbourhood with a street", [](db::Connection&) {}, false, RowDelete::HasStreets},
        {"neighbourhood with a declaration", [](db::Connection& c) {
             // With the street still there the answer could be HasStreets, so it goes first and
             // only the declaration is left to refuse. Code 99 belongs to no street, which shows
             // that the neighbourhood's own code is enough to count as use.
             c.exec("DELETE FROM CADDE WHERE TUR='2'");
             declaration(c, 1, 1, 99);
         }, false, RowDelete::InUse},
        {"neighbourhood with a property", [](db::Connection& c) {
             c.exec("DELETE FROM CADDE WHERE TUR='2'");
             property(c, 1, 1, 99);
         }, false, RowDelete::InUse},
        {"free neighbourhood", [](db::Connection& c) { c.exec("DELETE FROM CADDE WHERE TUR='2'"); }, false,
         RowDelete::Deleted},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = testing_support::openFreshDatabase();
        neighbourhood(*c, 1, "Merkez");
        // The water program's rows carry the same codes. They must neither block a delete nor be
        // removed by one.
        neighbourhood(*c, 1, "Su Merkez", "1");
        street(*c, 1, 10, "Atatürk", "10");
        street(*c, 1, 10, "Su Atatürk", "10", "1");
        yearValue(*c, 2023, 1, 10, "9");
        yearValue(*c, 2024, 1, 10, "10");
        // A value of street 11, which has no street row here. It is the control that deleting
        // street 10 removes only that street's values.
        yearValue(*c, 2024, 1, 11, "11");
        k.use(*c);
        // Counted after the case's own setup, because some cases delete a street there. With
        // nothing removed the sum is 2 streets + 2 neighbourhoods + 3 year values = 7, and a
        // refused delete must leave it as it was.
        const int before = count(*c, "SELECT COUNT(*) FROM CADDE") + count(*c, "SELECT COUNT(*) FROM MAHALLE") +
                           count(*c, "SELECT COUNT(*) FROM CDEGER");
        const RowDelete result = k.street ? definitions::deleteStreet(*c, 1, 10) : definitions::deleteNeighbourhood(*c, 1);
        EXPECT_EQ(result, k.expected);
        // With no unit open beforehand, the delete leaves none behind, whether it succeeded or was
        // refused.
        EXPECT_FALSE(c->inTransaction());
        if (result != RowDelete::Deleted) {
            EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM CADDE") + count(*c, "SELECT COUNT(*) FROM MAHALLE") +
                          count(*c, "SELECT COUNT(*) FROM CDEGER"),
                      before);
        } else if (k.street) {
            // The street and its values per year go; the water program's street stays.
            EXPECT_EQ(str(joined(*c, "SELECT TUR FROM CADDE")), "1");
            // Both years of street 10, 2023 and 2024, are gone together.
            EXPECT_EQ(str(joined(*c, "SELECT CKOD FROM CDEGER")), "11");
        } else {
            // The neighbourhood goes although the water program's street and three year values
            // still carry its code: neither of these counts as use.
            EXPECT_EQ(str(joined(*c, "SELECT TUR FROM MAHALLE")), "1");
        }
    }
    EXPECT_EQ(str(definitions::rowDeleteMessage(RowDelete::HasStreets)), "Dikkat! Cadde Tanımı Yapılmış Mahalleyi Silmelisiniz..");
    EXPECT_EQ(str(definitions::rowDeleteMessage(RowDelete::InUse)), "Dikkat! Bu Kayıt Kullanılmıştır Silemezsiniz..");
}

TEST(Streets, DeletesInsideTheScreensUnitComeBackWhenItIsRolledBack)
{
    auto c = testing_support::openFreshDatabase();
    neighbourhood(*c, 1, "Merkez");
    street(*c, 1, 10, "Atatürk", "10");
    yearValue(*c, 2024, 1, 10, "10");
    yearValue(*c, 2025, 1, 10, "11");
    {
        definitions::PendingWork work(*c);
        // From here on the deletes find an open unit and must join it. If one of them committed on
        // its own, the rollback below could no longer bring its rows back.
        work.ensureOpen();
        // A guard refused inside the unit leaves the unit usable.
        EXPECT_EQ(definitions::deleteNeighbourhood(*c, 1), definitions::RowDelete::HasStreets);
        ASSERT_EQ(definitions::deleteStreet(*c, 1, 10), definitions::RowDelete::Deleted);
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM CDEGER"), 0);
        // Once its street is gone (not yet saved) the neighbourhood can go too.
        ASSERT_EQ(definitions::deleteNeighbourhood(*c, 1), definitions::RowDelete::Deleted);
        EXPECT_TRUE(work.isOpen());
        // Another desk still sees everything.
        auto other = testing_support::openDatabase(c->params().database);
        // The second connection reads only what is committed, so it still finds both year values
        // while the first one already counts 0.
        EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM CDEGER"), 2);
        work.rollback();
    }
    EXPECT_FALSE(c->inTransaction());
    // One rollback restores all three tables: the neighbourhood, the street with its value and
    // both of its year values.
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM MAHALLE"), 1);
    EXPECT_EQ(str(streetValue(*c, 1, 10)), "10.0000");
    EXPECT_EQ(str(joined(*c, "SELECT YIL FROM CDEGER ORDER BY YIL")), "2024,2025");
}

TEST(Streets, MovingAStreetMovesItsPropertiesAndDeclarationsOnly)
{
    auto c = testing_support::openFreshDatabase();
    neighbourhood(*c, 1, "Merkez");
    neighbourhood(*c, 2, "Yeni");
    street(*c, 1, 10, "Atatürk", "10");
    street(*c, 1, 11, "Zafer", "20");
    street(*c, 2, 20, "Okul", "30");
    street(*c, 1, 12, "Su Yolu", "1", "1");   // a street of the water program in the same neighbourhood
    yearValue(*c, 2024, 1, 10, "10");
    property(*c, 1, 1, 10);
    property(*c, 2, 1, 10);
    property(*c, 3, 1, 11);
    property(*c, 4, 2, 10);   // another neighbourhood's code 10
    declaration(*c, 1, 1, 10);
    declaration(*c, 2, 2, 10);

    using definitions::StreetMove;
    // The target must be a street of this program in the same neighbourhood. Street 20 exists but
    // lies in neighbourhood 2, and street 12 lies in neighbourhood 1 but is the water program's,
    // so both are reported as no such target.
    const struct {
        int to;
        StreetMove status;
    } refused[] = {{10, StreetMove::SameStreet}, {20, StreetMove::NoSuchTarget}, {12, StreetMove::NoSuchTarget}};
    for (const auto& k : refused) {
        EXPECT_EQ(definitions::moveStreetProperties(*c, 1, 10, k.to).status, k.status) << k.to;
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM ZERPA WHERE MKOD=1 AND CKOD=10"), 2);
    }

    const auto moved = definitions::moveStreetProperties(*c, 1, 10, 11);
    EXPECT_EQ(moved.status, StreetMove::Moved);
    // Only the rows that moved are counted: properties 1 and 2. Property 3 was on street 11
    // already.
    EXPECT_EQ(moved.properties, 2);
    EXPECT_EQ(moved.declarations, 1);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM ZERPA WHERE MKOD=1 AND CKOD=10"), 0);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM BEYAN WHERE MKOD=1 AND CKOD=10"), 0);
    // Property 4 and declaration 2 keep street 10 because they lie in neighbourhood 2, so the move
    // has to match on both codes.
    EXPECT_EQ(str(joined(*c, "SELECT EMHARNO || ':' || MKOD || ':' || CKOD FROM ZERPA ORDER BY EMHARNO")),
              "1:1:11,2:1:11,3:1:11,4:2:10");
    EXPECT_EQ(str(joined(*c, "SELECT BHARNO || ':' || MKOD || ':' || CKOD FROM BEYAN ORDER BY BHARNO")), "1:1:11,2:2:10");
    // The street itself and its values per year stay.
    EXPECT_EQ(str(streetValue(*c, 1, 10)), "10.0000");
    EXPECT_EQ(str(valueOfYear(*c, 2024, 1, 10)), "10.0000");
    EXPECT_EQ(str(definitions::kSameStreetMessage), "Cadde Aynı olamaz.");
}

TEST(Streets, TheExportHoldsEveryStreetInScreenOrder)
{
    ensureQApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sends the export into a temporary folder and replaces the opener with one that only notes
    // the path, so no spreadsheet program is started. Each setter returns the former setting, kept
    // for the end of the test.
    const QString previousFolder = shell::setSpreadsheetFolder(dir.path());
    QStringList opened;
    const shell::FileOpener previousOpener = shell::setSpreadsheetOpener([&opened](const QString& p) { opened << p; });

    auto c = testing_support::openFreshDatabase();
    neighbourhood(*c, 2, "Yeni");
    neighbourhood(*c, 1, "Merkez");
    neighbourhood(*c, 3, "Boş");                  // no streets: no row
    neighbourhood(*c, 4, "Akarsu", "1");          // the water program's
    street(*c, 2, 20, "Okul", "30.004");
    street(*c, 1, 11, "Zafer", "20.125");
    street(*c, 1, 10, "Atatürk", "10");
    street(*c, 4, 40, "Dere", "1", "1");
    street(*c, 1, 41, "Su Yolu", "1", "1");

    const QList<definitions::StreetExportRow> rows = definitions::streetExportRows(*c);
    // Five streets are inserted, but 40 and 41 are the water program's. Street 41 lies in a
    // neighbourhood of this program, so a filter on the neighbourhood alone would let it in.
    ASSERT_EQ(rows.size(), 3);
    // 20.125 lies exactly between two cents; rounding half to even would give 20.12. Index 1 is
    // Zafer, after Atatürk in the same neighbourhood.
    EXPECT_EQ(rows[1].DEGER, *Money::parse("20.13"));   // rounded to two decimals, half away

    const QString path = definitions::exportStreets(*c);
    // The export hands the path it returns to the opener exactly once.
    EXPECT_EQ(opened, QStringList{path});
    const report_test::Sheet sheet = report_test::readSheet(path);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.row(1), (QStringList{"Mahalle Adı", "Cadde Sokak Adı", "M2 Değeri"}));
    EXPECT_EQ(sheet.row(2), (QStringList{"Merkez", "Atatürk", "10"}));
    EXPECT_EQ(sheet.row(3), (QStringList{"Merkez", "Zafer", "20.13"}));
    // 30.004 is rounded to 30.00 and, like the 10 above, reads back from the sheet without
    // decimals.
    EXPECT_EQ(sheet.row(4), (QStringList{"Yeni", "Okul", "30"}));
    // The heading and three streets, with no line after them for a total or for the neighbourhood
    // without streets.
    EXPECT_EQ(sheet.lastRow(), 4);
    EXPECT_TRUE(sheet.bold("A1"));

    // Both settings outlive this test, and the opener refers to the local list, so the former ones
    // are put back for the tests that run later.
    shell::setSpreadsheetFolder(previousFolder);
    shell::setSpreadsheetOpener(previousOpener);
}

TEST(Streets, TheSavepointStatementsOfEachDatabaseType)
{
    using db::DbType;
    EXPECT_EQ(str(definitions::savepointStatement(DbType::Firebird, "CDEGTAN")), "SAVEPOINT CDEGTAN");
    EXPECT_EQ(str(definitions::rollbackToSavepointStatement(DbType::Firebird, "CDEGTAN")), "ROLLBACK TO SAVEPOINT CDEGTAN");
    EXPECT_EQ(str(definitions::savepointStatement(DbType::Oracle, "CDEGTAN")), "SAVEPOINT CDEGTAN");
    EXPECT_EQ(str(definitions::rollbackToSavepointStatement(DbType::Oracle, "CDEGTAN")), "ROLLBACK TO SAVEPOINT CDEGTAN");
    // SQL Server has its own wording. ROLLBACK TRANSACTION with a savepoint's name goes back only
    // to that mark and leaves the transaction open; without the name it would end the whole
    // transaction.
    EXPECT_EQ(str(definitions::savepointStatement(DbType::SqlServer, "CDEGTAN")), "SAVE TRANSACTION CDEGTAN");
    EXPECT_EQ(str(definitions::rollbackToSavepointStatement(DbType::SqlServer, "CDEGTAN")), "ROLLBACK TRANSACTION CDEGTAN");
    // A name is pasted into the statement: only a plain one passes.
    for (const char* bad : {"", "cdegtan", "X; DROP TABLE CADDE", "A-B"})
        EXPECT_THROW(definitions::savepointStatement(DbType::Firebird, bad), db::DbError) << bad;
}

TEST(Streets, ASavepointUndoesOnlyWhatCameAfterItInTheSameUnit)
{
    auto c = testing_support::openFreshDatabase();
    neighbourhood(*c, 1, "Merkez");
    street(*c, 1, 10, "Atatürk", "10");
    definitions::PendingWork work(*c);
    work.ensureOpen();
    // This change comes before the mark and has to survive the step back; the one to 30 comes
    // after it and must not.
    c->exec("UPDATE CADDE SET DEGER=20 WHERE CKOD=10");
    work.setSavepoint("CDEGTAN");
    c->exec("UPDATE CADDE SET DEGER=30 WHERE CKOD=10");
    EXPECT_TRUE(work.rollbackToSavepoint("CDEGTAN"));
    EXPECT_EQ(str(streetValue(*c, 1, 10)), "20.0000");
    // A name that was never marked gives false instead of an exception, and the unit stays usable.
    EXPECT_FALSE(work.rollbackToSavepoint("BASKA"));
    // A unit lost meanwhile took the mark with it: nothing to go back to in the new one.
    work.setSavepoint("CDEGTAN");
    // The unit is ended on the connection, not through the PendingWork object, which must notice
    // this by itself.
    c->rollbackOpenUnit();
    EXPECT_FALSE(work.isOpen());
    // ensureOpen() returns true when it had to start a new unit and false when one was already
    // open, as the second call shows.
    EXPECT_TRUE(work.ensureOpen());
    EXPECT_FALSE(work.rollbackToSavepoint("CDEGTAN"));
    EXPECT_FALSE(work.ensureOpen());
    work.commit();
    EXPECT_FALSE(c->inTransaction());
    // Back to 10: the change to 20 was lost with the first unit, and the new unit had nothing to
    // commit.
    EXPECT_EQ(str(streetValue(*c, 1, 10)), "10.0000");
}
