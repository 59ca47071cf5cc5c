// The year delete of the declaration work screens on vouchers the declaration run really wrote:
// it follows the accrual voucher deletion's frozen-line guards, never takes a "Tüm Yıllar"
// voucher that carries other years' tax, and leaves a year alone whose lines a plan or a
// reduction holds. A refusal changes nothing; the ledger consistency check stays clean.

#include "declarations/declaration_save_fixture.h"

#include "declaration_screens/work_screen_deletions.h"
#include "ledger/carried_years.h"
#include "ledger/voucher_guards.h"
#include "shell/scripted_messages.h"
#include "support/ledger_findings.h"

#include <gtest/gtest.h>

using namespace declaration_screens;

namespace {

const QDateTime kAt(QDate(2024, 9, 16), QTime(9, 0));

// Every row of the tables a year delete may touch, as text.
QStringList rowsOf(db::Connection& c)
{
    QStringList out;
    for (const char* sql : {"SELECT MUKNO, BHARNO, YIL, THKFISNO FROM BEYAN ORDER BY 1,2",
                            "SELECT TUR, MUKNO, THKFISNO, TUTAR FROM TAHAK ORDER BY 1,2,3",
                            "SELECT TUR, HARNO, THKFISNO, YIL, THSFISNO, TAKFISNO, YFISNO, ICRANO FROM THKTHS ORDER BY 1,2",
                            "SELECT COUNT(*) FROM IZLEM"}) {
        auto q = c.prepare(QString::fromLatin1(sql));
        q.exec();
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 8; ++i) cells << q.value(i).toString();
            out << cells.join('|');
        }
    }
    return out;
}

// Taxpayer 1's building declared by the real run for 2022 (a general declaration year) with or
// without "Tüm Yıllar" (2022 to the working year 2024, one voucher); returns the voucher number.
qint64 declare(save_fixture::Town& t, bool allYears)
{
    shell::ScriptedMessages messages;
    auto run = t.openRun(2022);
    if (allYears) run->setAllYearsChoice(declarations::AllYearsChoice::AllYears);
    const declarations::RunSaveResult r =
        declarations::saveDeclarationRun(*t.c, t.settings, declarations::saveInputOf(*run, kAt.date()), kAt);
    EXPECT_EQ(r.outcome, declarations::RunSaveOutcome::Saved) << r.error.toStdString();
    return r.THKFISNO;
}

DeletionOutcome deleteYear(save_fixture::Town& t, int YIL, qint64 THKFISNO)
{
    return deleteYearGroup(*t.c, t.settings, kAt,
                           {.MUKNO = 1, .TEKSICNO = 101, .BILGI = "AHMET", .YIL = YIL, .THKFISNO = THKFISNO,
                            .EMHARNO = 1});
}

