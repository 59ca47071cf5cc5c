// The declarations' postings: the run's voucher stored open with its exact total, the re-pricing
// that never changes a line some desk froze (and then leaves the total alone), and the year's
// voucher removal with its refusals, its lock against a payment meanwhile, and nothing of
// another voucher or revenue type touched.

#include "ledger/declaration_postings.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "support/test_database.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace ledger;

// The text must be a valid amount, since the result is dereferenced unchecked. Latin-1 is enough
// for digits, sign and point.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

void addLine(db::Connection& c, const char* TUR, qint64 THKFISNO, qint64 HARNO, const char* YHKOD, int TUTAR,
             qint64 ILGNO)
{
    // The line is stored open, with no receipt, plan, restructuring or enforcement number. Person
    // 101, taxpayer 1, year 2024 and KDV 0 are the same for all lines, so the cases differ just in
    // what they change afterwards.
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, ILGNO,"
           " THSFISNO, MAKNO, BELGENO, TAKFISNO, TAKNO, YFISNO, ICRANO) VALUES (:TUR, :T, 101, 1, :H, :Y, '2024', 1,"
           " '2024-05-31', :TUT, 0, 0, :I, 0, 0, 0, 0, 1, 0, 0)",
           {{"TUR", QString::fromLatin1(TUR)},
            {"T", THKFISNO},
            {"H", HARNO},
            {"Y", QString::fromLatin1(YHKOD)},
            {"TUT", TUTAR},
            {"I", ILGNO}});
}

// Voucher 70 of taxpayer 1 (registry 101): two tax lines a declaration made (ILGNO 11) and a
// cleaning-tax line of the save (ILGNO 0); voucher 71 of the same taxpayer; a line of revenue
// type "1" under the number 70 that nothing here may touch.
void addVouchers(db::Connection& c)
{
    // The total matches the three lines below: 100 + 100 + 5 = 205. Cases that are refused expect
    // to find this figure unchanged.
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO) VALUES "
           "('2', 70, 101, 1, '2024-03-01', 'A', 205, '1', 0)");
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO) VALUES "
           "('2', 71, 101, 1, '2024-03-01', 'A', 40, '1', 0)");
    addLine(c, "2", 70, 1, "01", 100, 11);
    addLine(c, "2", 70, 2, "01", 100, 11);
    addLine(c, "2", 70, 3, "09", 5, 0);
    addLine(c, "2", 71, 4, "01", 40, 12);
    // Has no header of its own. It shares number 70 with the voucher under test, so a statement
    // that forgets TUR would hit it.
    addLine(c, "1", 70, 5, "01", 8, 0);
}

// Every ledger row, as text, to compare before and after.
QStringList ledgerRows(db::Connection& c)
{
    QStringList rows;
    // Both queries return nine columns, the first padded with zeros, so one loop can read either.
    // The fixed order makes two snapshots comparable.
    for (const char* sql :
         {"SELECT TUR, THKFISNO, TEKSICNO, MUKNO, TUTAR, IRSNO, 0, 0, 0 FROM TAHAK ORDER BY TUR, THKFISNO",
          "SELECT TUR, THKFISNO, HARNO, TUTAR, KDV, THSFISNO, TAKFISNO, YFISNO, ICRANO FROM THKTHS ORDER BY HARNO"}) {
        auto q = c.prepare(QString::fromLatin1(sql));
        q.exec();
        while (q.next()) {
            QStringList cells;
            // A null cell reads as empty text, so the comparison does not tell null from an empty
            // string.
            for (int i = 0; i < 9; ++i) cells << q.value(i).toString();
            rows << cells.join('|');
        }
    }
    return rows;
}

qint64 count(db::Connection& c, const QString& sql)
{
    return c.scalar(sql).toLongLong();
}

Money amount(db::Connection& c, const QString& sql)
{
    return Money::fromVariant(c.scalar(sql));
}

