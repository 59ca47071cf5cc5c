// The four renumberings on a test database with rows in every table that carries a registry or
// a taxpayer number, of property tax and of another revenue type: which rows move, which stay,
// the refusals, the generator, the audit rows, and a failing statement that undoes everything.

#include "platform/db/db_error.h"
#include "registry/renumbering.h"
#include "registry_fixture.h"
#include "renumbering_fixture.h"
#include "shell/global_settings.h"
#include "support/test_database.h"

#include <QDate>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace renumbering_fixture;
using registry::Renumbering;
using registry::RenumberProblem;
using registry_fixture::count;

// One fixed time is passed to every operation, so no result depends on the clock. It stands at
// namespace scope because the lambdas in the case tables capture nothing and could not reach a
// local variable.
const QDateTime kAt(QDate(2024, 3, 5), QTime(10, 30));

// A registry renumbering moves these only when settings.registry.TSIC is "1"; the step lists of
// the other three renumberings do not name them.
const QSet<QString> kSiblingTables = {"ABONE", "ENDEKS", "EENDEKS", "KIRASOZ", "REKLAM", "CTVMUK", "SSUMUK"};
// The tables a taxpayer's property-tax rows move in, read by type, person and taxpayer together:
// every table with a revenue type (older instalments, cancellations and write-offs included).
const QSet<QString>& kLedgerTables = kTypedTables;

// Persons 101 (taxpayers 1 and 3), 102 (taxpayer 5) and 103 (none), each with rows in every
// table; rows of taxpayer number 1 under person 102 in the ledger (another person's history
// under the same number); sales 1 to 5, 5 to 1 and 3 to 5; a property under number 77 that no
// taxpayer holds.
class Renumberings : public ::testing::Test {
protected:
    void SetUp() override { open(); }

    // Runs before each test and again inside the loops, so that each case starts from the same
    // rows. It also puts the settings back, so a test that wants another value must set it after
    // this call, not before.
    void open()
    {
        // The new database is opened before the assignment destroys the previous connection. A
        // reference taken from *c earlier is dead from here on.
        c = testing_support::openFreshDatabase();
        for (qint64 person : {101, 102, 103}) addPersonRows(*c, person, serial);
        addTaxpayerRows(*c, 101, 1, serial);
        addTaxpayerRows(*c, 101, 3, serial);
        addTaxpayerRows(*c, 102, 5, serial);
        // Type-2 rows of taxpayer 1 under person 102, although the taxpayer belongs to 101. A
        // statement that also asked for TEKSICNO=101 would leave them behind, and the snapshot
        // comparisons below would show it.
        for (const QString& table : kLedgerTables) addCarrier(*c, table, "2", 102, 1, serial);
        // Taxpayer 1 stands once on each side of a sale, so both the SMUKNO and the AMUKNO step
        // have a row to move. The sale between 3 and 5 must stay as it is when 1 is renumbered or
        // merged.
        addSale(*c, 1, 5, serial);
        addSale(*c, 5, 1, serial);
        addSale(*c, 3, 5, serial);
        // Number 77 is in use here without a row in MUKELLEF; the refusal case "a number that
        // history carries" needs exactly that.
        addCarrier(*c, "ZERPA", "2", 0, 77, serial);
        settings.ETANIM.IZL = "E";
        // Sibling tables move by default. The failing-statement test relies on it, because the
        // last step of a registry change is the sibling table SSUMUK.
        settings.registry.TSIC = "1";
    }

    // The rows as they stand, changed by `change` where it says so.
    QStringList expected(const QList<CarrierRow>& before, const std::function<void(CarrierRow&)>& change)
    {
        // Works on a copy of the rows read before the operation and turns it into the same text
        // form as snapshot(). Comparing whole lists checks both directions: a row that should have
        // moved and did not fails, and so does a row that moved and should have stayed. The order
        // is the one the rows were read in, so snapshot() has to list them in an order that
        // renumbering does not change.
        QList<CarrierRow> rows = before;
        for (CarrierRow& r : rows) change(r);
        return texts(rows);
    }

    // The tests read this before and after an operation and expect equal values, so the query must
    // not advance the generator.
    qint64 generator() { return c->scalar(c->dialect().currentGeneratorValueQuery("TEKSICNO")).toLongLong(); }
    // Counts audit rows of every kind. The refusal and failure tests expect 0 here, which also
    // requires that building the fixture writes none.
    int auditRows() { return count(*c, "SELECT COUNT(*) FROM IZLEM"); }

