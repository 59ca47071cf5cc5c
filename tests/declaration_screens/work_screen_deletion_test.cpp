/*
 * Tests the work screens' deletes of a property, a declaration row, a year group and a taxpayer,
 * at two levels. The delete functions check their guards, remove rows and write an audit row, and
 * they return an outcome with a refusal text. The run functions put the user's rights, the
 * questions and the message boxes in front of them. Refusals are proved by comparing a text
 * snapshot of the tables before and after, taken once the test's own rows are in. Two tests race a
 * year group delete against a payment over separate connections to one database file.
 */
#include "declaration_screens/work_screen_deletions.h"
#include "work_screen_fixture.h"

#include "platform/db/db_error.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlRecord>

#include <atomic>
#include <chrono>
#include <thread>

using namespace declaration_screens;

namespace {

// Passed into each delete, so nothing here depends on the clock.
const QDateTime kAt(QDate(2024, 6, 3), QTime(10, 15));

// A ledger line of taxpayer 1 of year 2024.
work_fixture::Line line(qint64 voucher, const char* account, qint64 paidBy = 0, const char* type = "2")
{
    // A paidBy of 0 leaves the line unpaid, and any other number marks it as paid. The default
    // type '2' is the one the delete guards look at.
    work_fixture::Line l;
    l.TUR = QString::fromUtf8(type);
    l.THKFISNO = voucher;
    l.YHKOD = QString::fromUtf8(account);
    l.THSFISNO = paidBy;
    return l;
}

// Also used to read a single number, such as KAYNO2 of the audit row, and not just for counts.
qint64 count(db::Connection& c, const QString& sql, const db::Params& p = {})
{
    return c.scalar(sql, p).toLongLong();
}

// Every row of the tables a delete may touch, as text: what "changes nothing" compares.
QString snapshot(db::Connection& c)
{
    // The rows are sorted so that equal contents give equal text. Only the listed columns are
    // compared, and for IZLEM only the number of rows, which is enough to notice an audit row
    // written by a refused delete.
    QStringList out;
    for (const char* sql : {"SELECT MUKNO, EMTUR, EMHARNO FROM ZERPA ORDER BY 1,2,3",
                            "SELECT MUKNO, BHARNO, YIL, THKFISNO FROM BEYAN ORDER BY 1,2",
                            "SELECT TUR, MUKNO, THKFISNO, IRSNO FROM TAHAK ORDER BY 1,2,3",
                            "SELECT TUR, MUKNO, HARNO, THKFISNO, THSFISNO FROM THKTHS ORDER BY 1,2,3",
                            "SELECT MUKNO, TEKSICNO FROM MUKELLEF ORDER BY 1", "SELECT COUNT(*) FROM IZLEM"}) {
        auto q = c.prepare(QString::fromUtf8(sql));
        q.exec();
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.raw().record().count(); ++i) cells << q.value(i).toString();
            out << cells.join('|');
        }
        // Ends each table's block, so that a row missing from one table cannot be made up for by a
        // row in the next.
        out << "--";
    }
    return out.join('\n');
}

class WorkScreenDeletion : public ::testing::Test {
protected:
    // Some tests call this again inside a loop. It replaces the connection and rebuilds the
    // settings, so each case starts from the same rows.
    void SetUp() override
    {
        conn = testing_support::openFreshDatabase();
        work_fixture::addTown(*conn);
        // The settings row names the accounts as these settings do: the delete's guard reads them
        // from it in its unit.
        conn->exec("UPDATE ETANIM SET BN='01', A1='02', A2='03'");
        settings = form_fixture::settingsOf(*conn);
        // Must match the accounts written to the ETANIM row above, because the guard reads the row
        // while other code may read the settings.
        settings.ETANIM.BN = "01";
        settings.ETANIM.A1 = "02";
        settings.ETANIM.A2 = "03";
        settings.ETANIM.IZL = "E";
        // Logins are off, so a missing rights row does not stop a command. Tests of the rights
        // change this or add rows of their own.
        settings.ETANIM.UDUR = "0";
        // Vouchers 70 and 71 of person 101 and taxpayer 1 are the base for the year group tests.
        work_fixture::addVoucher(*conn, 70, 101, 1, QDate(2024, 3, 1));
        work_fixture::addVoucher(*conn, 71, 101, 1, QDate(2024, 3, 2));
    }
    db::Connection& c() { return *conn; }
    // Reads without a condition, so it is meant for tests in which a single delete has written a
    // single audit row. The column name is put into the statement because a parameter cannot stand
    // for a column.
    QString audit(const char* column = "ACIK")
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM IZLEM").arg(QLatin1String(column))).toString();
    }
    // Looks up the row's number instead of assuming what the fixture gave it. The pair must name
    // one row, as building 11 does for 2024.
    qint64 bharno(qint64 EMHARNO, int year)
    {
        return count(c(), "SELECT BHARNO FROM BEYAN WHERE EMHARNO=:E AND YIL=:Y", {{"E", EMHARNO}, {"Y", year}});
    }
    std::unique_ptr<db::Connection> conn;
    shell::GlobalSettings settings;
};

