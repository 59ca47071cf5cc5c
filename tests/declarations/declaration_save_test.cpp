/*
 * Drives the declaration save from its arithmetic up to F5 and checks what is left in the
 * database. A test builds a fresh town, opens a run on it, changes the run or the tables behind
 * it, then saves either straight through saveDeclarationRun or through runF5, which adds the
 * refusals, the question and the messages. The order matters: what the setup writes is read into
 * the settings, opening lists the properties, and a change made after that stands for another
 * desk's work between listing and saving. Results are then read back from BEYAN (declarations),
 * TAHAK (voucher headers), THKTHS (voucher lines), IZLEM (audit rows) and the scratch tables.
 * Successful saves mostly end with the ledger check, failed or stopped ones with empty tables and
 * the scratch rows still there.
 */
#include "declaration_save_fixture.h"

#include "declarations/declaration_record.h"
#include "declarations/declaration_run_commands.h"
#include "platform/db/db_error.h"
#include "shell/scripted_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace declarations;
using save_fixture::m;
using save_fixture::Town;

namespace {

// The same day as the "15.09.2024" typed into runF5, so both ways of saving share one date. It
// lies between the due dates of the two 2024 instalments, 31 May and 30 November.
const QDate kVoucherDate(2024, 9, 15);

// Saves without F5's refusals, question or messages, so a test sees the bare outcome and its
// lists. The settings are passed from the town at the time of the call, which is why a test may
// switch an ETANIM field after the town is built. The fixed clock keeps the result independent of
// the day the tests run.
RunSaveResult save(Town& t, DeclarationRun& run, const RunSaveHooks& hooks = {})
{
    return saveDeclarationRun(*t.c, t.settings, saveInputOf(run, kVoucherDate), run_fixture::kNow, hooks);
}

// One declaration as stored. The amounts are compared as Money, so a case can write "3.00" or "3"
// for the same value.
struct SavedRow {
    qint64 EMHARNO;
    int YIL;
    Money VERMAT, THKTUT, ISTISNA;
};

QList<SavedRow> savedRows(db::Connection& c)
{
    QList<SavedRow> rows;
    // The order by property and then year is what lets the tests compare by position: rows[i] is
    // matched with the i-th expected figure, and the years of one property come out ascending.
    auto q = c.prepare("SELECT EMHARNO, YIL, VERMAT, THKTUT, ISTISNA FROM BEYAN WHERE MUKNO=1 ORDER BY EMHARNO, YIL");
    q.exec();
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toInt(), Money::fromVariant(q.value(2)),
                     Money::fromVariant(q.value(3)), Money::fromVariant(q.value(4))});
    return rows;
}

// Every column of the voucher's lines, as the ledger reads them.
QList<ledger::LedgerLine> storedLines(db::Connection& c, qint64 THKFISNO)
{
    // The ledger loads lines by registry number, taxpayer and voucher number together, so the
    // first two are taken from a line of the voucher itself. The TUR condition keeps a voucher of
    // another revenue type with the same number out.
    auto q = c.prepare("SELECT FIRST 1 TEKSICNO, MUKNO FROM THKTHS WHERE TUR='2' AND THKFISNO=:T");
    q.bind("T", THKFISNO).exec();
    // A voucher without lines, or a number of 0 from a save that wrote no voucher, gives an empty
    // list.
    if (!q.next()) return {};
    return ledger::loadLines(c, {q.value(0).toLongLong(), q.value(1).toLongLong(), THKFISNO});
}

// Has to run inside the town's setup, because the settings are loaded from the database right
// after it. The tests that expect an exact number of voucher lines call it, so that the lines they
// count are the tax, the contribution and the extras.
void noPenalties(db::Connection& c) { c.exec("UPDATE ETANIM SET ZY=NULL"); }

// --- pure rules -------------------------------------------------------------------------------

TEST(DeclarationSaveRules, InstalmentPartsAddUpToTheAmount)
{
    // Each part but the last is the rounded share, and the last takes what remains, so the sum is
    // exact. The cases fix the rounding of a half cent to the even cent: 100.01 / 2 = 50.005 gives
    // 50.00 and leaves 50.01, while 100.03 / 2 = 50.015 gives 50.02 and leaves 50.01. The negative
    // amount follows the same rule: -5.00, then -5.01.
    struct Case {
        const char* amount;
        int n;
        QList<const char*> parts;
    } cases[] = {
        {"150", 2, {"75", "75"}},          {"15", 2, {"7.50", "7.50"}}, {"100.01", 2, {"50.00", "50.01"}},
        {"100.03", 2, {"50.02", "50.01"}}, {"0.01", 2, {"0", "0.01"}},  {"100.01", 1, {"100.01"}},
        {"-10.01", 2, {"-5.00", "-5.01"}},
    };
    for (const Case& c : cases) {
        const QList<Money> parts = instalmentParts(m(c.amount), c.n);
        // The sizes must agree before the loop indexes the expected parts.
        ASSERT_EQ(parts.size(), c.parts.size()) << c.amount;
        Money sum;
        for (int i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i], m(c.parts[i])) << c.amount << " part " << i;
            sum += parts[i];
        }
        EXPECT_EQ(sum, m(c.amount)) << c.amount;
    }
    // No instalments is a caller's error and throws; there is no part that could carry the amount.
    EXPECT_THROW(instalmentParts(m("1"), 0), std::invalid_argument);
}

TEST(DeclarationSaveRules, FieldReliefSharesTheReliefByBase)
{
    // The share is V0 x R / T and never more than V0. First row: 2500 x 4000 / 10000 = 1000 is
    // relieved, 1500 remains, and 2 per mille of it is 3.00. With R at 12000 the share would be
    // 3000, so it is held at 2500 and nothing remains. A VERYUV of 1000 cuts just the taxed base
    // down to a multiple of it: 4500 is taxed as 4000, giving 8.00, while VERMAT stays 4500. The
    // 0.50 minimum applies to 0.12 but not to a base cut to 0.
    struct Case {
        const char *V0, *T, *R, *VERYUV, *VERMAT, *ISTISNA, *THKTUT;
    } cases[] = {
        {"2500", "10000", "4000", "0", "1500", "1000", "3.00"},
        {"7500", "10000", "4000", "0", "4500", "3000", "9.00"},
        {"7500", "10000", "4000", "1000", "4500", "3000", "8.00"},   // the tax on the base cut to VERYUV
        {"2500", "10000", "12000", "0", "0", "2500", "0"},           // relief above the total: nothing left
        {"2500", "10000", "10000", "0", "0", "2500", "0"},
        {"100", "10000", "4000", "0", "60", "40", "0.50"},           // 0.12 is charged 0.50
        {"3333.33", "10000", "1000", "0", "3000", "333.33", "6.00"},
        {"300", "10000", "4000", "1000", "180", "120", "0"},         // the valuation's rule: cut to 0, no tax
    };
    for (const Case& c : cases) {
        const FieldRelief r = fieldRelief(m(c.V0), m(c.T), m(c.R), m("2"), m(c.VERYUV), Money());
        EXPECT_EQ(r.VERMAT, m(c.VERMAT)) << c.V0 << " " << c.R;
        EXPECT_EQ(r.ISTISNA, m(c.ISTISNA)) << c.V0 << " " << c.R;
        EXPECT_EQ(r.THKTUT, m(c.THKTUT)) << c.V0 << " " << c.R;
    }
}

TEST(DeclarationSaveRules, VoucherDescriptions)
{
    EXPECT_EQ(runVoucherDescription(2024, false), QStringLiteral("2024 TAHAKKUK FİŞİ"));
    // The second year is the end of the four-year period, 2022 + 3. It does not tell how many
    // years were declared: a run that stops at 2024 gets the same text.
    EXPECT_EQ(runVoucherDescription(2022, true), QStringLiteral("2022/2025 TAHAKKUK FİŞİ"));
}

// --- declarations -----------------------------------------------------------------------------