    std::unique_ptr<db::Connection> c;
    Serial serial;
    shell::GlobalSettings settings;
};

} // namespace

TEST_F(Renumberings, TheTablesOfEachRenumberingAreKeptAsData)
{
    // Yields "TABLE.COLUMN" in step order. List equality is sensitive to order, so adding,
    // dropping or reordering a step fails this test until the lists below are changed with it.
    const auto tables = [](Renumbering kind) {
        QStringList list;
        for (const auto& s : registry::renumberSteps(kind)) list << s.table + "." + s.column;
        return list;
    };
    // The seven sibling tables close this list, after the tables that move in every database.
    EXPECT_EQ(tables(Renumbering::RegistryNo),
              QStringList({"SICIL.TEKSICNO",   "ADRES.TEKSICNO",  "KIMLIK.TEKSICNO",  "MUKELLEF.TEKSICNO",
                           "TAHAK.TEKSICNO",   "TAHSIL.TEKSICNO", "THKTHS.TEKSICNO",  "TAKSIT.TEKSICNO",
                           "IPTAL.TEKSICNO",   "EMANET.TEKSICNO", "ETHKTHS.TEKSICNO", "ESTHK.TEKSICNO",
                           "ICRA.TEKSICNO",    "TERKIN.TEKSICNO", "ABONE.TEKSICNO",   "ENDEKS.TEKSICNO",
                           "EENDEKS.TEKSICNO", "KIRASOZ.TEKSICNO", "REKLAM.TEKSICNO", "CTVMUK.TEKSICNO",
                           "SSUMUK.TEKSICNO"}));
    // ZERPA, BEYAN, EBEYAN and SATIS have no step here or in the registry list. They move by
    // taxpayer number only, and that number stays the same when the taxpayer goes to another
    // person.
    EXPECT_EQ(tables(Renumbering::TaxpayerToPerson),
              QStringList({"MUKELLEF.TEKSICNO", "TAHAK.TEKSICNO", "TAHSIL.TEKSICNO", "THKTHS.TEKSICNO",
                           "TAKSIT.TEKSICNO", "IPTAL.TEKSICNO", "EMANET.TEKSICNO", "ESTHK.TEKSICNO", "ICRA.TEKSICNO",
                           "TERKIN.TEKSICNO"}));
    // SATIS appears twice because a sale carries two taxpayer numbers, each moved by its own
    // statement.
    EXPECT_EQ(tables(Renumbering::TaxpayerNo),
              QStringList({"MUKELLEF.MUKNO", "TAHAK.MUKNO", "TAHSIL.MUKNO", "THKTHS.MUKNO", "TAKSIT.MUKNO",
                           "IPTAL.MUKNO", "EMANET.MUKNO", "ESTHK.MUKNO", "ICRA.MUKNO", "TERKIN.MUKNO", "ZERPA.MUKNO",
                           "BEYAN.MUKNO", "EBEYAN.MUKNO", "SATIS.SMUKNO", "SATIS.AMUKNO"}));
    // The same list as for TaxpayerNo without MUKELLEF: the target already has its own row there,
    // and the source's row keeps its number.
    EXPECT_EQ(tables(Renumbering::Merge),
              QStringList({"TAHAK.MUKNO", "TAHSIL.MUKNO", "THKTHS.MUKNO", "TAKSIT.MUKNO", "IPTAL.MUKNO",
                           "EMANET.MUKNO", "ESTHK.MUKNO", "ICRA.MUKNO", "TERKIN.MUKNO", "ZERPA.MUKNO", "BEYAN.MUKNO",
                           "EBEYAN.MUKNO", "SATIS.SMUKNO", "SATIS.AMUKNO"}));

    // The flags say what the statements do: every type-2 restriction and person condition is on
    // the ledger tables, the sibling tables are exactly the seven, and only the merge moves persons.
    for (Renumbering kind :
         {Renumbering::RegistryNo, Renumbering::TaxpayerToPerson, Renumbering::TaxpayerNo, Renumbering::Merge}) {
        SCOPED_TRACE(int(kind));
        for (const auto& s : registry::renumberSteps(kind)) {
            // Each flag is compared with the full condition, not just checked where it should be
            // set, so a flag set on a wrong table fails as well.
            EXPECT_EQ(s.sibling, kind == Renumbering::RegistryNo && kSiblingTables.contains(s.table))
                << s.table.toStdString();
            // A registry change moves the rows of every revenue type, so none of its steps may
            // carry the restriction to type 2.
            EXPECT_EQ(s.propertyTaxOnly, kind != Renumbering::RegistryNo && kLedgerTables.contains(s.table))
                << s.table.toStdString();
            // The taxpayer's own row is read under his person; his rows of the typed tables by
            // his number alone, whatever registry number they carry.
            EXPECT_EQ(s.ofPerson, (kind == Renumbering::TaxpayerNo || kind == Renumbering::Merge) && s.table == "MUKELLEF")
                << s.table.toStdString();
            // When a taxpayer goes to another person, its ledger rows are chosen by type and
            // taxpayer number, not by the old registry number. That is how the rows of taxpayer 1
            // that carry 102 instead of 101 come along.
            EXPECT_EQ(s.byOldNumber, !(kind == Renumbering::TaxpayerToPerson && kLedgerTables.contains(s.table)))
                << s.table.toStdString();
            // Person 101 also holds taxpayer 3, so each step of this operation has to name the
            // taxpayer; the old registry number alone would take both.
            EXPECT_EQ(s.ofTaxpayer, kind == Renumbering::TaxpayerToPerson) << s.table.toStdString();
            // Such a step sets a second column, TEKSICNO=:NEWTEK, in the same statement as the
            // number, as the merge text below shows.
            EXPECT_EQ(s.movesPerson, kind == Renumbering::Merge && kLedgerTables.contains(s.table))
                << s.table.toStdString();
        }
    }
    // Step 0 of the merge is TAHAK.MUKNO by the list above. Its text shows three flags at once:
    // TUR='2' from propertyTaxOnly, MUKNO=:OLD from byOldNumber and TEKSICNO=:NEWTEK from
    // movesPerson.
    registry::RenumberStep merge = registry::renumberSteps(Renumbering::Merge)[0];
    EXPECT_EQ(registry::renumberStatement(merge),
              "UPDATE TAHAK SET MUKNO=:NEW,TEKSICNO=:NEWTEK WHERE TUR='2' AND MUKNO=:OLD");
    // Here step 0 is MUKELLEF.TEKSICNO, which has both byOldNumber and ofTaxpayer set, hence the
    // two conditions and no TUR.
    EXPECT_EQ(registry::renumberStatement(registry::renumberSteps(Renumbering::TaxpayerToPerson)[0]),
              "UPDATE MUKELLEF SET TEKSICNO=:NEW WHERE TEKSICNO=:OLD AND MUKNO=:MUK");
}