TEST_F(WorkScreenDeletion, RightsOfTheFourDeletesWithLoginsOnAndOff)
{
    // With logins off only "H" refuses, so a missing row or an unknown letter allows. With logins
    // on only "E" allows. The missing row and "X" are therefore the cases that change sides.
    const struct {
        const char* logins;
        const char* letter;   // S of the code; "" for no row
        bool allowed;
    } cases[] = {
        {"0", "E", true}, {"0", "", true}, {"0", "H", false}, {"0", "X", true},
        {"1", "E", true}, {"1", "", false}, {"1", "H", false}, {"1", "X", false},
    };
    for (const QString& code : {kPropertyRightCode, kDeclarationRightCode, kTaxpayerRightCode}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(code.toStdString() + " logins " + k.logins + " letter '" + k.letter + "'");
            // Starts each case without rights. The G, K and D letters are 'E' in all cases, so S
            // alone decides.
            c().exec("DELETE FROM RIGHTS");
            if (*k.letter)
                c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :K, 'E', 'E', 'E', :S)",
                         {{"K", code.toInt()}, {"S", QString::fromUtf8(k.letter)}});
            settings.ETANIM.UDUR = QString::fromUtf8(k.logins);
            // Has to follow the insert and the UDUR change: deletionAllowed gets no connection, so
            // it can know the new row only through the settings filled here.
            settings.completeLogin(c(), 1, "ZEMO");
            EXPECT_EQ(deletionAllowed(settings, code), k.allowed);
        }
    }
}

TEST_F(WorkScreenDeletion, PropertyGoesAloneWithItsAuditRow)
{
    // The count depends on both year and property: 11 is declared in 2024 but not in 2025, and 13
    // is not declared in 2024.
    EXPECT_EQ(workingYearDeclarations(c(), 1, 2024, 11), 1);
    EXPECT_EQ(workingYearDeclarations(c(), 1, 2025, 11), 0);
    EXPECT_EQ(workingYearDeclarations(c(), 1, 2024, 13), 0);
    // An accrued line does not hold up the delete of a property, and the checks below expect it to
    // remain, as do all the declaration rows.
    work_fixture::addLine(c(), 101, 1, line(70, "01"));
    const qint64 rows = count(c(), "SELECT COUNT(*) FROM BEYAN");
    const auto out = deleteProperty(c(), settings, kAt, 1, "AHMET YILMAZ", "1", 11);
    EXPECT_TRUE(out.deleted);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE EMHARNO=11"), 0);
    // The town has six properties, so five must be left.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 5);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN"), rows);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS"), 1);
    EXPECT_EQ(audit(), "Zerpa:1/11 Mük.No:1 Ad.Soy:AHMET YILMAZ");
    EXPECT_EQ(audit("BOLUM"), "BEYAN LST");
    EXPECT_EQ(audit("TUR"), "S");
    // KAYNO1 holds the taxpayer's number and KAYNO2 the property's.
    EXPECT_EQ(count(c(), "SELECT KAYNO1 FROM IZLEM"), 1);
    EXPECT_EQ(count(c(), "SELECT KAYNO2 FROM IZLEM"), 11);
}

TEST_F(WorkScreenDeletion, PropertyOfAnotherKindOrGoneIsRefusedWithNothingChanged)
{
    const QString before = snapshot(c());
    // Property 11 exists but is of kind "1", so asking for it as "2" must miss, just like the
    // unknown number 99. The kind is thus part of the key.
    for (const auto& [kind, no] : {std::pair{QString("2"), qint64(11)}, std::pair{QString("1"), qint64(99)}}) {
        const auto out = deleteProperty(c(), settings, kAt, 1, "AHMET YILMAZ", kind, no);
        EXPECT_FALSE(out.deleted);
        EXPECT_EQ(out.refusal, kRecordMissing);
    }
    EXPECT_EQ(snapshot(c()), before);
}