TEST(DeclarationPostings, TheRunsVoucherIsStoredOpenWithNumberedLinesAndItsExactTotal)
{
    auto c = testing_support::openFreshDatabase();
    c->exec(c->dialect().setGeneratorStatement("THKFISNO", 3000));
    c->exec(c->dialect().setGeneratorStatement("HARNO", 500));

    DeclarationVoucher v;
    v.TEKSICNO = 101;
    v.MUKNO = 1;
    v.TARIH = QDate(2024, 3, 15);
    v.DUZ = QStringLiteral("ÇAĞLAYAN ÖZGÜRLÜKÇÜOĞLU");   // 23 characters
    // 18 characters and 90 dots make 108, which is over the 100 that are stored.
    v.ACIK = QStringLiteral("2024 TAHAKKUK FİŞİ") + QString(90, QLatin1Char('.'));
    v.USRNO = 7;
    // Sets neither the voucher number nor the taxpayer. The number is not drawn yet, so storing
    // the voucher has to fill the key into each line.
    const auto line = [](const char* YHKOD, int DONEM, QDate VTAR, const char* TUTAR, const char* KDV, qint64 ILGNO) {
        LedgerLine l;
        l.YHKOD = QString::fromLatin1(YHKOD);
        l.YIL = QStringLiteral("2024");
        l.DONEM = DONEM;
        l.VTAR = VTAR;
        l.TUTAR = m(TUTAR);
        l.KDV = m(KDV);
        l.ILGNO = ILGNO;
        return l;
    };
    // The voucher total is the sum of amounts and KDV, the negative line included: 100.10 + 18.02
    // + 100.09 - 0.05 = 218.16.
    QList<LedgerLine> lines = {line("01", 1, QDate(2024, 5, 31), "100.10", "18.02", 11),
                               line("01", 2, QDate(2024, 11, 30), "100.09", "0", 11),
                               line("09", 1, QDate(), "-0.05", "0", 88)};   // no due date: stored empty
    // Marks a caller leaves behind never make a new line paid, planned or charged.
    lines[1].THSFISNO = 9;
    lines[1].TAKFISNO = 3;
    lines[1].ICRANO = 4;
    lines[1].GEC = m("2");
    lines[1].TAKNO = 5;

    db::Transaction unit(*c);
    // The lines are passed by reference and come back with their drawn numbers, which the loop
    // below relies on.
    const VoucherHeader h = addDeclarationVoucher(*c, v, lines);
    unit.commit();

    EXPECT_EQ(h.THKFISNO, 3001);   // drawn
    EXPECT_EQ(h.TUTAR, m("218.16"));
    const auto stored = loadVoucher(*c, {101, 1, 3001});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->TUTAR, m("218.16"));
    EXPECT_EQ(stored->THSDUR, "A");
    EXPECT_EQ(stored->THKTUR, "1");
    EXPECT_EQ(stored->TARIH, QDate(2024, 3, 15));
    EXPECT_EQ(stored->DUZ, v.DUZ.left(20));
    EXPECT_EQ(stored->ACIK, v.ACIK.left(100));
    EXPECT_EQ(stored->USRNO, 7);
    EXPECT_EQ(stored->IRSNO + stored->TAKFISNO + stored->YFISNO, 0);

    const QList<LedgerLine> back = loadLines(*c, {101, 1, 3001});
    ASSERT_EQ(back.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].HARNO, 501 + i);   // numbered in order, kept in the caller's list
        EXPECT_EQ(back[i].HARNO, lines[i].HARNO);
        EXPECT_EQ(back[i].TUTAR, lines[i].TUTAR);
        EXPECT_EQ(back[i].KDV, lines[i].KDV);
        EXPECT_EQ(back[i].ILGNO, lines[i].ILGNO);
        EXPECT_EQ(back[i].DONEM, lines[i].DONEM);
        // For the third line both dates are invalid, which shows that an empty due date is read
        // back empty and not as some default day.
        EXPECT_EQ(back[i].VTAR, lines[i].VTAR);
        EXPECT_TRUE(isOpen(back[i]));
        EXPECT_EQ(back[i].TAKFISNO + back[i].YFISNO + back[i].ICRANO + back[i].MAKNO + back[i].BELGENO, 0);
        EXPECT_EQ(back[i].GEC, Money());
        // Line two came in with TAKNO 5 and is stored with 1, like the others.
        EXPECT_EQ(back[i].TAKNO, 1);
    }
    // Adds up the stored lines again in the database, so header and lines are compared
    // independently of the total that the call returned.
    EXPECT_EQ(storedLinesTotal(*c, kRevenueType, {101, 1, 3001}), h.TUTAR);
}