TEST_F(Renumberings, EveryStepMovesTheRowsItNames)
{
    // Each operation on a fresh database, then each of its steps walked: the rows it names now
    // carry the new number and none carries the old one.
    const struct {
        Renumbering kind;
        std::function<RenumberProblem(db::Connection&, const shell::GlobalSettings&)> run;
        // oldNo and newNo are values of the column the steps change: registry numbers in the first
        // two cases, taxpayer numbers in the last two. MUK is bound for steps with ofTaxpayer, TEK
        // for steps with ofPerson. NEWTEK is the target's person in the merge, 102 for taxpayer 5.
        // Zero stands where a case has no use for the value.
        qint64 oldNo, newNo, MUK, TEK, NEWTEK;
    } cases[] = {
        {Renumbering::RegistryNo,
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::changeRegistryNo(db, 101, 150, s, kAt);
         },
         101, 150, 0, 0, 0},
        {Renumbering::TaxpayerToPerson,
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::moveTaxpayerToPerson(db, 1, 101, 103, s, kAt);
         },
         101, 103, 1, 0, 0},
        {Renumbering::TaxpayerNo,
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::renumberTaxpayer(db, 1, 101, 40, s, kAt);
         },
         1, 40, 0, 101, 0},
        {Renumbering::Merge,
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::mergeTaxpayer(db, 1, 101, 5, s, kAt);
         },
         1, 5, 0, 101, 102},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.kind));
        open();
        // The counts below mean nothing if the operation was refused, so the test stops here in
        // that case.
        ASSERT_EQ(k.run(*c, settings), RenumberProblem::None);
        for (const auto& step : registry::renumberSteps(k.kind)) {
            SCOPED_TRACE((step.table + "." + step.column).toStdString());
            // Two counts per step under the same conditions as its statement: one looks for the
            // new number, the other for the old. The conditions are added from the step's flags,
            // so a new flag that narrows the statement needs its counterpart here.
            QString moved = "SELECT COUNT(*) FROM " + step.table + " WHERE " + step.column + "=:N";
            QString left = "SELECT COUNT(*) FROM " + step.table + " WHERE " + step.column + "=:O";
            db::Params movedParams{{"N", k.newNo}}, leftParams{{"O", k.oldNo}};
            // Rows of other revenue types rightly keep the old number; without this condition they
            // would be counted as left behind.
            if (step.propertyTaxOnly) {
                moved += " AND TUR='2'";
                left += " AND TUR='2'";
            }
            // Without the taxpayer, the rows of taxpayer 3, which stay under person 101, would be
            // counted as left behind.
            if (step.ofTaxpayer) {
                moved += " AND MUKNO=:M";
                left += " AND MUKNO=:M";
                movedParams.append({"M", k.MUK});
                leftParams.append({"M", k.MUK});
            }
            if (step.ofPerson) {
                moved += " AND TEKSICNO=:T";
                left += " AND TEKSICNO=:T";
                movedParams.append({"T", step.movesPerson ? k.NEWTEK : k.TEK});
                leftParams.append({"T", k.TEK});
            }
            // Only "some" is asked for, because in the merge the rows of taxpayer 5 itself are
            // counted too. There the zero on the next line is the stronger half; the snapshot
            // tests below compare the exact rows.
            EXPECT_GT(count(*c, moved, movedParams), 0);
            EXPECT_EQ(count(*c, left, leftParams), 0);
        }
    }
}