TEST_F(WorkScreenDeletion, AuditDescriptionIsCutTo150)
{
    // "Zerpa:1/12 Mük.No:1 Ad.Soy:" takes 27 characters, so 123 of the 200 letters fit into 150.
    // The letter needs two bytes in UTF-8, which shows that the cut counts characters.
    const QString longName(200, QChar(u'Ş'));
    ASSERT_TRUE(deleteProperty(c(), settings, kAt, 1, longName, "1", 12).deleted);
    EXPECT_EQ(audit().size(), 150);
    EXPECT_TRUE(audit().startsWith("Zerpa:1/12 Mük.No:1 Ad.Soy:ŞŞ"));
}

TEST_F(WorkScreenDeletion, DeclarationRowIsGuardedByTheLinesOfItsAccountAndYear)
{
    struct Case {
        const char* what;
        qint64 voucher;      // the row's voucher (0: saved without one)
        work_fixture::Line line;
        bool hasLine;
        bool refused;
    };
    // The first case refuses with voucher 70, account "01" and type '2'. Later cases change one of
    // these and are let through. Being paid makes no difference, since an unpaid line refuses as
    // well. For a row without a voucher, 0 is matched with 0, and the account decides.
    const Case cases[] = {
        {"unpaid line of the kind", 70, line(70, "01", 0, "2"), true, true},
        {"paid line charging another building", 70, line(70, "01", 9, "2"), true, true},
        {"line of another account", 70, line(70, "09", 0, "2"), true, false},
        {"line of another voucher", 70, line(71, "01", 0, "2"), true, false},
        {"line of another revenue type", 70, line(70, "01", 0, "1"), true, false},
        {"no line", 70, line(70, "01"), false, false},
        {"voucher-less row, voucher-less line of its account", 0, line(0, "01", 0, "2"), true, true},
        {"voucher-less row, voucher-less line of another account", 0, line(0, "02", 0, "2"), true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Without a fresh database the ledger line of one case would still be there to refuse the
        // next.
        SetUp();
        const qint64 no = bharno(11, 2024);
        // The stored row and the argument below must carry the same voucher, or the case would
        // test a stale screen instead.
        c().exec("UPDATE BEYAN SET THKFISNO=:F WHERE BHARNO=:B", {{"F", k.voucher}, {"B", no}});
        if (k.hasLine) work_fixture::addLine(c(), 101, 1, k.line);
        // Taken after the case's own changes, so the comparison sees the delete alone.
        const QString before = snapshot(c());
        const auto out = deleteDeclarationRow(
            c(), settings, kAt, {.MUKNO = 1, .BILGI = "AHMET YILMAZ", .EMTUR = "1", .EMHARNO = 11, .BHARNO = no,
                                 .THKFISNO = k.voucher, .YIL = 2024});
        EXPECT_EQ(out.deleted, !k.refused);
        if (k.refused) {
            EXPECT_EQ(out.refusal, kRowAccruedRefusal);
            EXPECT_EQ(snapshot(c()), before);
        } else {
            EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN WHERE BHARNO=:B", {{"B", no}}), 0);
            // Building 11 has a row for 2023 and one for 2024, and the delete takes just the one
            // named by BHARNO.
            EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN WHERE EMHARNO=11"), 1);   // 2023 stays
            // A line that did not refuse the delete is not removed by it either.
            EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS"), k.hasLine ? 1 : 0);
            EXPECT_EQ(audit(), "Beyan:1/11 Yıl:2024 Mük.No:1 Ad.Soy:AHMET YILMAZ");
            EXPECT_EQ(audit("BOLUM"), "ABONE LST");
            EXPECT_EQ(count(c(), "SELECT KAYNO2 FROM IZLEM"), 11);
        }
    }
}

TEST_F(WorkScreenDeletion, YearGroupRefusedWhenCollectedOrTransferred)
{
    const struct {
        const char* what;
        qint64 paidBy;
        int irsno;
        QString message;
    } cases[] = {
        {"one paid line", 9, 0, kYearCollectedRefusal},
        {"dispatched voucher", 0, 1, kYearTransferredRefusal},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        // One unpaid line goes with the line under test, so a single paid line is enough to refuse
        // the whole group. In the second case both lines are unpaid, and the IRSNO of 1 refuses by
        // itself.
        work_fixture::addLine(c(), 101, 1, line(70, "01", 0, "2"));
        work_fixture::addLine(c(), 101, 1, line(70, "01", k.paidBy, "2"));
        // Sets 0 in the first case, so the payment is the one possible reason there.
        c().exec("UPDATE TAHAK SET IRSNO=:I WHERE THKFISNO=70", {{"I", k.irsno}});
        const QString before = snapshot(c());
        const auto out = deleteYearGroup(c(), settings, kAt,
                                         {.MUKNO = 1, .TEKSICNO = 101, .BILGI = "AHMET YILMAZ", .YIL = 2024,
                                          .THKFISNO = 70, .EMHARNO = 11});
        EXPECT_FALSE(out.deleted);
        EXPECT_EQ(out.refusal, k.message);
        EXPECT_EQ(snapshot(c()), before);
    }
}

TEST_F(WorkScreenDeletion, YearGroupTakesItsVoucherAndEverySaveUnderIt)
{
    // A second save, number 7, under the same voucher 70. It must go too, although the group is
    // named through property 11.
    form_fixture::addDeclaration(c(), "1", 13, 2024, {{"BFISNO", 7}, {"THKFISNO", 70}});
    work_fixture::addLine(c(), 101, 1, line(70, "01", 0, "2"));
    // Account "05" is none of those in the settings. The line still goes, because the voucher is
    // removed with all its lines of type '2'.
    work_fixture::addLine(c(), 101, 1, line(70, "05", 0, "2"));
    work_fixture::addLine(c(), 101, 1, line(71, "02", 0, "2"));
    work_fixture::addLine(c(), 101, 1, line(70, "01", 0, "1"));
    c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TUTAR) VALUES ('1', 170, 101, 1, 0)");
    const auto out = deleteYearGroup(c(), settings, kAt,
                                     {.MUKNO = 1, .TEKSICNO = 101, .BILGI = "AHMET YILMAZ", .YIL = 2024,
                                      .THKFISNO = 70, .EMHARNO = 11});
    EXPECT_TRUE(out.deleted);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN WHERE THKFISNO=70"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN"), 3);   // 2023 and voucher 71's save
    // Of vouchers 70 and 71, the second stays.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE TUR='2'"), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE TUR='1'"), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND THKFISNO=70"), 0);
    // Four lines were added and two go. The line of voucher 71 stays, and so does the one with
    // number 70 but type '1', so a voucher number counts only together with its type.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS"), 2);
    EXPECT_EQ(audit(), "Toplu Beyan Yıl:2024 Thk.No:70 Mük.No:1 Ad.Soy:AHMET YILMAZ");
    EXPECT_EQ(audit("BOLUM"), "ABONE LST");
    EXPECT_EQ(count(c(), "SELECT KAYNO2 FROM IZLEM"), 11);
}