TEST(DeclarationPostings, RepricingChangesNoLineThatADeskFrozeAndThenLeavesTheTotal)
{
    struct Case {
        // Each mark is set before the call, so the check for a frozen line has to be made against
        // the database as it is then, not against what the caller read earlier.
        const char* what;
        const char* freeze;             // what another desk did before the re-pricing wrote
        // Numbers of the lines whose price was refused. A transfer freezes the whole voucher, so
        // that case lists both.
        QList<qint64> notRepriced;
    };
    const Case cases[] = {
        {"open lines of a declaration", nullptr, {}},
        {"collected", "UPDATE THKTHS SET THSFISNO=7 WHERE HARNO=2", {2}},
        {"restructured", "UPDATE THKTHS SET YFISNO=5 WHERE HARNO=2", {2}},
        {"in a plan", "UPDATE THKTHS SET TAKFISNO=9 WHERE HARNO=1", {1}},
        {"under enforcement", "UPDATE THKTHS SET ICRANO=4 WHERE HARNO=1", {1}},
        {"voucher transferred", "UPDATE TAHAK SET IRSNO=12 WHERE TUR='2' AND THKFISNO=70", {1, 2}},
        {"line gone", "DELETE FROM THKTHS WHERE HARNO=2", {2}},
    };
    const QList<LinePrice> prices = {{1, m("60"), Money()}, {2, m("60.01"), m("1.5")}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = testing_support::openFreshDatabase();
        addVouchers(*c);
        if (k.freeze) c->exec(QString::fromLatin1(k.freeze));
        // Taken after the other desk's change, so the mark itself is part of what must be there
        // after the rollback.
        const QStringList before = ledgerRows(*c);

        db::Transaction unit(*c);
        const DeclarationRepricing r = repriceDeclarationLines(*c, {101, 1, 70}, prices);
        EXPECT_EQ(r.notRepriced, k.notRepriced);
        EXPECT_EQ(r.done(), k.notRepriced.isEmpty());
        if (r.done()) {
            // The new total covers the whole voucher, not just the re-priced lines, and so counts
            // three lines for two prices.
            EXPECT_EQ(r.total.total, m("126.51"));   // 60 + 60.01 + 1.50 + the untouched 5
            EXPECT_EQ(r.total.lines, 3);
            EXPECT_EQ(amount(*c, "SELECT TUTAR FROM TAHAK WHERE TUR='2' AND THKFISNO=70"), m("126.51"));
            EXPECT_EQ(amount(*c, "SELECT KDV FROM THKTHS WHERE HARNO=2"), m("1.5"));
        } else {
            // Nothing frozen changed, and the total was not settled over a half re-priced voucher.
            EXPECT_EQ(amount(*c, "SELECT TUTAR FROM TAHAK WHERE TUR='2' AND THKFISNO=70"), m("205"));
            for (qint64 HARNO : k.notRepriced) {
                const QString where = " FROM THKTHS WHERE HARNO=" + QString::number(HARNO);
                // In the "line gone" case there is no amount left to compare, just the number
                // reported as not re-priced.
                if (count(*c, "SELECT COUNT(*)" + where) == 1) {
                    EXPECT_EQ(amount(*c, "SELECT TUTAR" + where), m("100"));
                }
            }
        }
        // With one line refused, the other may already have its new price. Rolling back is the
        // caller's part, and the comparison after it shows that the rollback is enough.
        unit.rollback();
        EXPECT_EQ(ledgerRows(*c), before);
    }
}