TEST(DeclarationSave, ThreeKindsWithoutAccrualShareOneBatchAndNoVoucher)
{
    Town t([](db::Connection& c) {
        valuation_fixture::addProperty(c, "1", 1);
        valuation_fixture::addProperty(c, "2", 2);
        valuation_fixture::addProperty(c, "3", 3);
    });
    // Switches on the audit row in IZLEM that is read further down. It is set on the loaded
    // settings, before the run is opened with them.
    t.settings.ETANIM.IZL = "E";
    const QStringList others = save_fixture::otherTypeRows(*t.c);
    shell::ScriptedMessages messages;
    auto run = t.openRun();
    // Copied before the save, since a successful save deletes the run's rows from GECBEY and there
    // would be nothing left to compare with.
    const QList<RunPropertyRow> pass = run->rows();
    // Without accrual the save still draws a batch number for the declarations but writes no
    // voucher, so THKFISNO stays 0 in the result and in each row.
    run->setAccrue(false);
    const RunSaveResult r = save(t, *run);
    ASSERT_EQ(r.outcome, RunSaveOutcome::Saved) << r.error.toStdString();
    EXPECT_EQ(r.THKFISNO, 0);
    EXPECT_GT(r.BFISNO, 0);
    EXPECT_EQ(r.BHARNOs.size(), 3);
    auto q = t.c->prepare("SELECT EMHARNO, EMTUR, BFISNO, THKFISNO, TTUR, EMEKLI, BEYTAR, DUZ, VERMAT, THKTUT, YIL"
                          " FROM BEYAN WHERE MUKNO=1 ORDER BY EMHARNO");
    q.exec();
    int n = 0;
    while (q.next()) {
        // Pairing by position works because the query orders by EMHARNO and the run lists
        // properties 1, 2, 3 in that order too.
        const RunPropertyRow& p = pass[n++];
        EXPECT_EQ(q.value(0).toLongLong(), p.EMHARNO);
        EXPECT_EQ(q.value(1).toString(), p.EMTUR);
        EXPECT_EQ(q.value(2).toLongLong(), r.BFISNO);
        EXPECT_EQ(q.value(3).toLongLong(), 0);
        EXPECT_EQ(q.value(4).toString(), "A");
        EXPECT_TRUE(q.value(5).toString().isEmpty());
        EXPECT_EQ(q.value(6).toDate(), QDate(2024, 9, 15));
        EXPECT_EQ(q.value(7).toString(), QStringLiteral("AYŞE YILMAZ KAR"));
        // The stored figures must be the ones the clerk saw in the run, to the cent.
        EXPECT_EQ(Money::fromVariant(q.value(8)), p.VERMAT);
        EXPECT_EQ(Money::fromVariant(q.value(9)), p.THKTUT);
        EXPECT_EQ(q.value(10).toInt(), 2024);
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'"), 0);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2'"), 0);
    EXPECT_EQ(t.c->scalar("SELECT COUNT(*) FROM GECBEY WHERE KAYNO=:K", {{"K", run->runScratchNo()}}).toInt(), 0);
    // The audit row links the taxpayer (KAYNO1) to the batch (KAYNO2), not to a single
    // declaration, so three properties give one row.
    EXPECT_EQ(t.c->scalar("SELECT KAYNO2 FROM IZLEM WHERE BOLUM='BEYAN KAY.' AND TUR='Y' AND KAYNO1=1").toLongLong(),
              r.BFISNO);
    // The voucher number appears as 0 here because nothing was accrued. The total is taken from
    // the grid's own text, so the audit row and the window must write the amount alike.
    EXPECT_EQ(t.c->scalar("SELECT ACIK FROM IZLEM").toString(),
              "Mük.No:1 B.Yılı:2024 Thk.No:0 Tutarı:" + run->grid().shownTotalText());
    EXPECT_EQ(save_fixture::otherTypeRows(*t.c), others);
}

// The save looks at each property again instead of trusting the listed rows. A property that can
// no longer be declared is left out and reported in notValued, and the rest are saved.
TEST(DeclarationSave, SkipsSilentlyAPropertyClosedOrNotValuedAtSaving)
{
    Town t([](db::Connection& c) {
        valuation_fixture::addProperty(c, "1", 1);
        valuation_fixture::addProperty(c, "1", 2);
        valuation_fixture::addProperty(c, "1", 3);
    });
    shell::ScriptedMessages messages;
    auto run = t.openRun();
    ASSERT_EQ(run->rows().size(), 3);
    // Both changes come after the run has listed three rows, so the run still holds them as
    // selected and it is the save that has to notice.
    t.c->exec("UPDATE ZERPA SET KAPALI='E' WHERE EMHARNO=2");
    t.c->exec("UPDATE ZERPA SET IBITTAR=NULL WHERE EMHARNO=3");   // its valuation fails now
    const RunSaveResult r = save(t, *run);
    ASSERT_EQ(r.outcome, RunSaveOutcome::Saved) << r.error.toStdString();
    EXPECT_EQ(r.BHARNOs.size(), 1);
    // Closed and not valued properties share this list. The properties whose figures are too large
    // go to notValuable, which carries a year and a reason.
    EXPECT_EQ(r.notValued, (QList<qint64>{2, 3}));
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN WHERE EMHARNO=1"), 1);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN WHERE EMHARNO<>1"), 0);
    // With one declaration left, a line may refer to its batch or to that declaration. Any other
    // number would be a charge for a skipped property.
    for (const ledger::LedgerLine& l : r.lines) EXPECT_TRUE(l.ILGNO == r.BFISNO || l.ILGNO == r.BHARNOs[0]);
    // The save itself shows nothing; telling the user is left to F5.
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(save_fixture::ledgerProblems(*t.c), QStringList());
}