TEST_F(Renumberings, ARegistryNumberMovesEverywhereAndTheSiblingTablesOnlyInASharedDatabase)
{
    for (const char* shared : {"1", "0"}) {
        SCOPED_TRACE(shared);
        open();
        // Has to follow open(), which sets the value back to "1".
        settings.registry.TSIC = shared;
        const QList<CarrierRow> before = carrierRows(*c);
        ASSERT_EQ(registry::changeRegistryNo(*c, 101, 150, settings, kAt), RenumberProblem::None);
        const bool siblings = QString(shared) == "1";
        // The condition does not look at TUR or MUKNO: both taxpayers of person 101 follow,
        // whatever the revenue type, while the rows of 102 and 103 stay.
        EXPECT_EQ(snapshot(*c), expected(before, [siblings](CarrierRow& r) {
                      // Every revenue type moves; a sibling program's table only in a shared database.
                      if (r.TEKSICNO == 101 && (siblings || !kSiblingTables.contains(r.table))) r.TEKSICNO = 150;
                  }));
        // The audit row holds the old number in KAYNO1 and the new one in KAYNO2. There is one for
        // the whole change, not one per table, with or without the sibling tables.
        EXPECT_EQ(
            count(*c, "SELECT COUNT(*) FROM IZLEM WHERE BOLUM='SICIL DEĞ' AND TUR='D' AND KAYNO1=101 AND KAYNO2=150"),
            1);
    }
}