TEST_F(WorkScreenDeletion, YearGroupFailingHalfWayLeavesEverything)
{
    work_fixture::addLine(c(), 101, 1, line(70, "01", 0, "2"));
    c().exec("CREATE EXCEPTION E_SATIR_KILITLI 'kilitli'");
    // Makes the database refuse the removal of ledger lines, so the delete breaks off in the
    // middle of its work.
    c().exec("CREATE TRIGGER T_SATIR_KILITLI FOR THKTHS BEFORE DELETE AS BEGIN EXCEPTION E_SATIR_KILITLI; END");
    const QString before = snapshot(c());
    // A database error leaves the function as an exception and not as a refusal. The run functions
    // are what turn it into a message.
    EXPECT_THROW(deleteYearGroup(c(), settings, kAt,
                                 {.MUKNO = 1, .TEKSICNO = 101, .BILGI = "AHMET YILMAZ", .YIL = 2024, .THKFISNO = 70,
                                  .EMHARNO = 11}),
                 db::DbError);
    EXPECT_EQ(snapshot(c()), before);
}

TEST(WorkScreenDeletionRace, APaymentMeanwhileNeverLosesItsPaidLine)
{
    // Both sides open this file on their own, since two units can only compete over separate
    // connections.
    const QString file = testing_support::freshDatabaseFile();
    auto a = testing_support::openDatabase(file);
    work_fixture::addTown(*a);
    work_fixture::addVoucher(*a, 70, 101, 1, QDate(2024, 3, 1));
    work_fixture::addLine(*a, 101, 1, line(70, "01"));
    shell::GlobalSettings settings = form_fixture::settingsOf(*a);

    // A cashier's connection pays the line and holds its unit open while the delete starts.
    std::atomic<bool> paid{false};
    // The connection is opened inside the thread because Qt allows an SQL connection to be used
    // just in the thread that created it.
    std::thread cashier([&] {
        auto b = testing_support::openDatabase(file);
        db::Transaction unit(*b);
        b->exec("UPDATE THKTHS SET THSFISNO=9 WHERE THKFISNO=70");
        // Set after the update but before the commit, so the delete starts while the payment is
        // written and still open.
        paid = true;
        // Keeps the unit open long enough for the delete to run into it. A shorter hold could let
        // the payment commit first, and the conflict would go untested.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        unit.commit();
    });
    while (!paid) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bool failed = false;
    DeletionOutcome out;
    // Two endings are right: the database reports the conflict as an error, or the delete waits,
    // sees the paid line and refuses. In both the group must remain.
    try {
        out = deleteYearGroup(*a, settings, kAt,
                              {.MUKNO = 1, .TEKSICNO = 101, .BILGI = "A", .YIL = 2024, .THKFISNO = 70, .EMHARNO = 11});
    } catch (const db::DbError&) {
        failed = true;
    }
    // The payment is committed once the thread has ended, so the counts below must not be taken
    // earlier.
    cashier.join();
    EXPECT_FALSE(out.deleted);
    EXPECT_TRUE(failed || out.refusal == kYearCollectedRefusal);
    // A new connection sees what was committed, whatever state the delete left its own connection
    // in.
    auto check = testing_support::openDatabase(file);
    EXPECT_EQ(count(*check, "SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=70 AND THSFISNO=9"), 1);
    EXPECT_EQ(count(*check, "SELECT COUNT(*) FROM BEYAN WHERE THKFISNO=70"), 2);
}