// One property the valuation cannot value (its figures beyond what the valuation holds) stops
// nothing but itself: F5 declares the rest and names it with why, in a list of its own; selected
// by "Tümünü Seç", or counted, unselected, in the field-land relief. It used to fail the whole
// save ("DİKKAT Bilinmeyen bir hata olduğundan Beyan kayıtları yapılamadı"), naming nothing.
TEST(DeclarationSave, OnePropertyTheValuationCannotValueStopsNothingButItself)
{
    // The two reasons are told apart on purpose: the first is given when an area or a rate is
    // already beyond the calculation, the second when the calculated value does not fit an amount.
    const QString figure = QStringLiteral("Alan veya oran hesaplanamayacak kadar büyük.");
    const QString amount = QStringLiteral("Hesaplanan değer tutar olarak tutulamayacak kadar büyük.");
    // Puts the value both on the street and in its 2022 price row. A property reaches it through
    // CKOD 13, so its neighbours without that code keep the ordinary street and can still be
    // valued.
    const auto hugeStreet = [](db::Connection& c, const char* value) {
        c.exec(QStringLiteral("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('2', 13, 1, 'ZİRVE', %1)").arg(value));
        c.exec(QStringLiteral("INSERT INTO CDEGER (YIL, MKOD, CKOD, DEGER) VALUES ('2022', 1, 13, %1)").arg(value));
    };
    // One town, one way of choosing the rows and what F5 should leave. An empty bases list means
    // the declared bases are not compared; an empty listed means F5 must show no list at all.
    struct Case {
        const char* what;
        std::function<void(db::Connection&)> town;
        int year;
        bool selectAll;
        bool allYears;
        QList<qint64> declared;               // property numbers declared for the run's year
        QList<NotValuableRow> notValuable;
        QStringList listed;                   // F5's list of the properties it could not value
        QList<const char*> bases = {};        // the declared rows' VERMAT, where it matters
    };
    // The figures sit on either side of the limits. 1,000,000,000 x 1,000,000 m² cannot be valued,
    // whereas 900,000,000 x 1,000,000 = 900,000,000,000,000 is still declared for 2022 and goes
    // over with the first revaluation. The field of 5e12 m² at 10 a m² would come to 5e13, which
    // an amount can hold, so there it is the area itself that is refused.
    const Case cases[] = {
        {"Tümünü Seç: a m² value of 1.000.000.000 on a plot of 1.000.000 m²",
         [&](db::Connection& c) {
             hugeStreet(c, "1000000000");
             valuation_fixture::addProperty(c, "2", 1, {{"CKOD", 13}, {"HESM2", 1000000}, {"YUZOLC", 1000000}});
             valuation_fixture::addProperty(c, "2", 2);
         },
         2024, true, false, {2}, {{1, 2024, figure}}, {"Zerpa No: 1 - " + figure}},
        {"Tümünü Seç: an area carried from an older file",
         [](db::Connection& c) {
             save_fixture::addField(c, 1, 5e12);
             valuation_fixture::addProperty(c, "1", 2);
         },
         2024, true, false, {2}, {{1, 2024, figure}}, {"Zerpa No: 1 - " + figure}},
        {"Arazi İstisna: field land that cannot be valued, not selected, counts nothing in the relief",
         [](db::Connection& c) {
             // Fields 3 and 4 have bases of 2500 and 7500, so a relief of 4000 leaves 1500 and
             // 4500. If field 5 entered the total with its 5e13, their shares would shrink to
             // nothing and the bases would stay 2500 and 7500.
             c.exec("UPDATE ETANIM SET ISTISNA=4000");
             save_fixture::addField(c, 3, 250);
             save_fixture::addField(c, 4, 750);
             save_fixture::addField(c, 5, 5e12);
         },
         2022, false, false, {3, 4}, {}, {}, {"1500", "4500"}},
        {"Tüm Yıllar: the later years of a plot whose base the revaluation raises beyond an amount",
         [&](db::Connection& c) {
             hugeStreet(c, "900000000");
             valuation_fixture::addProperty(c, "2", 1, {{"CKOD", 13}, {"HESM2", 1000000}, {"YUZOLC", 1000000}});
         },
         // 2023 raises the base of 2022; 2024, with no row of 2023 to revalue, is a first
         // declaration: the land value raised since 2022 times the area.
         2022, false, true, {1}, {{1, 2023, amount}, {1, 2024, figure}},
         {"Zerpa No: 1 (2023) - " + amount, "Zerpa No: 1 (2024) - " + figure}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Town t([&](db::Connection& c) {
            noPenalties(c);
            k.town(c);
        });
        shell::ScriptedMessages messages;
        auto run = t.openRun(k.year);
        // Opening the run leaves a property it cannot value unselected; choosing all is what
        // brings it into the save.
        if (k.selectAll) selectAllRows(*run, true);
        if (k.allYears) run->setAllYearsChoice(AllYearsChoice::AllYears);
        // Drops whatever opening and selecting have shown, so the last list read below can only be
        // F5's.
        messages.clear();
        messages.answer(true);
        const F5Result f = runF5(*run, QStringLiteral("15.09.2024"));
        // Notes the failure with its messages and goes on, so one bad case does not hide the
        // others.
        if (f.outcome != F5Outcome::Saved) {
            ADD_FAILURE() << "not saved: " << messages.texts().join(" / ").toStdString();
            continue;
        }
        QList<qint64> declared;
        QList<Money> bases;
        // A run over several years also stores later ones; the expectation covers the run's own
        // year.
        for (const SavedRow& r : savedRows(*t.c))
            if (r.YIL == k.year) {
                declared << r.EMHARNO;
                bases << r.VERMAT;
            }
        EXPECT_EQ(declared, k.declared);
        // The count was checked without stopping the test, so the loop is bounded by both lists
        // and cannot read past a shorter result.
        for (int i = 0; i < k.bases.size() && i < bases.size(); ++i) EXPECT_EQ(bases[i], m(k.bases[i])) << i;
        EXPECT_EQ(f.save.notValuable, k.notValuable);
        // F5 shows no list when each property could be valued, and asking an empty record for its
        // last entry must be avoided.
        EXPECT_EQ(messages.lists().isEmpty() ? QStringList() : messages.lists().last(), k.listed);
        if (!k.listed.isEmpty())
            EXPECT_TRUE(messages.texts().contains(kNotValuedTitle + "\n" + k.listed.join('\n')));
        EXPECT_EQ(save_fixture::ledgerProblems(*t.c), QStringList());
    }
}


TEST(DeclarationSave, AVoucherDateThatIsNotADateWritesNothing)
{
    Town t([](db::Connection& c) { valuation_fixture::addProperty(c, "1", 1); });
    shell::ScriptedMessages messages;
    auto run = t.openRun();
    // Calls the save directly because the helper always passes a valid date. F5 refuses such a
    // date beforehand, so this is the save's own guard: it fails, writes nothing and keeps the
    // scratch row.
    const RunSaveResult r =
        saveDeclarationRun(*t.c, t.settings, saveInputOf(*run, QDate()), run_fixture::kNow);
    EXPECT_EQ(r.outcome, RunSaveOutcome::Failed);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN"), 0);
    EXPECT_EQ(run->rows().size(), 1);
}

// Nothing to do counts as done here: the outcome is Saved and the scratch rows are deleted, just
// as after a real save. F5 with accrual on refuses an empty selection before it gets this far.
TEST(DeclarationSave, NoSelectedRowWithoutAccrualSavesNothingAndSucceeds)
{
    Town t([](db::Connection& c) { valuation_fixture::addProperty(c, "1", 1); });
    shell::ScriptedMessages messages;
    auto run = t.openRun();
    selectAllRows(*run, false);
    run->setAccrue(false);
    const RunSaveResult r = save(t, *run);
    EXPECT_EQ(r.outcome, RunSaveOutcome::Saved);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN"), 0);
    EXPECT_EQ(t.c->scalar("SELECT COUNT(*) FROM GECBEY WHERE KAYNO=:K", {{"K", run->runScratchNo()}}).toInt(), 0);
}

// The relief is shared over the bases of the taxpayer's field land, selected or not, so declaring
// one field now and the other later gives each the same share.
TEST(DeclarationSave, FieldReliefTakesItsShareOfEachFieldBase)
{
    struct Case {
        bool relief;
        bool onlyFirst;
        QList<const char*> VERMAT, ISTISNA, THKTUT;
    } cases[] = {
        {true, false, {"1500", "4500"}, {"1000", "3000"}, {"3.00", "9.00"}},
        {true, true, {"1500"}, {"1000"}, {"3.00"}},   // the unselected field still counts in the total
        {false, false, {"2500", "7500"}, {"0", "0"}, {"5.00", "15.00"}},
    };
    for (const Case& c : cases) {
        Town t([](db::Connection& db) {
            // The areas at 10 a square metre make bases of 2500 and 7500, 10,000 together. The
            // relief of 4000 is then 1000 and 3000, and the tax at 2 per mille of the remaining
            // 1500 and 4500 is 3.00 and 9.00.
            db.exec("UPDATE ETANIM SET ISTISNA=4000");
            save_fixture::addField(db, 3, 250);
            save_fixture::addField(db, 4, 750);
        });
        shell::ScriptedMessages messages;
        auto run = t.openRun(2022);
        // The relief figures rest on 2022 being a general declaration year, so this is made sure
        // of before anything is compared.
        ASSERT_TRUE(run->generalDeclarationYear());
        run->setFieldRelief(c.relief);
        // Takes field 4 out of the save but not out of the total. If it left the total too, field
        // 3 would meet the whole 4000 alone and its base would fall to 0 instead of 1500.
        if (c.onlyFirst) toggleRow(*run, 4);
        run->setAccrue(false);
        ASSERT_EQ(save(t, *run).outcome, RunSaveOutcome::Saved);
        const QList<SavedRow> rows = savedRows(*t.c);
        ASSERT_EQ(rows.size(), c.VERMAT.size());
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].VERMAT, m(c.VERMAT[i])) << i;
            EXPECT_EQ(rows[i].ISTISNA, m(c.ISTISNA[i])) << i;
            EXPECT_EQ(rows[i].THKTUT, m(c.THKTUT[i])) << i;
        }
    }
}