TEST_F(Renumberings, AStoppedRegistryNumberChangeLeavesEveryTableAndTheAuditAsTheyWere)
{
    // A first, complete run only learns the total that the progress callback reports, so the stops
    // below follow the step list when it grows. Returning true lets the change go on. A call with
    // done at 0 would return false and cancel, so this run also shows that reports start at 1 or
    // later.
    qint64 steps = 0;
    ASSERT_EQ(registry::changeRegistryNo(*c, 101, 150, settings, kAt, [&](qint64 done, qint64 total) {
                  steps = total;
                  return done > 0;
              }),
              RenumberProblem::None);
    // Keeps the three stops apart: with 4 steps they are 1, 2 and 4, but with 3 the half is 3 / 2
    // = 1 and repeats the first stop.
    ASSERT_GT(steps, 3);
    // The run above really changed the numbers, so the stops need a fresh database. The loop does
    // not reopen it: each stopped change must leave the rows and the connection fit for the next
    // attempt.
    open();
    const QList<CarrierRow> before = carrierRows(*c);
    const qint64 generatorBefore = generator();
    // A stop after the first table, half way and after the last: every table still carries the
    // old number, no audit record, the generator where it was.
    for (const qint64 stopAt : {qint64(1), steps / 2, steps}) {
        SCOPED_TRACE(stopAt);
        qint64 last = 0;
        EXPECT_EQ(registry::changeRegistryNo(*c, 101, 150, settings, kAt, [&](qint64 done, qint64) {
                      last = done;
                      // For stopAt equal to steps, the refusal comes at the report with done equal
                      // to total. It still has to undo everything, so the commit may only happen
                      // after that last report.
                      return done < stopAt;
                  }),
                  RenumberProblem::Cancelled);
        // The bounds, rather than equality, allow a report that passes stopAt by more than one,
        // but none beyond the total.
        EXPECT_GE(last, stopAt);
        EXPECT_LE(last, steps);
        // The empty change turns the rows read before the loop into text unaltered, so this asks
        // for no difference at all.
        EXPECT_EQ(snapshot(*c), expected(before, [](CarrierRow&) {}));
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM IZLEM WHERE BOLUM='SICIL DEĞ'"), 0);
        EXPECT_EQ(generator(), generatorBefore);
        // A transaction left open would still hold the half-done change and stand in the way of
        // the next round.
        EXPECT_FALSE(c->inTransaction());
    }
    // Compared as UTF-8 std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(registry::renumberProblemMessage(Renumbering::RegistryNo, RenumberProblem::Cancelled).toStdString(),
              "Değişiklik durduruldu; hiçbir kayıt değiştirilmedi.");
}

TEST_F(Renumberings, TheRegistryGeneratorNeverGoesBack)
{
    // The expected value is the larger of the generator before and the highest registry number in
    // use afterwards. Moving 103 to 50 leaves 101, 102 and 50, so a generator at 0 goes to 102,
    // while one at 120 stays at 120.
    const struct {
        const char* name;
        qint64 generatorBefore;
        qint64 from;
        qint64 to;
        qint64 generatorAfter;
    } cases[] = {
        {"a new number above everything", 0, 101, 150, 150},
        {"a generator already past it", 500, 101, 150, 500},
        {"a lower number: the highest in use", 0, 103, 50, 102},
        {"a lower number below the generator", 120, 103, 50, 120},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        open();
        // Must come after open(), since the value belongs to the database just created. The next
        // line confirms that it was really set, otherwise the cases would not differ in their
        // starting point.
        c->exec(c->dialect().setGeneratorStatement("TEKSICNO", k.generatorBefore));
        ASSERT_EQ(generator(), k.generatorBefore);
        ASSERT_EQ(registry::changeRegistryNo(*c, k.from, k.to, settings, kAt), RenumberProblem::None);
        EXPECT_EQ(generator(), k.generatorAfter);
        // The rule behind all four cases: a generator below the highest number in use would sooner
        // or later hand out a number that a person already holds.
        EXPECT_GE(generator(), c->scalar("SELECT MAX(TEKSICNO) FROM SICIL").toLongLong());
    }
}

TEST_F(Renumberings, AMoveToAnotherPersonTakesOnlyThePropertyTaxRowsOfThatTaxpayer)
{
    const QList<CarrierRow> before = carrierRows(*c);
    ASSERT_EQ(registry::moveTaxpayerToPerson(*c, 1, 101, 103, settings, kAt), RenumberProblem::None);
    // The taxpayer and its type-2 ledger rows, those carrying another registry number (102) too;
    // not its rows of other revenue types, not the person's other taxpayer 3.
    EXPECT_EQ(snapshot(*c), expected(before, [](CarrierRow& r) {
                  // The taxpayer's own row is matched by number and person; the ledger line below
                  // leaves the person out, so rows under 101 and under 102 both end at 103.
                  if (r.table == "MUKELLEF" && r.MUKNO == 1 && r.TEKSICNO == 101) r.TEKSICNO = 103;
                  if (kLedgerTables.contains(r.table) && r.TUR == "2" && r.MUKNO == 1) r.TEKSICNO = 103;
              }));
    // KAYNO1 and KAYNO2 hold the old and new person here, not the taxpayer's number, which did not
    // change.
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM IZLEM WHERE BOLUM='MÜK.SİCİL' AND KAYNO1=101 AND KAYNO2=103"), 1);
}