// The other order: the delete has taken its lock when the cashier pays. The payment waits for the
// delete's unit (or fails); the delete's guards, read inside its unit after the lock, saw no paid
// line, so it removes the voucher and the payment finds nothing left to pay.
TEST(WorkScreenDeletionRace, APaymentAfterTheDeleteTookItsLockPaysNothing)
{
    const QString file = testing_support::freshDatabaseFile();
    auto a = testing_support::openDatabase(file);
    work_fixture::addTown(*a);
    work_fixture::addVoucher(*a, 70, 101, 1, QDate(2024, 3, 1));
    work_fixture::addLine(*a, 101, 1, line(70, "01"));
    shell::GlobalSettings settings = form_fixture::settingsOf(*a);

    std::atomic<bool> trying{false};
    std::atomic<bool> done{false};
    std::atomic<bool> failed{false};
    // A plain int is enough, as it is read only after the join. The -1 means the update never
    // returned, for example because it threw.
    int paid = -1;
    std::thread cashier;
    // The last argument is called while the delete's unit is open and its lock is taken, which
    // fixes the order of the race without relying on timing.
    const DeletionOutcome out = deleteYearGroup(
        *a, settings, kAt, {.MUKNO = 1, .TEKSICNO = 101, .BILGI = "A", .YIL = 2024, .THKFISNO = 70, .EMHARNO = 11},
        [&] {
            cashier = std::thread([&] {
                auto b = testing_support::openDatabase(file);
                try {
                    db::Transaction payment(*b);
                    // Set just before the update, since the update itself may block and could not
                    // report that it had started.
                    trying = true;
                    // Touches unpaid lines only and returns how many rows it changed. Once the
                    // delete has committed there are none, so 0 is expected.
                    paid = b->exec("UPDATE THKTHS SET THSFISNO=9 WHERE THKFISNO=70 AND (THSFISNO=0 OR THSFISNO IS NULL)");
                    payment.commit();
                } catch (const db::DbError&) {
                    failed = true;
                }
                done = true;
            });
            while (!trying) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Gives the update time to go through if nothing held it back. Without the pause, the
            // check below could pass merely because the update had not run yet.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            // The lock holds: the payment has not gone through while the delete's unit is open.
            EXPECT_TRUE(failed || !done);
        });
    cashier.join();
    EXPECT_TRUE(out.deleted) << out.refusal.toStdString();
    // The payment may have failed on the lock or waited and changed no row. Both mean that no
    // money was booked on a removed line.
    EXPECT_TRUE(failed || paid == 0) << "paid " << paid;
    auto check = testing_support::openDatabase(file);
    EXPECT_EQ(count(*check, "SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=70"), 0);
    EXPECT_EQ(count(*check, "SELECT COUNT(*) FROM THKTHS WHERE THSFISNO=9"), 0);
    EXPECT_EQ(count(*check, "SELECT COUNT(*) FROM BEYAN WHERE THKFISNO=70"), 0);
}