// A relief larger than the field base is cut to that base, not carried over to another kind of
// property: the second property is still charged, so there is a voucher, but it has no field line.
TEST(DeclarationSave, ReliefAboveTheTotalLeavesNoBaseAndNoTaxLine)
{
    Town t([](db::Connection& db) {
        db.exec("UPDATE ETANIM SET ISTISNA=12000");
        noPenalties(db);
        save_fixture::addField(db, 3, 250);
        valuation_fixture::addProperty(db, "2", 2);
    });
    shell::ScriptedMessages messages;
    auto run = t.openRun(2022);
    const RunSaveResult r = save(t, *run);
    ASSERT_EQ(r.outcome, RunSaveOutcome::Saved) << r.error.toStdString();
    const QList<SavedRow> rows = savedRows(*t.c);
    ASSERT_EQ(rows.size(), 2);
    // The rows are ordered by number, so index 1 is field 3, with a base of 250 x 10 = 2500 that
    // the relief of 12000 takes whole.
    EXPECT_EQ(rows[1].VERMAT, Money());
    EXPECT_EQ(rows[1].THKTUT, Money());
    EXPECT_EQ(rows[1].ISTISNA, m("2500"));
    for (const ledger::LedgerLine& l : storedLines(*t.c, r.THKFISNO)) EXPECT_NE(l.YHKOD, "03");
    EXPECT_EQ(save_fixture::ledgerProblems(*t.c), QStringList());
}

TEST(DeclarationSave, ARunThatAsksForNothingDeclaresWithoutAnEmptyVoucher)
{
    // Field land whose whole base the relief takes: declared at a tax of 0, so accruing it
    // has no line to write. A header without lines would be reported by the database check
    // (and repaired away under the declaration that names it).
    Town t([](db::Connection& db) {
        db.exec("UPDATE ETANIM SET ISTISNA=12000");
        noPenalties(db);
        save_fixture::addField(db, 3, 250);
    });
    shell::ScriptedMessages messages;
    auto run = t.openRun(2022);
    // Accrual is on, so the missing voucher below comes from having no line to write and not from
    // the switch.
    ASSERT_TRUE(run->accrue());
    const RunSaveResult r = save(t, *run);
    ASSERT_EQ(r.outcome, RunSaveOutcome::Saved) << r.error.toStdString();
    ASSERT_EQ(savedRows(*t.c).size(), 1);
    EXPECT_EQ(savedRows(*t.c)[0].THKTUT, Money());
    EXPECT_EQ(r.THKFISNO, 0);
    EXPECT_TRUE(r.lines.isEmpty());
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'"), 0);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2'"), 0);
    // No declaration may name a voucher that was never written.
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=1 AND THKFISNO<>0"), 0);
    EXPECT_EQ(save_fixture::ledgerProblems(*t.c), QStringList());
}

// The last year declared is the earlier of the working year and the end of the period. Working
// year 2024 stops at 2024; working year 2030 still stops at 2025, since 2026 belongs to the next
// period.
TEST(DeclarationSave, AllYearsDeclaresTheLaterYearsUpToTheWorkingYear)
{
    struct Case {
        int workingYear;
        QList<int> years;
    } cases[] = {{2024, {2022, 2023, 2024}}, {2030, {2022, 2023, 2024, 2025}}};
    for (const Case& c : cases) {
        Town t([](db::Connection& db) { valuation_fixture::addProperty(db, "1", 1); }, c.workingYear);
        shell::ScriptedMessages messages;
        auto run = t.openRun(2022);
        // Several years are never declared unasked: a run starts with its own tax year, and the
        // choice has to be changed before the save.
        ASSERT_EQ(run->allYearsChoice(), AllYearsChoice::TaxYear);
        run->setAllYearsChoice(AllYearsChoice::AllYears);
        const RunSaveResult r = save(t, *run);
        ASSERT_EQ(r.outcome, RunSaveOutcome::Saved) << r.error.toStdString();
        QList<int> years;
        for (const SavedRow& s : savedRows(*t.c)) years << s.YIL;
        EXPECT_EQ(years, c.years) << c.workingYear;
        // The years form one batch under one voucher, so each row, whatever its year, carries the
        // same two numbers.
        EXPECT_EQ(t.count("SELECT COUNT(DISTINCT BFISNO) FROM BEYAN"), 1);
        EXPECT_EQ(t.c->scalar("SELECT COUNT(*) FROM BEYAN WHERE THKFISNO=:T", {{"T", r.THKFISNO}}).toInt(),
                  c.years.size());
        EXPECT_EQ(t.c->scalar("SELECT ACIK FROM TAHAK WHERE TUR='2'").toString(), QStringLiteral("2022/2025 TAHAKKUK FİŞİ"));
        // Each later year revalues the base of the year before it.
        for (int y = 2023; y <= c.years.last(); ++y)
            EXPECT_EQ(Money::fromVariant(t.c->scalar("SELECT OVMAT FROM BEYAN WHERE YIL=:Y", {{"Y", y}})),
                      Money::fromVariant(t.c->scalar("SELECT VERMAT FROM BEYAN WHERE YIL=:Y", {{"Y", y - 1}})))
                << y;
        // Each year's tax lines fall due on the period dates of their own year.
        for (const ledger::LedgerLine& l : r.lines)
            if (l.YHKOD == "01") {
                // A single voucher holds the charges of several years. Taking the dates of the
                // voucher's year or of the run's year for all of them would move the due dates of
                // the others.
                EXPECT_EQ(l.VTAR.year(), l.YIL.toInt());
            }
        EXPECT_EQ(save_fixture::ledgerProblems(*t.c), QStringList());
    }
}

// "Tüm Yıllar" over a later year already declared: that year keeps its one row, and the years
// after it continue from the taxpayer's own declaration of it, exactly as runs made for each of
// them would declare them (the 50,000 declared for 2023 is raised to 60,000 in 2024, where the
// run's own 43,600 used to be offered and made 43,600 + 20 %); F5 names the year it skipped.
TEST(DeclarationSave, ALaterYearAlreadyDeclaredIsContinuedAsItsOwnRunsWould)
{
    // Both towns start from the same declaration of 2023. Its 50,000 differs from the 43,600 the
    // run would work out itself, so the later years show which of the two was carried on.
    const auto setUp = [](db::Connection& db) {
        noPenalties(db);
        valuation_fixture::addProperty(db, "1", 1);
        valuation_fixture::addDeclaration(db, "1", 1, 2023,
                                          {{"VERMAT", 50000}, {"BEYAN", 50000}, {"ASGARI", 47960}, {"THKTUT", 100},
                                           {"KVMAT", 100}, {"KVTUT", 10}, {"ORAN", 2}, {"HESTUR", "Y"},
                                           {"ARBIRDEG", 80}, {"ARSADEG", 4000}, {"INSBIRDEG", 400}, {"INSMAL", 40000},
                                           {"KALFARK", 4000}, {"ASPAY", 4400}, {"BYASI", 7}});
    };
    Town all(setUp, 2025);
    shell::ScriptedMessages messages;
    auto run = all.openRun(2022);
    run->setAllYearsChoice(AllYearsChoice::AllYears);
    messages.answer(true);
    const F5Result f5 = runF5(*run, "15.09.2024");
    ASSERT_EQ(f5.outcome, F5Outcome::Saved) << f5.save.error.toStdString();
    // The box says how many and which years; the properties are listed in a window of their own.
    EXPECT_EQ(messages.texts().mid(messages.texts().size() - 2),
              (QStringList{kAlreadyDeclaredMessage + "1 Zerpa, 2023 yılı", kAlreadyDeclaredTitle + "\nZerpa No 1: 2023"}));
    // The skipped year is reported as a pair of property and year, because the same property was
    // declared for the other years.
    ASSERT_EQ(f5.save.alreadyDeclared, (QList<QPair<qint64, int>>{qMakePair(qint64(1), 2023)}));
    for (int y = 2022; y <= 2025; ++y)
        EXPECT_EQ(all.c->scalar("SELECT COUNT(*) FROM BEYAN WHERE YIL=:Y", {{"Y", y}}).toInt(), 1) << y;

    // The same years declared by a run of each year on its own.
    Town own(setUp, 2025);
    // The order is needed: 2025 continues from the declaration of 2024, which must be stored
    // before the run of 2025 opens. No run is made for 2022, as 2024 starts from the given row of
    // 2023.
    for (int y : {2024, 2025}) {
        auto single = own.openRun(y);
        ASSERT_EQ(single->rows().size(), 1) << y;
        const RunSaveResult r = save(own, *single);
        ASSERT_EQ(r.outcome, RunSaveOutcome::Saved) << y << r.error.toStdString();
    }
    // The first nine columns are amounts and are compared as Money; HESTUR, at index 9, is text. A
    // column added to the list has to keep that split and the loop's bound.
    const char* columns = "BEYAN, OVMAT, VERMAT, THKTUT, KVMAT, KVTUT, OKVMAT, ASGARI, MUAFTUT, HESTUR";
    for (int y : {2024, 2025}) {
        SCOPED_TRACE(y);
        auto a = all.c->prepare(QStringLiteral("SELECT %1 FROM BEYAN WHERE YIL=:Y").arg(columns));
        auto b = own.c->prepare(QStringLiteral("SELECT %1 FROM BEYAN WHERE YIL=:Y").arg(columns));
        a.bind("Y", y).exec();
        b.bind("Y", y).exec();
        ASSERT_TRUE(a.next());
        ASSERT_TRUE(b.next());
        for (int i = 0; i < 9; ++i) EXPECT_EQ(Money::fromVariant(a.value(i)), Money::fromVariant(b.value(i))) << i;
        EXPECT_EQ(a.value(9).toString(), b.value(9).toString());
    }
    // Worked out by hand: 2024 raises the 50,000 of 2023 by 20 %; 2025 is offered 2024's base
    // (the larger of its BEYAN and VERMAT), as a run of 2025 offers it, and raises it by 10 %.
    EXPECT_EQ(Money::fromVariant(all.c->scalar("SELECT VERMAT FROM BEYAN WHERE YIL=2024")), m("60000"));
    EXPECT_EQ(Money::fromVariant(all.c->scalar("SELECT BEYAN FROM BEYAN WHERE YIL=2024")), m("50000"));
    EXPECT_EQ(Money::fromVariant(all.c->scalar("SELECT VERMAT FROM BEYAN WHERE YIL=2025")), m("66000"));
    EXPECT_EQ(save_fixture::ledgerProblems(*all.c), QStringList());
}