TEST_F(Renumberings, ARenumberingMovesPropertiesDeclarationsSalesAndThePropertyTaxLedger)
{
    const QList<CarrierRow> before = carrierRows(*c);
    ASSERT_EQ(registry::renumberTaxpayer(*c, 1, 101, 40, settings, kAt), RenumberProblem::None);
    EXPECT_EQ(snapshot(*c), expected(before, [](CarrierRow& r) {
                  if (r.table == "ZERPA" || r.table == "BEYAN" || r.table == "EBEYAN") {
                      // The number alone decides for properties and declarations. The property
                      // under 77 is in the same table and must stay.
                      if (r.MUKNO == 1) r.MUKNO = 40;
                  } else if (r.table == "SATIS") {
                      // Two separate checks, because either side of a sale may be the taxpayer: 1
                      // to 5 becomes 40 to 5, and 5 to 1 becomes 5 to 40.
                      if (r.SMUKNO == 1) r.SMUKNO = 40;
                      if (r.AMUKNO == 1) r.AMUKNO = 40;
                  } else if (r.table == "MUKELLEF") {
                      if (r.MUKNO == 1 && r.TEKSICNO == 101) r.MUKNO = 40;
                  } else if (kLedgerTables.contains(r.table) && r.TUR == "2") {
                      // The archive moves too, so an instalment plan can still be undone; a row
                      // carrying another registry number (102) is the taxpayer's all the same.
                      if (r.MUKNO == 1) r.MUKNO = 40;
                  }
              }));
    // In this operation the audit row holds taxpayer numbers, old then new; the person is not
    // among them.
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM IZLEM WHERE BOLUM='MÜK.NO DEĞ' AND KAYNO1=1 AND KAYNO2=40"), 1);
}

TEST_F(Renumberings, AMergeMovesTheRowsUnderTheTargetsPersonAndLeavesTheSourceTaxpayer)
{
    const QList<CarrierRow> before = carrierRows(*c);
    ASSERT_EQ(registry::mergeTaxpayer(*c, 1, 101, 5, settings, kAt), RenumberProblem::None);
    EXPECT_EQ(snapshot(*c), expected(before, [](CarrierRow& r) {
                  if (r.table == "ZERPA" || r.table == "BEYAN" || r.table == "EBEYAN") {
                      if (r.MUKNO == 1) r.MUKNO = 5;
                  } else if (r.table == "SATIS") {
                      // Both sales between 1 and 5 end as 5 to 5. The merge keeps such rows; it
                      // neither drops them nor joins them.
                      if (r.SMUKNO == 1) r.SMUKNO = 5;
                      if (r.AMUKNO == 1) r.AMUKNO = 5;
                  } else if (kLedgerTables.contains(r.table) && r.TUR == "2" && r.MUKNO == 1) {
                      // Read by type, person and taxpayer together: they go under the target's
                      // person, those that carried another registry number (102) too.
                      r.MUKNO = 5;
                      // The call passes only the source's person, 101, and the target's number, 5,
                      // so the merge has to find person 102 by itself. Changing MUKNO alone would
                      // leave rows of taxpayer 5 under person 101.
                      r.TEKSICNO = 102;
                  }
              }));
    // The lambda above has no branch for MUKELLEF, so the snapshot already demands this; the count
    // states it outright.
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=1 AND TEKSICNO=101"), 1);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM IZLEM WHERE BOLUM='MÜK.BİRLEŞ' AND KAYNO1=1 AND KAYNO2=5"), 1);
}