TEST_F(WorkScreenDeletion, YearGroupWithoutVoucherKeepsVoucherlessLinesOfEveryYear)
{
    // Turns one of the 2024 saves into a group without a voucher, while the other save of that
    // year keeps voucher 70.
    c().exec("UPDATE BEYAN SET THKFISNO=0 WHERE YIL=2024 AND BFISNO=6");
    // A paid line and, further down, a dispatched voucher row, both numbered 0. Either would
    // refuse a group with a real voucher. Here 0 means "no voucher", so they neither refuse nor
    // get deleted.
    work_fixture::addLine(c(), 101, 1, line(0, "02", 4, "2"));
    work_fixture::addLine(c(), 101, 1, line(0, "07", 0, "2"));
    c().exec("UPDATE THKTHS SET YIL='2019' WHERE YHKOD='07'");
    c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TUTAR, IRSNO) VALUES ('2', 0, 101, 1, 0, 3)");
    const auto out = deleteYearGroup(c(), settings, kAt,
                                     {.MUKNO = 1, .TEKSICNO = 101, .BILGI = "AHMET YILMAZ", .YIL = 2024,
                                      .THKFISNO = 0, .EMHARNO = 21});
    EXPECT_TRUE(out.deleted);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN WHERE YIL=2024"), 2);   // voucher 70's save
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS"), 2);
    // Vouchers 70 and 71 and the row numbered 0 are all still there.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK"), 3);
    EXPECT_EQ(audit(), "Toplu Beyan Yıl:2024 Thk.No:0 Mük.No:1 Ad.Soy:AHMET YILMAZ");
}

TEST_F(WorkScreenDeletion, NoCurrentYearGroupDoesNothing)
{
    const QString before = snapshot(c());
    // YIL and THKFISNO are left at their defaults, as when no year is selected. The empty refusal
    // tells this apart from a delete that was turned down.
    const auto out = deleteYearGroup(c(), settings, kAt, {.MUKNO = 1, .TEKSICNO = 101, .BILGI = "AHMET YILMAZ"});
    EXPECT_FALSE(out.deleted);
    EXPECT_TRUE(out.refusal.isEmpty());
    EXPECT_EQ(snapshot(c()), before);
}

TEST_F(WorkScreenDeletion, TaxpayerRefusalsInOrder)
{
    // Taxpayer 5 of registry 105 gains one kind of history after another; each refusal names the
    // first kind present, so the rows are added from the last kind to the first.
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DOSYANO) VALUES (5, 105, 'D-5')");
    // The rows pile up, with no reset between steps, so each step proves that its kind is named
    // before all those already present. A closed property refuses with the same message as an open
    // one.
    const struct {
        const char* what;
        const char* sql;   // adds the history
        QString message;
    } steps[] = {
        {"deposit", "INSERT INTO EMANET (TUR, TEKSICNO, HARNO, MUKNO, TUTAR) VALUES ('2', 105, 1, 5, 1)",
         kCollectionRefusal},
        {"collection", "INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TUTAR) VALUES ('2', 800, 105, 5, 1)",
         kCollectionRefusal},
        // The registry's order: an archived line is accrual history, named before collections.
        {"archive", "INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO) VALUES ('2', 105, 5, 1, 1)",
         kAccrualRefusal},
        {"voucher", "INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TUTAR) VALUES ('2', 90, 105, 5, 0)",
         kAccrualRefusal},
        {"declaration", "INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, YIL) VALUES (5, 9001, '1', 51, 2020)",
         kDeclarationRefusal},
        {"closed property", "UPDATE ZERPA SET MUKNO=5 WHERE EMHARNO=13", kOpenPropertyRefusal},
        {"open property", "UPDATE ZERPA SET MUKNO=5 WHERE EMHARNO=12", kOpenPropertyRefusal},
    };
    // Other revenue types never refuse.
    c().exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TUTAR) VALUES ('1', 801, 105, 5, 1)");
    // These rows are there from the first step on. If other types counted, the deposit step would
    // already name accruals because of this one.
    c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TUTAR) VALUES ('3', 91, 105, 5, 0)");
    c().exec("INSERT INTO EMANET (TUR, TEKSICNO, HARNO, MUKNO, TUTAR) VALUES ('1', 105, 2, 5, 1)");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        c().exec(QString::fromUtf8(step.sql));
        const QString before = snapshot(c());
        const auto out = deleteTaxpayer(c(), settings, kAt, 5, 105, "VELİ");
        EXPECT_FALSE(out.deleted);
        EXPECT_EQ(out.refusal, step.message);
        EXPECT_EQ(snapshot(c()), before);
    }
}