// "Tüm Yıllar" for 2022 in the town, the building exempt by half from 2024: every year is
// offered the scratch row's declared value (43,600), so the declared value stays and the
// exemption begins on it; the raises compound on the base. Worked out by hand:
//   2022 general: INSMAL 100 m2 x 400 = 40,000; heating 10 % 4,000; depreciation (age 6) 10 % of
//        44,000 = 4,400; land 50 m2 x 80 = 4,000; ASGARI = BEYAN = VERMAT 43,600; tax 2 per mille
//        87.20, contribution 10 % 8.72.
//   2023 revaluation (10 %): 43,600 + 4,360 = 47,960; tax 95.92, contribution 9.59.
//   2024 revaluation (20 %), the exemption begins: 50 % of BEYAN 43,600 = 21,800 off the year
//        before's base 47,960 = 26,160, raised by 20 % of 47,960 = 9,592: 35,752; tax 71.50,
//        contribution 7.15.
// With "Toplu Kültür V.K.P" each year's contribution is charged in two instalments of its own
// year, due with that year's tax.
TEST(DeclarationSave, AllYearsOffersEveryYearTheRunsDeclaredValue)
{
    Town t([](db::Connection& db) {
        noPenalties(db);
        // The half exemption carries 2024 as its first year, so 2022 and 2023 must come out as if
        // there were none.
        valuation_fixture::addProperty(db, "1", 1, {{"MUAF", "D"}, {"MBASYIL", "2024"}, {"MUAFOR", 50}});
    });
    shell::ScriptedMessages messages;
    auto run = t.openRun(2022);
    run->setAllYearsChoice(AllYearsChoice::AllYears);
    // With the contribution charged in bulk, its lines belong to the batch; the check of ILGNO
    // below depends on it.
    ASSERT_TRUE(run->bulkContribution());
    const RunSaveResult r = save(t, *run);
    ASSERT_EQ(r.outcome, RunSaveOutcome::Saved) << r.error.toStdString();

    const struct {
        int YIL;
        const char *BEYAN, *MUAFTUT, *VERMAT, *THKTUT, *KVTUT;
    } years[] = {{2022, "43600", "0", "43600", "87.20", "8.72"},
                 {2023, "43600", "0", "47960", "95.92", "9.59"},
                 {2024, "43600", "21800", "35752", "71.50", "7.15"}};
    for (const auto& y : years) {
        SCOPED_TRACE(y.YIL);
        auto q = t.c->prepare("SELECT BEYAN, MUAFTUT, VERMAT, THKTUT, KVTUT FROM BEYAN WHERE YIL=:Y");
        q.bind("Y", y.YIL).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Money::fromVariant(q.value(0)), m(y.BEYAN));
        EXPECT_EQ(Money::fromVariant(q.value(1)), m(y.MUAFTUT));
        EXPECT_EQ(Money::fromVariant(q.value(2)), m(y.VERMAT));
        EXPECT_EQ(Money::fromVariant(q.value(3)), m(y.THKTUT));
        EXPECT_EQ(Money::fromVariant(q.value(4)), m(y.KVTUT));
    }

    QList<ledger::LedgerLine> contributions;
    for (const ledger::LedgerLine& l : storedLines(*t.c, r.THKFISNO))
        if (l.YHKOD == "04") contributions << l;
    // Each year's contribution is split on its own, with the half cent going to the even side and
    // the rest to the second part: 8.72 gives 4.36 twice, 9.59 / 2 = 4.795 gives 4.80 and 4.79,
    // and 7.15 / 2 = 3.575 gives 3.58 and 3.57. Adding the years first would give other cents and
    // lose the due dates.
    const struct {
        const char* YIL;
        int DONEM;
        QDate VTAR;
        const char* TUTAR;
    } expected[] = {{"2022", 1, QDate(2022, 5, 31), "4.36"},  {"2022", 2, QDate(2022, 11, 30), "4.36"},
                    {"2023", 1, QDate(2023, 5, 31), "4.80"},  {"2023", 2, QDate(2023, 11, 30), "4.79"},
                    {"2024", 1, QDate(2024, 5, 31), "3.58"},  {"2024", 2, QDate(2024, 11, 30), "3.57"}};
    ASSERT_EQ(contributions.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(contributions[i].YIL, expected[i].YIL);
        EXPECT_EQ(contributions[i].DONEM, expected[i].DONEM);
        EXPECT_EQ(contributions[i].VTAR, expected[i].VTAR);
        EXPECT_EQ(contributions[i].TUTAR, m(expected[i].TUTAR));
        EXPECT_EQ(contributions[i].ILGNO, r.BFISNO);
    }
    EXPECT_EQ(save_fixture::ledgerProblems(*t.c), QStringList());
}

// The save is one unit of work: an error in the middle takes back the rows already done, and the
// run must stay as it was for another try.
TEST(DeclarationSave, AnErrorAtTheThirdOfFiveRowsLeavesNothing)
{
    Town t([](db::Connection& db) {
        for (int i = 1; i <= 5; ++i) valuation_fixture::addProperty(db, "1", i);
    });
    // With the audit row switched on, the count of 0 after the failure shows that it is rolled
    // back too.
    t.settings.ETANIM.IZL = "E";
    const QStringList others = save_fixture::otherTypeRows(*t.c);
    shell::ScriptedMessages messages;
    auto run = t.openRun();
    const QList<RunPropertyRow> before = run->rows();
    ASSERT_EQ(before.size(), 5);
    const qint64 linesBefore = t.c->scalar("SELECT COUNT(*) FROM GECTHK WHERE USRNO=:U", {{"U", run->lineScratchNo()}}).toInt();
    RunSaveHooks hooks;
    // Rows are counted from 0, so 2 is the third. Two rows have gone through by then, which makes
    // the empty tables proof of a rollback and not of a save that never started.
    hooks.beforeRow = [](int row) {
        if (row == 2) throw db::DbError(QStringLiteral("deadlock on the third row"));
    };
    messages.answer(true);
    // Goes through F5, because the failure has to reach the user as well: the fixed message
    // followed by the database's own reason on a new line.
    const F5Result f5 = runF5(*run, QStringLiteral("15.09.2024"), hooks);
    EXPECT_EQ(f5.outcome, F5Outcome::NotSaved);
    EXPECT_EQ(f5.save.outcome, RunSaveOutcome::Failed);
    // The system's "\r" before the reason is a line break.
    EXPECT_EQ(messages.last(), kDeclarationSaveFailedMessage + "\n" + "deadlock on the third row");
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN"), 0);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'"), 0);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2'"), 0);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM IZLEM"), 0);
    // Compares whole rows, selection and figures included, not just their number.
    EXPECT_EQ(run->rows(), before);
    EXPECT_EQ(t.c->scalar("SELECT COUNT(*) FROM GECTHK WHERE USRNO=:U", {{"U", run->lineScratchNo()}}).toInt(),
              linesBefore);
    EXPECT_EQ(save_fixture::otherTypeRows(*t.c), others);
    // The run is still usable: the next F5 saves.
    messages.answer(true);
    // Runs without the hook, so nothing throws. The confirmation is asked again and needs its own
    // answer.
    const F5Result again = runF5(*run, QStringLiteral("15.09.2024"));
    EXPECT_EQ(again.outcome, F5Outcome::Saved);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN"), 5);
    // One audit row after two attempts: the failed one left none.
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM IZLEM"), 1);
    EXPECT_EQ(save_fixture::ledgerProblems(*t.c), QStringList());
}