TEST(DeclarationPostings, RepricingTouchesOnlyTheNamedVoucherAndReportsAMissingHeader)
{
    auto c = testing_support::openFreshDatabase();
    addVouchers(*c);
    db::Transaction unit(*c);
    // Line 4 belongs to voucher 71 and line 5 to revenue type "1": neither is voucher 70's.
    const DeclarationRepricing foreign =
        repriceDeclarationLines(*c, {101, 1, 70}, {{4, m("1"), Money()}, {5, m("1"), Money()}});
    // Lines of another voucher or revenue type are reported the same way as frozen ones, in the
    // order given, so the caller learns that its list did not fit.
    EXPECT_EQ(foreign.notRepriced, (QList<qint64>{4, 5}));
    EXPECT_EQ(amount(*c, "SELECT TUTAR FROM THKTHS WHERE HARNO=4"), m("40"));
    EXPECT_EQ(amount(*c, "SELECT TUTAR FROM THKTHS WHERE HARNO=5"), m("8"));

    // Only the header goes; the lines stay. A price can then still be written, but there is no row
    // to carry the total.
    c->exec("DELETE FROM TAHAK WHERE TUR='2' AND THKFISNO=70");
    const DeclarationRepricing headless = repriceDeclarationLines(*c, {101, 1, 70}, {{1, m("60"), Money()}});
    EXPECT_TRUE(headless.notRepriced.isEmpty());
    EXPECT_TRUE(headless.total.missing);
    // An empty list of refusals is not enough: done() also needs the header. A caller that looked
    // at notRepriced alone would take this for success.
    EXPECT_FALSE(headless.done());
    unit.rollback();
}