TEST_F(WorkScreenDeletion, TaxpayerWithOtherRevenueOnlyIsDeletedAlone)
{
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DOSYANO) VALUES (5, 105, 'D-5')");
    c().exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TUTAR) VALUES ('1', 801, 105, 5, 1)");
    const auto out = deleteTaxpayer(c(), settings, kAt, 5, 105, "VELİ KAYA");
    EXPECT_TRUE(out.deleted);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=5"), 0);
    // There were five taxpayers with the one added here. The collection row of type '1' outlives
    // its taxpayer.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF"), 4);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHSIL"), 1);
    EXPECT_EQ(audit(), "Mük.No:5 Adı:VELİ KAYA Sicil No105");
    EXPECT_EQ(audit("BOLUM"), "MÜKELLEF L");
    // For a taxpayer, KAYNO2 holds the person's number 105, not the taxpayer's number 5.
    EXPECT_EQ(count(c(), "SELECT KAYNO2 FROM IZLEM"), 105);
    // A second try finds no row and says so.
    EXPECT_EQ(deleteTaxpayer(c(), settings, kAt, 5, 105, "VELİ KAYA").refusal, kTaxpayerMissing);
}

TEST_F(WorkScreenDeletion, PropertyCommandAsksOnceOrTwiceAndNoKeepsAll)
{
    // The second question comes only for a property declared in the working year: 11 is asked
    // about twice, 13 once. A no at the first question ends the command, so the second must not
    // appear.
    const struct {
        const char* what;
        qint64 EMHARNO;        // 11 declared in 2024, 13 never
        QList<bool> answers;
        QStringList questions;
        bool deleted;
    } cases[] = {
        {"declared, yes twice", 11, {true, true}, {kPropertyDeleteQuestion, kPropertyDeclaredQuestion}, true},
        {"declared, no at the second", 11, {true, false}, {kPropertyDeleteQuestion, kPropertyDeclaredQuestion}, false},
        {"declared, no at the first", 11, {false}, {kPropertyDeleteQuestion}, false},
        {"undeclared, yes once", 13, {true}, {kPropertyDeleteQuestion}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        shell::ScriptedMessages messages;
        // Answers are queued before the command runs and are used up in this order.
        for (bool a : k.answers) messages.answer(a);
        const QString before = snapshot(c());
        const bool deleted = runPropertyDelete(c(), settings, kAt, {1, "AHMET YILMAZ", "1", k.EMHARNO, 2024});
        EXPECT_EQ(deleted, k.deleted);
        EXPECT_EQ(messages.texts(), k.questions);
        // An answer left over would mean that a question was not asked.
        EXPECT_EQ(messages.pendingAnswers(), 0);
        if (!k.deleted) {
            EXPECT_EQ(snapshot(c()), before);
        }
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE EMHARNO=:E", {{"E", k.EMHARNO}}), k.deleted ? 0 : 1);
    }
}

TEST_F(WorkScreenDeletion, CommandsRefusedByTheirRightsShowWhyAndChangeNothing)
{
    c().exec("DELETE FROM RIGHTS");
    // The three rows deny the delete letter S and grant the rest, so the refusals cannot come from
    // another missing right.
    c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 103, 'E', 'E', 'E', 'H')");
    c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 112, 'E', 'E', 'E', 'H')");
    c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 101, 'E', 'E', 'E', 'H')");
    // The rights reach the commands through the settings, so the login has to be completed after
    // the rows are written.
    settings.completeLogin(c(), 1, "ZEMO");
    const QString before = snapshot(c());
    shell::ScriptedMessages messages;   // no answers: a question would fail the test
    EXPECT_FALSE(runPropertyDelete(c(), settings, kAt, {1, "AHMET YILMAZ", "1", 11, 2024}));
    EXPECT_FALSE(runDeclarationRowDelete(
        c(), settings, kAt,
        {.MUKNO = 1, .BILGI = "A", .EMTUR = "1", .EMHARNO = 11, .BHARNO = bharno(11, 2024), .THKFISNO = 70, .YIL = 2024}));
    EXPECT_FALSE(runYearGroupDelete(
        c(), settings, kAt, {.MUKNO = 1, .TEKSICNO = 101, .BILGI = "A", .YIL = 2024, .THKFISNO = 70, .EMHARNO = 11}));
    EXPECT_FALSE(runTaxpayerDelete(c(), settings, kAt, 3, 0, "X"));
    // Four commands give three messages: the taxpayer command returns false without a word. The
    // row and the year group show the same text.
    EXPECT_EQ(messages.texts(), QStringList({kPropertyDeleteRefused, kDeclarationDeleteRefused, kDeclarationDeleteRefused}));
    EXPECT_EQ(snapshot(c()), before);
}