// --- the voucher ------------------------------------------------------------------------------

TEST(DeclarationVoucher, TwoInstalmentsOfTaxAndContributionRowByRow)
{
    Town t([](db::Connection& db) {
        noPenalties(db);
        // Turns the bulk contribution off, so each property's contribution is charged beside its
        // tax and refers to its own declaration.
        db.exec("UPDATE ETANIM SET TKV='H'");
        valuation_fixture::addProperty(db, "1", 1);
    });
    shell::ScriptedMessages messages;
    auto run = t.openRun();
    // 75,000 at 2 per mille is a tax of 150, and the contribution of 10 % is 15. In two
    // instalments that is 75 and 7.50 each, 165 on the voucher.
    ASSERT_EQ(changeDeclaredValue(*run, 1, m("75000")), DeclaredValueOutcome::Recomputed);
    const RunSaveResult r = save(t, *run);
    ASSERT_EQ(r.outcome, RunSaveOutcome::Saved) << r.error.toStdString();
    ASSERT_EQ(r.BHARNOs.size(), 1);
    const qint64 B = r.BHARNOs[0];
    const QList<ledger::LedgerLine> lines = storedLines(*t.c, r.THKFISNO);
    ASSERT_EQ(lines.size(), 4);
    // Lines go instalment by instalment, tax before contribution within each. In bulk the order
    // differs: the tax lines come first and the contributions follow.
    const struct {
        const char* YHKOD;
        const char* TUTAR;
        int DONEM;
        QDate VTAR;
    } expected[] = {{"01", "75", 1, QDate(2024, 5, 31)},
                    {"04", "7.50", 1, QDate(2024, 5, 31)},
                    {"01", "75", 2, QDate(2024, 11, 30)},
                    {"04", "7.50", 2, QDate(2024, 11, 30)}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].YHKOD, expected[i].YHKOD) << i;
        EXPECT_EQ(lines[i].TUTAR, m(expected[i].TUTAR)) << i;
        EXPECT_EQ(lines[i].KDV, Money()) << i;
        EXPECT_EQ(lines[i].DONEM, expected[i].DONEM) << i;
        EXPECT_EQ(lines[i].VTAR, expected[i].VTAR) << i;
        EXPECT_EQ(lines[i].ILGNO, B) << i;
        EXPECT_EQ(lines[i].YIL, "2024") << i;
    }
    // The result carries the lines exactly as stored, in the same order, so a caller can use them
    // without reading the voucher again.
    EXPECT_EQ(lines, r.lines);
    auto h = t.c->prepare("SELECT TEKSICNO, THSDUR, TARIH, DUZ, ACIK, TUTAR, THKTUR, MUKNO FROM TAHAK WHERE TUR='2'");
    h.exec();
    ASSERT_TRUE(h.next());
    // The registry number comes from the taxpayer's row in MUKELLEF, not from the run.
    EXPECT_EQ(h.value(0).toLongLong(), 101);
    EXPECT_EQ(h.value(1).toString(), "A");
    EXPECT_EQ(h.value(2).toDate(), kVoucherDate);
    EXPECT_EQ(h.value(3).toString(), QStringLiteral("AYŞE YILMAZ KAR"));
    EXPECT_EQ(h.value(4).toString(), QStringLiteral("2024 TAHAKKUK FİŞİ"));
    EXPECT_EQ(Money::fromVariant(h.value(5)), m("165"));
    EXPECT_EQ(h.value(6).toString(), "1");
    EXPECT_EQ(h.value(7).toLongLong(), 1);
    EXPECT_EQ(t.c->scalar("SELECT THKFISNO FROM BEYAN").toLongLong(), r.THKFISNO);
    EXPECT_EQ(save_fixture::ledgerProblems(*t.c), QStringList());
}

TEST(DeclarationVoucher, ConsolidatedContributionCarriesTheVatOfEachLine)
{
    Town t([](db::Connection& db) {
        noPenalties(db);
        // Makes the contribution bear VAT. The VAT is worked out for each line and kept in KDV
        // beside the net amount: 7.50 at 20 % is 1.50.
        db.exec("UPDATE HESKOD SET KDV='E' WHERE TUR='2' AND YHKOD='04'");   // 20 %
        valuation_fixture::addProperty(db, "1", 1);
    });
    shell::ScriptedMessages messages;
    auto run = t.openRun();
    ASSERT_TRUE(run->bulkContribution());
    changeDeclaredValue(*run, 1, m("75000"));
    const RunSaveResult r = save(t, *run);
    ASSERT_EQ(r.outcome, RunSaveOutcome::Saved) << r.error.toStdString();
    const QList<ledger::LedgerLine> lines = storedLines(*t.c, r.THKFISNO);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].YHKOD, "01");
    EXPECT_EQ(lines[1].YHKOD, "01");
    for (int i : {2, 3}) {
        EXPECT_EQ(lines[i].YHKOD, "04");
        EXPECT_EQ(lines[i].TUTAR, m("7.50"));
        EXPECT_EQ(lines[i].KDV, m("1.50"));
        EXPECT_EQ(lines[i].ILGNO, r.BFISNO);
        EXPECT_EQ(lines[i].DONEM, i - 1);
    }
    // The voucher's total includes the VAT: 150 of tax, 15 of contribution and 2 x 1.50.
    EXPECT_EQ(r.voucherTotal, m("168"));
    EXPECT_EQ(save_fixture::ledgerProblems(*t.c), QStringList());
}

TEST(DeclarationVoucher, NoContributionLineWhenTheBoxIsUnticked)
{
    // The contribution has two ways into the voucher, by property and in bulk. Both must respect
    // the box, whatever the bulk setting says.
    for (bool bulk : {false, true}) {
        Town t([](db::Connection& db) {
            noPenalties(db);
            valuation_fixture::addProperty(db, "1", 1);
        });
        shell::ScriptedMessages messages;
        auto run = t.openRun();
        run->setBulkContribution(bulk);
        run->setContribution(false);
        const RunSaveResult r = save(t, *run);
        ASSERT_EQ(r.outcome, RunSaveOutcome::Saved);
        for (const ledger::LedgerLine& l : r.lines) EXPECT_EQ(l.YHKOD, "01");
        // What remains is the tax alone, in its two instalments.
        EXPECT_EQ(r.lines.size(), 2);
    }
}

TEST(DeclarationVoucher, AnOddCentIsKeptOnOneInstalment)
{
    Town t([](db::Connection& db) {
        noPenalties(db);
        db.exec("UPDATE ETANIM SET TKV='H'");
        valuation_fixture::addProperty(db, "1", 1);
    });
    shell::ScriptedMessages messages;
    auto run = t.openRun();
    run->setContribution(false);
    changeDeclaredValue(*run, 1, m("55005"));   // 2 per mille: 110.01
    const RunSaveResult r = save(t, *run);
    ASSERT_EQ(r.outcome, RunSaveOutcome::Saved) << r.error.toStdString();
    ASSERT_EQ(r.lines.size(), 2);
    // Half of 110.01 is 55.005, which rounds to the even cent 55.00; the last instalment takes the
    // remaining 55.01. Rounding both would charge 110.00 against a declared tax of 110.01.
    EXPECT_EQ(r.lines[0].TUTAR, m("55.00"));
    EXPECT_EQ(r.lines[1].TUTAR, m("55.01"));
    EXPECT_EQ(Money::fromVariant(t.c->scalar("SELECT TUTAR FROM TAHAK WHERE TUR='2'")), m("110.01"));
    EXPECT_EQ(save_fixture::ledgerProblems(*t.c), QStringList());
}