TEST_F(Renumberings, RefusedChoicesChangeNothing)
{
    // Taxpayer 1 moved to person 102 behind the window's back, for the "changed meanwhile" cases.
    const auto movedMeanwhile = [](db::Connection& db) { db.exec("UPDATE MUKELLEF SET TEKSICNO=102 WHERE MUKNO=1"); };
    const struct {
        Renumbering kind;
        const char* name;
        // Runs on the fresh database ahead of the operation. Most cases leave it empty, and an
        // empty std::function must not be called, so the loop tests it first.
        std::function<void(db::Connection&)> before;
        std::function<RenumberProblem(db::Connection&, const shell::GlobalSettings&)> run;
        RenumberProblem problem;
        QString message;
    } cases[] = {
        {Renumbering::RegistryNo,
         "registry: the current number",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             // A person's own number counts as taken here, and so does a taxpayer's own number in
             // renumberTaxpayer; only the move to a person and the merge answer SameNumber.
             return registry::changeRegistryNo(db, 101, 101, s, kAt);
         },
         RenumberProblem::NumberTaken,
         "DİKKAT! Bu Sicil Numarası Kayıtlıdır.."},
        {Renumbering::RegistryNo,
         "registry: another person's number",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::changeRegistryNo(db, 101, 102, s, kAt);
         },
         RenumberProblem::NumberTaken,
         "DİKKAT! Bu Sicil Numarası Kayıtlıdır.."},
        {Renumbering::RegistryNo,
         "registry: number 0",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::changeRegistryNo(db, 101, 0, s, kAt);
         },
         RenumberProblem::NothingChosen,
         "DİKKAT! Yeni Sicil Numarası Girilmedi.."},
        {Renumbering::RegistryNo,
         "registry: too large for the column",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             // 2147483648 is 2^31, one more than a signed 32-bit integer can hold; 2147483647
             // would still fit.
             return registry::changeRegistryNo(db, 101, 2147483648LL, s, kAt);
         },
         RenumberProblem::OutOfRange,
         "DİKKAT! Sicil Numarası Hatalı.."},
        {Renumbering::RegistryNo,
         "registry: the person was deleted",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             // 150 is free and in range, so the absence of person 777 is the only ground for
             // refusal.
             return registry::changeRegistryNo(db, 777, 150, s, kAt);
         },
         RenumberProblem::SourceMissing,
         "DİKKAT! Sicil Kaydı Bulunamadı.."},
        {Renumbering::TaxpayerToPerson,
         "person: none chosen",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::moveTaxpayerToPerson(db, 1, 101, 0, s, kAt);
         },
         RenumberProblem::NothingChosen,
         "DİKKAT! Yeni Sicil Seçilmedi.."},
        {Renumbering::TaxpayerToPerson,
         "person: the same person",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::moveTaxpayerToPerson(db, 1, 101, 101, s, kAt);
         },
         RenumberProblem::SameNumber,
         "DİKKAT! Mükellef Zaten Bu Sicile Kayıtlıdır.."},
        {Renumbering::TaxpayerToPerson,
         "person: the chosen person was deleted",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::moveTaxpayerToPerson(db, 1, 101, 888, s, kAt);
         },
         RenumberProblem::TargetMissing,
         "DİKKAT! Sicil Kaydı Bulunamadı.."},
        {Renumbering::TaxpayerToPerson, "person: the taxpayer moved meanwhile", movedMeanwhile,
         [](db::Connection& db, const shell::GlobalSettings& s) {
             // Taxpayer 1 still exists but now belongs to 102. The operation is given 101 and must
             // look for number and person together, or it would move a taxpayer whose owner has
             // changed since it was chosen.
             return registry::moveTaxpayerToPerson(db, 1, 101, 103, s, kAt);
         },
         RenumberProblem::SourceMissing, "DİKKAT! Mükellef Kaydı Bulunamadı.."},
        {Renumbering::TaxpayerNo,
         "number: a taxpayer's number",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             // Taxpayer 3 belongs to the same person, 101, which makes no difference: a taxpayer
             // number may not be held twice.
             return registry::renumberTaxpayer(db, 1, 101, 3, s, kAt);
         },
         RenumberProblem::NumberTaken,
         "DİKKAT! Bu Mükellef Numarası Kayıtlıdır.."},
        {Renumbering::TaxpayerNo,
         "number: its own number",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::renumberTaxpayer(db, 1, 101, 1, s, kAt);
         },
         RenumberProblem::NumberTaken,
         "DİKKAT! Bu Mükellef Numarası Kayıtlıdır.."},
        {Renumbering::TaxpayerNo,
         "number: a number that history carries",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             // Looking in MUKELLEF alone would find 77 free. Taking it would hand taxpayer 1 the
             // property already filed under that number.
             return registry::renumberTaxpayer(db, 1, 101, 77, s, kAt);
         },
         RenumberProblem::NumberTaken,
         "DİKKAT! Bu Mükellef Numarası Kayıtlıdır.."},
        {Renumbering::TaxpayerNo,
         "number: 0",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::renumberTaxpayer(db, 1, 101, 0, s, kAt);
         },
         RenumberProblem::NothingChosen,
         "DİKKAT! Yeni Mükellef Numarası Girilmedi.."},
        {Renumbering::TaxpayerNo, "number: the taxpayer moved meanwhile", movedMeanwhile,
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::renumberTaxpayer(db, 1, 101, 40, s, kAt);
         },
         RenumberProblem::SourceMissing, "DİKKAT! Mükellef Kaydı Bulunamadı.."},
        {Renumbering::Merge,
         "merge: none chosen",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::mergeTaxpayer(db, 1, 101, 0, s, kAt);
         },
         RenumberProblem::NothingChosen,
         "DİKKAT! Birleştirilecek Mükellef Seçilmedi.."},
        {Renumbering::Merge,
         "merge: onto itself",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::mergeTaxpayer(db, 1, 101, 1, s, kAt);
         },
         RenumberProblem::SameNumber,
         "DİKKAT! Mükellef Kendisi İle Birleştirilemez.."},
        {Renumbering::Merge,
         "merge: the target was deleted",
         {},
         [](db::Connection& db, const shell::GlobalSettings& s) {
             // With the merge the message speaks of a taxpayer, with the move to a person it
             // speaks of a registry record, though both problems are TargetMissing. The text
             // therefore depends on the kind as well as on the problem.
             return registry::mergeTaxpayer(db, 1, 101, 66, s, kAt);
         },
         RenumberProblem::TargetMissing,
         "DİKKAT! Mükellef Kaydı Bulunamadı.."},
        {Renumbering::Merge, "merge: the source moved meanwhile", movedMeanwhile,
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::mergeTaxpayer(db, 1, 101, 5, s, kAt);
         },
         RenumberProblem::SourceMissing, "DİKKAT! Mükellef Kaydı Bulunamadı.."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        open();
        if (k.before) k.before(*c);
        // Taken after k.before, so the change made meanwhile is part of the starting state and
        // only what the refused operation does could differ.
        const QStringList before = snapshot(*c);
        const qint64 generatorBefore = generator();
        EXPECT_EQ(k.run(*c, settings), k.problem);
        EXPECT_EQ(snapshot(*c), before);
        EXPECT_EQ(generator(), generatorBefore);
        EXPECT_EQ(auditRows(), 0);
        EXPECT_EQ(registry::renumberProblemMessage(k.kind, k.problem), k.message);
    }
}