TEST(DeclarationPostings, AYearsVoucherGoesWholeOrIsRefusedWithNothingRemoved)
{
    struct Case {
        const char* what;
        // Several statements are separated by semicolons and run one by one. A semicolon at the
        // end would give an empty statement, so none has one. Null means no change.
        const char* change;
        DeclarationVoucherRemoval outcome;
        // Rows deleted, header included: three lines and one header make 4. A refusal gives 0.
        int rows;
    };
    // Two cases hold two reasons at once and fix which is reported: a plan comes before
    // enforcement, and a collection before a transfer. The last case is no refusal: a voucher
    // already gone counts as Removed, with 0 rows.
    const Case cases[] = {
        {"open voucher", nullptr, DeclarationVoucherRemoval::Removed, 4},
        // Such lines are frozen: the year delete follows the accrual voucher deletion.
        {"a line in a plan, one under enforcement", "UPDATE THKTHS SET TAKFISNO=CASE WHEN HARNO=1 THEN 3 ELSE 0 END,"
                                                    " ICRANO=CASE WHEN HARNO=2 THEN 4 ELSE 0 END WHERE TUR='2'",
         DeclarationVoucherRemoval::Instalment, 0},
        {"a line collected", "UPDATE THKTHS SET THSFISNO=9 WHERE HARNO=3", DeclarationVoucherRemoval::Collected, 0},
        {"collected and transferred", "UPDATE THKTHS SET THSFISNO=9 WHERE HARNO=3;"
                                      "UPDATE TAHAK SET IRSNO=2 WHERE THKFISNO=70",
         DeclarationVoucherRemoval::Collected, 0},
        {"transferred", "UPDATE TAHAK SET IRSNO=2 WHERE THKFISNO=70", DeclarationVoucherRemoval::Transferred, 0},
        {"a line restructured", "UPDATE THKTHS SET YFISNO=6 WHERE HARNO=2", DeclarationVoucherRemoval::Restructured, 0},
        {"a line under enforcement", "UPDATE THKTHS SET ICRANO=4 WHERE HARNO=2", DeclarationVoucherRemoval::Enforcement,
         0},
        // A voucher of several years ("Tüm Yıllar"): the other years' tax would go with it.
        {"a line of another year", "UPDATE THKTHS SET YIL='2025' WHERE HARNO=2", DeclarationVoucherRemoval::OtherYears,
         0},
        {"a declaration of another year", "INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, YIL, THKFISNO) VALUES "
                                          "(1, 11, '1', 1, 2025, 70)",
         DeclarationVoucherRemoval::OtherYears, 0},
        // The year's lines that a plan or a reduction took out still carry the year's tax.
        {"a line in a plan", "DELETE FROM THKTHS WHERE HARNO=2;INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO,"
                             " YIL, ISLTUR, TAKFISNO, TUTAR, KDV) VALUES ('2', 101, 1, 2, 70, '2024', '2', 8, 100, 0)",
         DeclarationVoucherRemoval::Archived, 0},
        {"the voucher reduced whole", "DELETE FROM THKTHS WHERE TUR='2' AND THKFISNO=70;DELETE FROM TAHAK WHERE "
                                      "THKFISNO=70;INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, YIL, ISLTUR,"
                                      " TUTAR, KDV) VALUES ('2', 101, 1, 1, 70, '2024', '1', 100, 0)",
         DeclarationVoucherRemoval::Archived, 0},
        {"gone meanwhile", "DELETE FROM THKTHS WHERE TUR='2' AND THKFISNO=70;DELETE FROM TAHAK WHERE THKFISNO=70",
         DeclarationVoucherRemoval::Removed, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = testing_support::openFreshDatabase();
        addVouchers(*c);
        if (k.change)
            for (const QString& sql : QString::fromLatin1(k.change).split(';')) c->exec(sql);
        const QStringList before = ledgerRows(*c);

        db::Transaction unit(*c);
        // The taxpayer comes first here and the person second, the reverse of the voucher key
        // {101, 1, 70} used elsewhere.
        const VoucherRemoval r = removeDeclarationVoucher(*c, 1, 101, 70, 2024);
        // Committed even after a refusal. The comparison below therefore shows that the refusal
        // itself wrote nothing, not that a rollback cleaned up.
        unit.commit();
        EXPECT_EQ(r.outcome, k.outcome);
        EXPECT_EQ(r.rows, k.rows);
        // The carrier is filled in for the Archived outcome alone; with the other outcomes it
        // stays empty.
        EXPECT_EQ(r.carried.carried(), k.outcome == DeclarationVoucherRemoval::Archived);
        if (k.outcome != DeclarationVoucherRemoval::Removed) {
            EXPECT_EQ(ledgerRows(*c), before);
            continue;
        }
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM TAHAK WHERE TUR='2' AND THKFISNO=70"), 0);
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND THKFISNO=70"), 0);
        // Voucher 71 and the other revenue type's line under the same number stay.
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=71"), 1);
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM THKTHS WHERE HARNO IN (4, 5)"), 2);
    }
}

TEST(DeclarationPostingsRace, APaymentWhileAYearsVoucherIsRemovedPaysNothing)
{
    // The two desks need separate connections to one database, so the test works from a file name
    // that both can open.
    const QString file = testing_support::freshDatabaseFile();
    auto a = testing_support::openDatabase(file);
    addVouchers(*a);

    db::Transaction unit(*a);
    // The voucher is deleted but not committed yet, so the second connection meets an open change
    // and not a finished one.
    ASSERT_EQ(removeDeclarationVoucher(*a, 1, 101, 70, 2024).outcome, DeclarationVoucherRemoval::Removed);

    // A cashier pays a line of the voucher, only while it is open, while the removal's unit is
    // still open: the lock makes it wait for that unit (then the line is gone) or fail.
    std::atomic<bool> started{false};
    // Stays -1 if the UPDATE does not return a count; 0 means that it ran and found no open line
    // to pay.
    int paid = -1;
    bool failed = false;
    // The thread opens its own connection and shares the local variables by reference. It is
    // joined before they are read or go out of scope.
    std::thread cashier([&] {
        auto b = testing_support::openDatabase(file);
        try {
            db::Transaction payment(*b);
            // Set after the payment's transaction has begun and before its UPDATE, so the main
            // thread does not commit before the cashier is under way.
            started = true;
            // A null THSFISNO counts as open too, so such a line would not be passed over as paid.
            paid = b->exec("UPDATE THKTHS SET THSFISNO=9 WHERE TUR='2' AND HARNO=1 AND "
                           "(THSFISNO<=0 OR THSFISNO IS NULL)");
            payment.commit();
        } catch (const db::DbError&) {
            // A lock conflict is an accepted ending. The error has to be caught inside the thread,
            // because an exception that leaves a std::thread ends the program.
            failed = true;
        }
    });
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Gives the UPDATE time to run into the lock. If it comes later, it finds the line gone and
    // pays 0 rows, so a slow machine does not make the test fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    unit.commit();
    // The plain variables paid and failed may be read only after this join, which also orders the
    // memory between the threads.
    cashier.join();

    EXPECT_TRUE(failed || paid == 0) << "paid " << paid;
    // A new connection sees the committed state, independent of what the first connection's
    // transaction saw.
    auto check = testing_support::openDatabase(file);
    EXPECT_EQ(count(*check, "SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND THKFISNO=70"), 0);
    // Looks across all vouchers: the receipt number 9 must not have landed on any line.
    EXPECT_EQ(count(*check, "SELECT COUNT(*) FROM THKTHS WHERE THSFISNO=9"), 0);
}

} // namespace