TEST(DeclarationVoucher, ExtraLinesAndCleaningTaxWithOneInstalment)
{
    Town t([](db::Connection& db) {
        noPenalties(db);
        db.exec("UPDATE ETANIM SET CTDUR='E'");
        valuation_fixture::addProperty(db, "1", 1, {{"DER", 3}, {"GRP", 2}});
    });
    t.settings.ETANIM.CTDUR = "E";
    shell::ScriptedMessages messages;
    auto run = t.openRun();
    // One instalment: the tax then stands on a single line for period 1 instead of being split.
    run->readDueDates(1);
    run->setContribution(false);
    // The VAT is added when the line is written to the voucher: 20 % of 12.50 is 2.50, while TUTAR
    // keeps the net amount.
    ASSERT_EQ(run->addLine("30", m("12.50")), ExtraLineCheck::Stored);   // bears 20 % VAT
    // An extra line may be negative. It lowers the total, and the ledger check at the end confirms
    // that the header follows.
    ASSERT_EQ(run->addLine("22", m("-5")), ExtraLineCheck::Stored);
    const RunSaveResult r = save(t, *run);
    ASSERT_EQ(r.outcome, RunSaveOutcome::Saved) << r.error.toStdString();
    const QList<ledger::LedgerLine> lines = storedLines(*t.c, r.THKFISNO);
    // One tax line, one for the cleaning tax and the two extras, which come last in the order they
    // were added.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].YHKOD, "01");
    EXPECT_EQ(lines[0].DONEM, 1);
    EXPECT_EQ(lines[0].VTAR, QDate(2024, 5, 31));
    EXPECT_EQ(lines[1].YHKOD, "05");
    EXPECT_EQ(lines[1].TUTAR, m("30.25"));
    // The cleaning tax and the extras refer to the batch, as they are not part of one declaration.
    EXPECT_EQ(lines[1].ILGNO, r.BFISNO);
    EXPECT_EQ(lines[1].VTAR, QDate(2024, 5, 31));
    for (int i : {2, 3}) {
        EXPECT_EQ(lines[i].DONEM, 1);
        EXPECT_EQ(lines[i].VTAR, QDate(2024, 11, 30));   // the second period's date, one instalment or not
        EXPECT_EQ(lines[i].ILGNO, r.BFISNO);
        EXPECT_EQ(lines[i].YIL, "2024");
    }
    EXPECT_EQ(lines[2].YHKOD, "30");
    EXPECT_EQ(lines[2].TUTAR, m("12.50"));
    EXPECT_EQ(lines[2].KDV, m("2.50"));
    EXPECT_EQ(lines[3].YHKOD, "22");
    EXPECT_EQ(lines[3].TUTAR, m("-5"));
    EXPECT_EQ(save_fixture::ledgerProblems(*t.c), QStringList());
}

// --- F5 ---------------------------------------------------------------------------------------

TEST(DeclarationRunF5, RefusalsComeBeforeTheQuestionAndDrawNothing)
{
    Town t([](db::Connection& db) { valuation_fixture::addProperty(db, "1", 1); });
    shell::ScriptedMessages messages;
    auto run = t.openRun();
    // An increment of 0 reads a generator without moving it. Generators stand outside
    // transactions, so a number drawn by mistake would stay drawn even after a rollback; comparing
    // the sum before and after shows that neither was touched.
    const auto generators = [&] {
        return t.c->scalar("SELECT GEN_ID(GEN_THKFISNO, 0) + GEN_ID(GEN_BFISNO, 0) FROM RDB$DATABASE").toLongLong();
    };
    const qint64 before = generators();

    // Each cause of refusal is removed again before the next is tried, so a message can come from
    // one cause only.
    run->setBulkVoucher(true);
    EXPECT_EQ(runF5(*run, "15.09.2024").outcome, F5Outcome::Refused);
    EXPECT_EQ(messages.last(), kBulkVoucherMessage);
    run->setBulkVoucher(false);

    EXPECT_EQ(runF5(*run, "31.02.2024").outcome, F5Outcome::Refused);
    EXPECT_EQ(messages.last(), kBadVoucherDateMessage);

    // The run keeps the due dates it has read. Deleting the second period is noticed once they are
    // read again, and F5 then finds an instalment without a date.
    run->readDueDates(2);
    t.c->exec("DELETE FROM DONEM WHERE TUR='2' AND DON=2");
    run->readDueDates(2);
    EXPECT_EQ(runF5(*run, "15.09.2024").outcome, F5Outcome::Refused);
    EXPECT_EQ(messages.last(), kFixPeriodsMessage);
    // Back to one instalment, which needs just the first period, still in the table.
    run->readDueDates(1);

    selectAllRows(*run, false);
    EXPECT_EQ(runF5(*run, "15.09.2024").outcome, F5Outcome::Refused);
    EXPECT_EQ(messages.last(), kNothingComputedMessage);
    selectAllRows(*run, true);

    // The first answer the test has to supply: the refusals above came before any question.
    messages.answer(false);
    EXPECT_EQ(runF5(*run, "15.09.2024").outcome, F5Outcome::Declined);
    EXPECT_EQ(messages.last(), kConfirmSaveMessage);
    EXPECT_EQ(generators(), before);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN"), 0);
}

TEST(DeclarationRunF5, ATaxpayerWithoutRegistryNumberIsRefusedWithNothingWritten)
{
    Town t([](db::Connection& db) {
        valuation_fixture::addProperty(db, "1", 1);
        // The missing registry number is found after the user has confirmed, so unlike the
        // refusals before the question this ends as NotSaved. A voucher could not be tied to the
        // taxpayer without it.
        db.exec("UPDATE MUKELLEF SET TEKSICNO=0 WHERE MUKNO=1");
    });
    shell::ScriptedMessages messages;
    auto run = t.openRun();
    messages.answer(true);
    EXPECT_EQ(runF5(*run, "15.09.2024").outcome, F5Outcome::NotSaved);
    EXPECT_EQ(messages.last(), kRegistryNoMessage);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN"), 0);
    EXPECT_EQ(run->rows().size(), 1);
}

// The list of a run is as old as its opening. The save checks again for declarations made since,
// skips those properties, saves the others and tells the user which were left out.
TEST(DeclarationRunF5, APropertyDeclaredMeanwhileIsNotDeclaredAgain)
{
    Town t([](db::Connection& db) {
        valuation_fixture::addProperty(db, "1", 1);
        valuation_fixture::addProperty(db, "1", 2);
    });
    shell::ScriptedMessages messages;
    auto run = t.openRun();
    // Another desk declares property 2 for the year after this run listed it.
    valuation_fixture::addDeclaration(*t.c, "1", 2, 2024, {{"VERMAT", 1}, {"THKTUT", 1}});
    messages.answer(true);
    const F5Result r = runF5(*run, "15.09.2024");
    ASSERT_EQ(r.outcome, F5Outcome::Saved);
    // The box says how many and which years; the properties are listed in a window of their own.
    EXPECT_EQ(messages.texts().mid(messages.texts().size() - 2),
              (QStringList{kAlreadyDeclaredMessage + "1 Zerpa, 2024 yılı", kAlreadyDeclaredTitle + "\nZerpa No 2: 2024"}));
    // The one row is the other desk's; a second would tax the property twice for 2024.
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN WHERE EMHARNO=2"), 1);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN WHERE EMHARNO=1"), 1);
    for (const ledger::LedgerLine& l : r.save.lines) EXPECT_NE(l.ILGNO, 0);

    // With every property declared meanwhile, nothing at all is written.
    auto second = t.openRun();
    // A run opened afterwards does not even list them: both properties now have their declaration
    // for the year.
    ASSERT_EQ(second->rows().size(), 0);
}