TEST_F(WorkScreenDeletion, CommandShowsRefusalsAndFailures)
{
    // A paid line, so the first attempt passes the question and then fails at the guard.
    work_fixture::addLine(c(), 101, 1, line(70, "01", 5));
    shell::ScriptedMessages messages;
    messages.answer(true);
    const YearGroupToDelete group{.MUKNO = 1, .TEKSICNO = 101, .BILGI = "A", .YIL = 2024, .THKFISNO = 70, .EMHARNO = 11};
    EXPECT_FALSE(runYearGroupDelete(c(), settings, kAt, group));
    EXPECT_EQ(messages.last(), kYearCollectedRefusal);

    // Makes the line unpaid again. Otherwise the guard would refuse first and the trigger below
    // would never fire.
    c().exec("UPDATE THKTHS SET THSFISNO=0");
    c().exec("CREATE EXCEPTION E_FIS_KILITLI 'fis kilitli'");
    c().exec("CREATE TRIGGER T_FIS_KILITLI FOR BEYAN BEFORE DELETE AS BEGIN EXCEPTION E_FIS_KILITLI; END");
    const QString before = snapshot(c());
    messages.answer(true);
    EXPECT_FALSE(runYearGroupDelete(c(), settings, kAt, group));
    // The command catches the database error and shows its own text on the first line, with the
    // database's message after it.
    EXPECT_TRUE(messages.last().startsWith(kDeleteFailed + "\n")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("fis kilitli"));
    EXPECT_EQ(snapshot(c()), before);

    // Without a current year group nothing is asked.
    messages.clear();
    // The scripted messages hold no answer at this point, and the list of shown messages must stay
    // empty as well.
    EXPECT_FALSE(runYearGroupDelete(c(), settings, kAt, {.MUKNO = 1, .TEKSICNO = 101, .BILGI = "A"}));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(WorkScreenDeletion, TaxpayerCommandAsksThenDeletes)
{
    shell::ScriptedMessages messages;
    messages.answer(false);
    // A no keeps the taxpayer, which the last delete of this test confirms by still finding him.
    EXPECT_FALSE(runTaxpayerDelete(c(), settings, kAt, 3, 0, "X"));
    messages.answer(true);
    // The question comes before the guards: taxpayer 1 is asked about and confirmed, and only then
    // refused because of his properties.
    EXPECT_FALSE(runTaxpayerDelete(c(), settings, kAt, 1, 101, "AHMET YILMAZ"));
    EXPECT_EQ(messages.last(), kOpenPropertyRefusal);
    messages.answer(true);
    EXPECT_TRUE(runTaxpayerDelete(c(), settings, kAt, 3, 0, "X"));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=3"), 0);
}

} // namespace