TEST_F(Renumberings, AFailingStatementUndoesEverything)
{
    // The last statement of each operation fails: everything its earlier statements did is
    // undone, no audit row stays, the generator is where it was, and the failure reaches the caller.
    const struct {
        Renumbering kind;
        std::function<RenumberProblem(db::Connection&, const shell::GlobalSettings&)> run;
    } cases[] = {
        {Renumbering::RegistryNo,
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::changeRegistryNo(db, 101, 150, s, kAt);
         }},
        {Renumbering::TaxpayerToPerson,
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::moveTaxpayerToPerson(db, 1, 101, 103, s, kAt);
         }},
        {Renumbering::TaxpayerNo,
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::renumberTaxpayer(db, 1, 101, 40, s, kAt);
         }},
        {Renumbering::Merge,
         [](db::Connection& db, const shell::GlobalSettings& s) {
             return registry::mergeTaxpayer(db, 1, 101, 5, s, kAt);
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.kind));
        open();
        // The tables are SSUMUK, TERKIN and, for both the taxpayer renumbering and the merge,
        // SATIS. Each stands at the end of its list, so the statements for all the other tables
        // have already run when the failure comes.
        breakUpdatesOf(*c, registry::renumberSteps(k.kind).last().table);
        const QStringList before = snapshot(*c);
        const qint64 generatorBefore = generator();
        // A database failure arrives as an exception, not as a RenumberProblem; those values are
        // for refusals and for a stop by the user.
        EXPECT_THROW(k.run(*c, settings), db::DbError);
        // The rollback has to be finished by the time the exception reaches the caller, who is not
        // expected to close the transaction.
        EXPECT_FALSE(c->inTransaction());
        EXPECT_EQ(snapshot(*c), before);
        EXPECT_EQ(generator(), generatorBefore);
        EXPECT_EQ(auditRows(), 0);
    }
}

TEST_F(Renumberings, ASiblingTableTheDatabaseLacksIsPassedOver)
{
    // CTVMUK comes just before SSUMUK in the step list, and TSIC is "1" from SetUp, so its step is
    // due. The row found in SSUMUK then shows that the change went on past the gap, and the one in
    // SICIL that the result was kept.
    c->exec("DROP TABLE CTVMUK");
    ASSERT_EQ(registry::changeRegistryNo(*c, 101, 150, settings, kAt), RenumberProblem::None);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM SSUMUK WHERE TEKSICNO=150"), 1);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM SICIL WHERE TEKSICNO=150"), 1);
}