// A year is declared once for a property row, whoever held it then: a row given on by "Taşı"
// keeps its number and acquisition date, so its former holder's declaration of a year the
// holder is taxed for counts as his; a buyer's own year of acquisition (declared without tax) and
// the years nobody declared are listed as before. The save counts them the same way, also for a
// declaration another desk writes after the run listed the row.
TEST(DeclarationRunF5, AYearAnotherHolderDeclaredIsDeclaredOnceForTheRow)
{
    struct Case {
        const char* name;
        QVariant IKTAR;   // the holder's acquisition date (null: none)
        int formerYear;   // the year taxpayer 2 declared the row
        bool listed;
    };
    // The deciding point is whether the holder is taxed for 2024, which begins the year after he
    // acquired the property. Acquired in 2023, he is, and the former holder's declaration of 2024
    // stands for his. Acquired in 2024, he is not yet, so his own declaration is still wanted. A
    // missing date counts as held long ago.
    const QList<Case> cases = {
        {"given by \"Taşı\", acquired long ago, the year declared by the former holder", QDate(2010, 5, 1), 2024, false},
        {"no acquisition date, the year declared by the former holder", QVariant(QMetaType(QMetaType::QDate)), 2024, false},
        {"acquired last year, taxed this year, the year declared by the former holder", QDate(2023, 6, 1), 2024, false},
        {"bought this year: his year of acquisition, declared without tax", QDate(2024, 3, 1), 2024, true},
        {"only the year before declared by the former holder", QDate(2010, 5, 1), 2023, true},
    };
    Town t([&](db::Connection& db) {
        // The case at index i is property 11 + i, which is how the checks below find it again.
        // Property 20 stands apart, undeclared until the run has listed it.
        for (int i = 0; i < cases.size(); ++i) {
            valuation_fixture::addProperty(db, "1", 11 + i, {{"IKTAR", cases[i].IKTAR}});
            // Naming taxpayer 2 makes this the former holder's declaration, while the property
            // itself stays with taxpayer 1.
            valuation_fixture::addDeclaration(db, "1", 11 + i, cases[i].formerYear,
                                              {{"MUKNO", 2}, {"VERMAT", 1}, {"THKTUT", 1}});
        }
        valuation_fixture::addProperty(db, "1", 20);
    });
    auto run = t.openRun();
    QSet<qint64> listed;
    for (const RunPropertyRow& r : run->rows()) listed.insert(r.EMHARNO);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(listed.contains(11 + i), cases[i].listed);
    }
    // Another taxpayer's declaration of row 20 comes in after the run listed it: the save skips it.
    ASSERT_TRUE(listed.contains(20));
    valuation_fixture::addDeclaration(*t.c, "1", 20, 2024, {{"MUKNO", 2}, {"VERMAT", 1}, {"THKTUT", 1}});
    shell::ScriptedMessages messages;
    messages.answer(true);
    const F5Result r = runF5(*run, "15.09.2024");
    ASSERT_EQ(r.outcome, F5Outcome::Saved);
    // Just property 20 is reported. The properties left out when the run opened never reached the
    // save and are no news to the user.
    EXPECT_EQ(r.save.alreadyDeclared, (QList<QPair<qint64, int>>{{20, 2024}}));
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN WHERE EMHARNO=20"), 1);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Counts taxpayer 1's own declarations, so those of taxpayer 2 do not hide a missing or an
        // extra one.
        EXPECT_EQ(t.count(QStringLiteral("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=1 AND YIL=2024 AND EMHARNO=%1").arg(11 + i)),
                  cases[i].listed ? 1 : 0);
    }
}

// A row was selected, but the save found it declared. That is not the same as an empty selection
// without accrual, which succeeds: here F5 reports that there was nothing to save and keeps the
// scratch rows.
TEST(DeclarationRunF5, NothingLeftToDeclareWritesNoVoucher)
{
    Town t([](db::Connection& db) { valuation_fixture::addProperty(db, "1", 1); });
    shell::ScriptedMessages messages;
    auto run = t.openRun();
    valuation_fixture::addDeclaration(*t.c, "1", 1, 2024, {{"VERMAT", 1}, {"THKTUT", 1}});
    messages.answer(true);
    EXPECT_EQ(runF5(*run, "15.09.2024").outcome, F5Outcome::NotSaved);
    EXPECT_EQ(messages.last(), kNothingToSaveMessage);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'"), 0);
    EXPECT_EQ(run->rows().size(), 1);   // the scratch rows stay for F6
}

} // namespace

// F5's note on properties declared meanwhile says how many and which years, whatever their
// number; the properties go to the list window, a line each with its years in order.
TEST(DeclarationSave, TheSkippedNoteSaysHowManyAndWhichYears)
{
    QList<QPair<qint64, int>> holder;   // a holder of 2,503 buildings, each skipped for two years
    // Built from the last number to the first and with the later year first, so the note has to
    // sort both the properties and their years.
    for (qint64 n = 2503; n >= 1; --n) holder << qMakePair(n, 2024) << qMakePair(n, 2023);
    const struct {
        const char* what;
        QList<QPair<qint64, int>> skipped;
        QString text;
        QStringList firstRows;
        int rows;
    } cases[] = {
        {"one", {qMakePair(qint64(7), 2023)}, kAlreadyDeclaredMessage + "1 Zerpa, 2023 yılı", {"Zerpa No 7: 2023"}, 1},
        {"a year twice", {qMakePair(qint64(9), 2024), qMakePair(qint64(3), 2024), qMakePair(qint64(9), 2023)},
         kAlreadyDeclaredMessage + "2 Zerpa, 2023, 2024 yılı", {"Zerpa No 3: 2024", "Zerpa No 9: 2023, 2024"}, 2},
        {"a large holder", holder, kAlreadyDeclaredMessage + "2503 Zerpa, 2023, 2024 yılı",
         {"Zerpa No 1: 2023, 2024", "Zerpa No 2: 2023, 2024"}, 2503},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SkippedNote note = alreadyDeclaredNote(c.skipped);
        EXPECT_EQ(note.text, c.text);
        // Counts properties, not pairs: the large holder's 5006 skipped declarations make 2503
        // lines.
        ASSERT_EQ(note.rows.size(), c.rows);
        EXPECT_EQ(note.rows.mid(0, c.firstRows.size()), c.firstRows);
    }
}

// The save asks its progress before each selected row and before the voucher; a stop anywhere
// rolls the unit back: no declaration, voucher, line or audit row, the scratch rows kept.
TEST(DeclarationSave, AStopThroughTheProgressWritesNothing)
{
    // Stops before the first row, between rows, and at 3 of 3, when the rows are done and the
    // voucher is next.
    for (int stopAt : {0, 1, 3}) {
        SCOPED_TRACE(stopAt);
        Town t([](db::Connection& db) {
            for (int i = 1; i <= 3; ++i) valuation_fixture::addProperty(db, "1", i);
        });
        t.settings.ETANIM.IZL = "E";
        auto run = t.openRun();
        QList<int> asked;
        RunSaveHooks hooks;
        hooks.progress = [&asked, stopAt](int done, int total) {
            asked << done;
            EXPECT_EQ(total, 3);
            // Says yes until stopAt rows are done. With stopAt 1 the save asks at 0, goes on, asks
            // at 1 and is stopped.
            return done < stopAt;
        };
        const RunSaveResult r =
            saveDeclarationRun(*t.c, t.settings, saveInputOf(*run, QDate(2024, 9, 15)), run_fixture::kNow, hooks);
        EXPECT_EQ(r.outcome, RunSaveOutcome::Cancelled);
        // The refused question is the last one, so the save did not go on to another row after
        // being told to stop.
        EXPECT_EQ(asked.last(), stopAt);
        EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN"), 0);
        EXPECT_EQ(t.count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'"), 0);
        EXPECT_EQ(t.count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2'"), 0);
        EXPECT_EQ(t.count("SELECT COUNT(*) FROM IZLEM"), 0);
        EXPECT_EQ(run->rows().size(), 3);
    }
}