TEST(WorkScreenYearDelete, FollowsTheVoucherDeletionsGuardsAndKeepsOtherYears)
{
    using ledger::VoucherGuard;
    using ledger::voucherGuardMessage;
    struct Case {
        const char* what;
        bool allYears;
        int year;            // the group deleted
        const char* change;  // what another subsystem did to one line of the voucher (:T its number)
        QString refusal;     // empty: deleted
    };
    const Case cases[] = {
        {"one year's voucher", false, 2022, nullptr, {}},
        {"a line under enforcement", false, 2022, "UPDATE THKTHS SET ICRANO=5 WHERE HARNO=(SELECT MIN(HARNO) FROM THKTHS"
                                                  " WHERE TUR='2' AND THKFISNO=:T)",
         voucherGuardMessage(VoucherGuard::Enforcement)},
        {"a line in a plan", false, 2022, "UPDATE THKTHS SET TAKFISNO=3 WHERE HARNO=(SELECT MIN(HARNO) FROM THKTHS"
                                          " WHERE TUR='2' AND THKFISNO=:T)",
         voucherGuardMessage(VoucherGuard::Instalment)},
        {"a line restructured", false, 2022, "UPDATE THKTHS SET YFISNO=4 WHERE HARNO=(SELECT MIN(HARNO) FROM THKTHS"
                                             " WHERE TUR='2' AND THKFISNO=:T)",
         voucherGuardMessage(VoucherGuard::Restructured)},
        {"a line collected", false, 2022, "UPDATE THKTHS SET THSFISNO=9 WHERE HARNO=(SELECT MIN(HARNO) FROM THKTHS"
                                          " WHERE TUR='2' AND THKFISNO=:T)",
         kYearCollectedRefusal},
        {"transferred", false, 2022, "UPDATE TAHAK SET IRSNO=2 WHERE THKFISNO=:T", kYearTransferredRefusal},
        {"Tüm Yıllar, its first year", true, 2022, nullptr, kYearOtherYearsRefusal},
        {"Tüm Yıllar, a later year", true, 2023, nullptr, kYearOtherYearsRefusal},
        {"Tüm Yıllar, a line under enforcement", true, 2023,
         "UPDATE THKTHS SET ICRANO=5 WHERE HARNO=(SELECT MIN(HARNO) FROM THKTHS WHERE TUR='2' AND THKFISNO=:T"
         " AND YIL='2023')",
         voucherGuardMessage(VoucherGuard::Enforcement)},
        {"Tüm Yıllar, a line in a plan", true, 2024,
         "UPDATE THKTHS SET TAKFISNO=3 WHERE HARNO=(SELECT MIN(HARNO) FROM THKTHS WHERE TUR='2' AND THKFISNO=:T"
         " AND YIL='2024')",
         voucherGuardMessage(VoucherGuard::Instalment)},
        {"Tüm Yıllar, a line restructured", true, 2022,
         "UPDATE THKTHS SET YFISNO=4 WHERE HARNO=(SELECT MIN(HARNO) FROM THKTHS WHERE TUR='2' AND THKFISNO=:T)",
         voucherGuardMessage(VoucherGuard::Restructured)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        save_fixture::Town t([](db::Connection& db) { valuation_fixture::addProperty(db, "1", 1); });
        const qint64 voucher = declare(t, k.allYears);
        ASSERT_GT(voucher, 0);
        if (k.allYears) {
            ASSERT_EQ(t.count("SELECT COUNT(DISTINCT YIL) FROM THKTHS WHERE TUR='2'"), 3);
        }
        if (k.change) t.c->exec(QString::fromLatin1(k.change), {{"T", voucher}});
        // A line paid has its collection voucher, as the cash desk writes it.
        t.c->exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR, THSTUR, IRSNO)"
                  " SELECT '2', THSFISNO, 101, 1, '2024-09-16', 'N', SUM(TUTAR+KDV+GEC), 'N', 0 FROM THKTHS"
                  " WHERE TUR='2' AND THSFISNO>0 GROUP BY THSFISNO");
        const QStringList before = rowsOf(*t.c);

        const DeletionOutcome out = deleteYear(t, k.year, voucher);
        EXPECT_EQ(out.refusal, k.refusal);
        EXPECT_EQ(out.deleted, k.refusal.isEmpty());
        if (k.refusal.isEmpty()) {
            EXPECT_EQ(t.count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2'"), 0);
            EXPECT_EQ(t.count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2'"), 0);
            EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN"), 0);
        } else {
            EXPECT_EQ(rowsOf(*t.c), before);
        }
        EXPECT_EQ(testing_support::ledgerFindings(*t.c), QStringList());
    }
}

// The run's voucher gone from the ledger into a plan's or a reduction's archive: the year's tax
// is still carried there, so its declarations stay.
TEST(WorkScreenYearDelete, AYearWhoseLinesAnArchiveHoldsKeepsItsDeclarations)
{
    struct Case {
        const char* ISLTUR;
        ledger::YearCarrier carrier;
    };
    for (const Case& k : {Case{"2", ledger::YearCarrier::Plan}, Case{"1", ledger::YearCarrier::Reduction}}) {
        SCOPED_TRACE(k.ISLTUR);
        save_fixture::Town t([](db::Connection& db) { valuation_fixture::addProperty(db, "1", 1); });
        const qint64 voucher = declare(t, false);
        // As the plan or the reduction leaves it: the lines archived, the emptied voucher gone.
        t.c->exec("INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, THKTUR, YIL, ISLTUR, TAKFISNO, TUTAR, KDV)"
                  " SELECT TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, '1', YIL, CAST(:I AS VARCHAR(1)), CAST(:P AS INTEGER), TUTAR,"
                  " KDV FROM THKTHS WHERE TUR='2'",
                  {{"I", QString::fromLatin1(k.ISLTUR)}, {"P", k.carrier == ledger::YearCarrier::Plan ? 44 : 0}});
        t.c->exec("DELETE FROM THKTHS WHERE TUR='2'");
        t.c->exec("DELETE FROM TAHAK WHERE TUR='2'");
        const QStringList before = rowsOf(*t.c);

        const DeletionOutcome out = deleteYear(t, 2022, voucher);
        EXPECT_FALSE(out.deleted);
        const qint64 number = k.carrier == ledger::YearCarrier::Plan ? 44 : voucher;
        EXPECT_EQ(out.refusal, kYearArchivedRefusal.arg(ledger::carrierText({k.carrier, number})));
        EXPECT_EQ(rowsOf(*t.c), before);
    }
}

} // namespace
