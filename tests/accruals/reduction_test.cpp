// Reductions and their undo: the offer of the two passes, ticking, the save into the archive,
// the vouchers it empties and totals, the reduction list with its filters, and the undo. The
// ledger check runs after every write.

#include "platform/db/db_error.h"
#include "accruals/reductions.h"
#include "reaccrual_fixture.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace accruals;
using namespace ledger_fixture;

const QDateTime kNow(QDate(2024, 6, 10), QTime(10, 0));
const QDate kDay(2024, 6, 10);

Money m(const char* text) { return *Money::parse(QString::fromUtf8(text)); }

class Reductions : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testing_support::openFreshDatabase();
        addReferenceRows(c());
        reaccrual_fixture::useTaxAccounts(settings);
        settings.LoggedInUserNo = 4;
        settings.LoggedInUserName = "AYŞE DEMİR TAHAKKUK ŞEFİ";
        // 1001: paid whole, two due dates open, one line of each freezing kind.
        addVoucher(c(), 1001,
                   {{5001, 100}, {5002, 40, 0, 0, 0, 0, 0, 0, 0, QDate(2024, 11, 30)}, {5003, 7, 0, 70, 0, 0, 0, 0, 12},
                    {5004, 8, 0, 0, 33}, {5005, 9, 0, 0, 0, 44}, {5006, 10, 0, 0, 0, 0, 55}});
        // 1002: paid line by line, three accounts and a paid line.
        addVoucher(c(), 1002, {{5011, 100}, {5012, 50, 10, 0, 0, 0, 0, 0, 0, QDate(2024, 5, 31), "05"}, {5013, 30},
                               {5014, 20, 0, 71, 0, 0, 0, 0, 13}});
        c().exec("UPDATE TAHAK SET THSDUR='A', TARIH='2024-03-01' WHERE THKFISNO=1002");
        addVoucher(c(), 1003, {{5021, 60}}, 0, 2, 102);   // another taxpayer's
        before = ledgerRows(c());
    }
    db::Connection& c() { return *conn; }
    QList<ReductionOffer> offer() { return THKDOLDUR(c(), 1, 101); }
    ReductionInput input(const QList<ReductionOffer>& offers, const QString& ACIK = "İTİRAZ ÜZERİNE")
    {
        return ReductionInput{1, 101, ACIK, kDay, offers};
    }
    static int indexOf(const QList<ReductionOffer>& offers, qint64 HARNO)
    {
        for (int i = 0; i < offers.size(); ++i)
            if (offers[i].lines.contains(HARNO)) return i;
        return -1;
    }
    ReductionResult reduce(const QList<qint64>& harnos, const QString& ACIK = "İTİRAZ ÜZERİNE")
    {
        QList<ReductionOffer> offers = offer();
        for (qint64 h : harnos) {
            const int i = indexOf(offers, h);
            EXPECT_GE(i, 0) << h;
            if (i >= 0 && !offers[i].ticked) toggleTick(offers, i);
        }
        return saveReduction(c(), settings, input(offers, ACIK), kNow);
    }
    ReductionListRow listRow(qint64 THKFISNO)
    {
        for (const ReductionListRow& r : reductionList(c(), {}))
            if (r.THKFISNO == THKFISNO) return r;
        ADD_FAILURE() << "no list row for " << THKFISNO;
        return {};
    }
    Money voucherTotal(qint64 number)
    {
        return Money::fromVariant(c().scalar("SELECT TUTAR FROM TAHAK WHERE TUR='2' AND THKFISNO=:F", {{"F", number}}));
    }
    int archived() { return count(c(), "SELECT COUNT(*) FROM ESTHK"); }
    int audits(const char* TUR) { return count(c(), "SELECT COUNT(*) FROM IZLEM WHERE BOLUM='AZALTAN' AND TUR=:T", {{"T", TUR}}); }

    std::unique_ptr<db::Connection> conn;
    shell::GlobalSettings settings;
    QHash<QString, QString> before;
};

TEST_F(Reductions, OfferHoldsOnlyUnpaidFreeLinesOfTheTaxpayer)
{
    const QList<ReductionOffer> o = offer();
    QStringList rows;
    for (const ReductionOffer& r : o)
        rows << QString("%1|%2|%3|%4|%5|%6|%7|%8")
                    .arg(r.KAYNO)
                    .arg(r.THSDUR)
                    .arg(r.THKFISNO)
                    .arg(r.HARNO)
                    .arg(r.ACIK, r.YED1(), r.VTAR.toString("dd.MM.yyyy"), r.TOPLAM().toDisplay());
    EXPECT_EQ(rows, QStringList({"1|T|1001|0|EL İLE|2024/1|31.05.2024|100,00",
                                 "2|T|1001|0|EL İLE|2024/1|30.11.2024|40,00",
                                 "3|A|1002|5011|BİNA VERGİSİ|2024/1|31.05.2024|100,00",
                                 "4|A|1002|5012|İLAN BEDELİ|2024/1|31.05.2024|60,00",
                                 "5|A|1002|5013|BİNA VERGİSİ|2024/1|31.05.2024|30,00"}));
    EXPECT_EQ(o[0].lines, QList<qint64>({5001}));
}

TEST_F(Reductions, TickingOneRowOfAWholeVoucherTicksAllItsRows)
{
    QList<ReductionOffer> o = offer();
    toggleTick(o, 1);
    EXPECT_TRUE(o[0].ticked);
    EXPECT_TRUE(o[1].ticked);
    EXPECT_FALSE(o[2].ticked);
    EXPECT_EQ(tickedTotal(o), m("140"));
    toggleTick(o, 3);
    EXPECT_EQ(tickedTotal(o), m("200"));
    toggleTick(o, 0);
    EXPECT_EQ(tickedTotal(o), m("60"));
    tickAll(o, true);
    EXPECT_EQ(tickedTotal(o), m("330"));
    tickAll(o, false);
    EXPECT_EQ(tickedTotal(o), Money());
}

TEST_F(Reductions, OneLineOfThreeIsArchivedAndTheVoucherLowered)
{
    const QString description = QString("A").repeated(99) + "Ş";
    const ReductionResult r = reduce({5012}, description);
    ASSERT_EQ(r.outcome, ReductionOutcome::Saved) << r.error.toStdString();
    EXPECT_EQ(r.archived, 1);
    EXPECT_EQ(r.total, m("60"));
    EXPECT_EQ(archived(), 1);
    auto q = c().prepare("SELECT TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, THKTAR, THKTUR, THSDUR, VTAR, YIL, DONEM, YHKOD, "
                         "TUTAR, KDV, ILGNO, YFISNO, ACIK, IRSNO, ISLTUR, ISLTAR FROM ESTHK");
    q.exec();
    ASSERT_TRUE(q.next());
    QStringList values;
    for (int i = 0; i < 20; ++i) values << q.value(i).toString();
    EXPECT_EQ(values, QStringList({"2", "101", "1", "5012", "1002", "2024-03-01", "2", "A", "2024-05-31", "2024", "1",
                                   "05", "50", "10", "0", "0", description, "0", "1", "2024-06-10"}));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE HARNO=5012"), 0);
    EXPECT_EQ(voucherTotal(1002), m("150"));   // 210 less the line's 50 + 10
    EXPECT_EQ(audits("Y"), 1);
    EXPECT_EQ(c().scalar("SELECT ACIK FROM IZLEM WHERE BOLUM='AZALTAN'").toString(), "Mük No:1 Fiş No:1002 Tutar:60.00");
    EXPECT_EQ(ledgerProblems(c(), before), QStringList());
}

TEST_F(Reductions, OnlyVouchersItEmptiedGoAndOnlyThoseItTouchedAreTotalled)
{
    addVoucher(c(), 1004, {{5031, 25}, {5032, 25, 0, 0, 0, 0, 0, 0, 0, QDate(2024, 11, 30)}});
    addVoucher(c(), 1005, {});                                     // empty, untouched
    addVoucher(c(), 1006, {{5041, 15, 0, 0, 0, 0, 66}});           // enforcement only
    c().exec("UPDATE TAHAK SET TUTAR=999 WHERE THKFISNO=1006");    // a wrong total it must not touch
    before = ledgerRows(c());

    const ReductionResult r = reduce({5031, 5001});
    ASSERT_EQ(r.outcome, ReductionOutcome::Saved) << r.error.toStdString();
    EXPECT_EQ(r.archived, 4);   // both lines of 1004, both open lines of 1001
    EXPECT_EQ(r.vouchersDeleted, QList<qint64>({1004}));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO IN (1005, 1006)"), 2);
    EXPECT_EQ(voucherTotal(1006), m("999"));
    EXPECT_EQ(voucherTotal(1001), m("34"));   // the paid and frozen lines left
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001"), 4);
    EXPECT_EQ(ledgerProblems(c(), before), QStringList());
}

TEST_F(Reductions, RefusalsAndFailuresWriteNothing)
{
    QList<ReductionOffer> o = offer();
    toggleTick(o, 2);
    EXPECT_EQ(saveReduction(c(), settings, input(o, "  "), kNow).outcome, ReductionOutcome::NoDescription);
    EXPECT_EQ(saveReduction(c(), settings, input(offer()), kNow).outcome, ReductionOutcome::NothingTicked);
    ReductionInput badDate = input(o);
    badDate.ISLTAR = {};
    EXPECT_EQ(saveReduction(c(), settings, badDate, kNow).outcome, ReductionOutcome::BadDate);

    // Paid at another desk after the fill: the save refuses rather than remove less than shown.
    c().exec("UPDATE THKTHS SET THSFISNO=80, MAKNO=1 WHERE HARNO=5011");
    before = ledgerRows(c());
    EXPECT_EQ(saveReduction(c(), settings, input(o), kNow).outcome, ReductionOutcome::Changed);

    // A failure after the lines were locked.
    QList<ReductionOffer> fresh = offer();
    toggleTick(fresh, 0);
    ReductionHooks hooks;
    hooks.afterLock = [] { throw db::DbError(QStringLiteral("bağlantı koptu")); };
    const ReductionResult failed = saveReduction(c(), settings, input(fresh), kNow, hooks);
    EXPECT_EQ(failed.outcome, ReductionOutcome::Failed);
    EXPECT_EQ(failed.error, "bağlantı koptu");

    EXPECT_EQ(ledgerRows(c()), before);
    EXPECT_EQ(archived(), 0);
    EXPECT_EQ(audits("Y"), 0);

    // A taxpayer without open lines gets an empty offer.
    EXPECT_TRUE(THKDOLDUR(c(), 2, 999).isEmpty());
}

TEST_F(Reductions, UndoBringsAWholeVoucherBackWithItsNumber)
{
    addVoucher(c(), 1004, {{5031, 25, 5}, {5032, 25, 0, 0, 0, 0, 0, 0, 0, QDate(2024, 11, 30)}}, 17);
    before = ledgerRows(c());
    ASSERT_EQ(reduce({5031}).outcome, ReductionOutcome::Saved);
    ASSERT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=1004"), 0);

    const ReductionListRow row = listRow(1004);
    EXPECT_EQ(row.TOPLAM(), m("55"));
    EXPECT_EQ(row.BILGI, "AHMET YILMAZ");
    const UndoResult u = undoReduction(c(), settings, row, kNow);
    ASSERT_EQ(u.outcome, UndoOutcome::Restored) << u.error.toStdString();
    const auto header = loadVoucher(c(), {101, 1, 1004});
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->THSDUR, "T");
    EXPECT_EQ(header->ACIK, "AZALTAN GERİ ALMA");
    EXPECT_EQ(header->DUZ, "AYŞE DEMİR TAHAKKUK ");
    EXPECT_EQ(header->USRNO, 4);
    EXPECT_EQ(header->IRSNO, 17);
    EXPECT_EQ(header->TUTAR, m("55"));
    const QList<LedgerLine> lines = loadLines(c(), {101, 1, 1004});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].HARNO, 5031);
    EXPECT_EQ(lines[0].KDV, m("5"));
    EXPECT_FALSE(lines[1].paid());
    EXPECT_EQ(archived(), 0);
    EXPECT_EQ(c().scalar("SELECT ACIK FROM IZLEM WHERE BOLUM='AZALTAN' AND TUR='S'").toString(),
              "Abone No:1Mük Adı:AHMET YILMAZ Fiş No:1004 Tarih:10.06.2024 Tutar:55.00");
    EXPECT_TRUE(reductionList(c(), {}).isEmpty());
    EXPECT_EQ(ledgerProblems(c(), before), QStringList());
}

TEST_F(Reductions, UndoOfTwoReductionsOfOneVoucherRestoresBoth)
{
    ASSERT_EQ(reduce({5012}).outcome, ReductionOutcome::Saved);
    ASSERT_EQ(reduce({5013}, "İKİNCİ").outcome, ReductionOutcome::Saved);
    EXPECT_EQ(voucherTotal(1002), m("120"));
    const QList<ReductionListRow> rows = reductionList(c(), {});
    ASSERT_EQ(rows.size(), 2);
    c().exec("UPDATE TAHAK SET TUTAR=1 WHERE THKFISNO=1002");   // a total gone wrong is set right too
    const UndoResult u = undoReduction(c(), settings, rows[1], kNow);
    ASSERT_EQ(u.outcome, UndoOutcome::Restored) << u.error.toStdString();
    EXPECT_EQ(u.restored, 2);
    EXPECT_EQ(voucherTotal(1002), m("210"));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1002"), 4);
    EXPECT_TRUE(reductionList(c(), {}).isEmpty());
    EXPECT_EQ(ledgerProblems(c(), before), QStringList());
}

TEST_F(Reductions, UndoRefusals)
{
    ASSERT_EQ(reduce({5012}).outcome, ReductionOutcome::Saved);
    const ReductionListRow row = listRow(1002);
    const auto afterReduction = ledgerRows(c());

    // Logins on, right 127 without K "E": nothing happens.
    c().exec("UPDATE RIGHTS SET G='E', K='H', D='E', S='E' WHERE HNO=1 AND KOD=127");
    settings.ETANIM.UDUR = "1";
    settings.rights.RIGHTSAKTAR(c(), 1);
    EXPECT_EQ(undoReduction(c(), settings, row, kNow).outcome, UndoOutcome::NotAllowed);
    EXPECT_EQ(ledgerRows(c()), afterReduction);
    c().exec("UPDATE RIGHTS SET K='E' WHERE HNO=1 AND KOD=127");
    settings.rights.RIGHTSAKTAR(c(), 1);

    // The line number is in the ledger again: refused, nothing written.
    addVoucher(c(), 1007, {{5012, 1}});
    const auto withClash = ledgerRows(c());
    EXPECT_EQ(undoReduction(c(), settings, row, kNow).outcome, UndoOutcome::AlreadyInLedger);
    EXPECT_EQ(ledgerRows(c()), withClash);
    EXPECT_EQ(archived(), 1);
    c().exec("DELETE FROM THKTHS WHERE THKFISNO=1007");
    c().exec("DELETE FROM TAHAK WHERE THKFISNO=1007");

    // The voucher went to accounting after the reduction: it keeps the total the accounting took
    // (150.00, not 210.00 again), refused with the accrual screens' transferred message.
    c().exec("UPDATE TAHAK SET IRSNO=21 WHERE THKFISNO=1002");
    const auto transferred = ledgerRows(c());
    const UndoResult refused = undoReduction(c(), settings, row, kNow);
    EXPECT_EQ(refused.outcome, UndoOutcome::Transferred);
    EXPECT_EQ(refused.message, ledger::lineGuardMessage(ledger::LineGuard::Transferred, ledger::LineAction::Edit));
    EXPECT_EQ(ledgerRows(c()), transferred);
    EXPECT_EQ(voucherTotal(1002), m("150"));
    EXPECT_EQ(archived(), 1);
    EXPECT_EQ(audits("S"), 0);
    c().exec("UPDATE TAHAK SET IRSNO=0 WHERE THKFISNO=1002");

    ASSERT_EQ(undoReduction(c(), settings, row, kNow).outcome, UndoOutcome::Restored);
    EXPECT_EQ(undoReduction(c(), settings, row, kNow).outcome, UndoOutcome::NotFound);
    EXPECT_EQ(audits("S"), 1);
    EXPECT_EQ(ledgerProblems(c(), before), QStringList());
}

TEST_F(Reductions, ListFilters)
{
    ASSERT_EQ(reduce({5012}).outcome, ReductionOutcome::Saved);
    ASSERT_EQ(reduce({5001}, "İKİNCİ").outcome, ReductionOutcome::Saved);
    struct Case {
        const char* what;
        ReductionListFilter filter;
        QList<qint64> vouchers;
    };
    const QList<Case> cases = {
        {"default", {}, {1001, 1002}},
        {"by voucher", {2, 0, 1, "", true}, {1001, 1002}},
        {"Artan is empty", {2, 0, 2, "", false}, {}},
        {"TÜMÜ equals Azaltan", {2, 0, 0, "", false}, {1001, 1002}},
        {"June", {2, 6, 1, "", false}, {1001, 1002}},
        {"July", {2, 7, 1, "", false}, {}},
        {"registry number", {2, 0, 1, "101", false}, {1001, 1002}},
        {"another registry number", {2, 0, 1, "102", false}, {}},
        {"letters are no filter", {2, 0, 1, "1a'; DROP", false}, {1001, 1002}},
        {"water", {1, 0, 1, "", false}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QList<qint64> got;
        for (const ReductionListRow& r : reductionList(c(), k.filter)) got << r.THKFISNO;
        if (!k.filter.byVoucher) std::sort(got.begin(), got.end());
        EXPECT_EQ(got, k.vouchers);
    }
    EXPECT_EQ(revenueTypeText("2"), "Zerpa");
    EXPECT_EQ(operationKindText("1"), "Azaltan");
    EXPECT_EQ(openDebtOfPerson(c(), 101), m("130") + m("50"));   // 5011, 5013 and the water line
    EXPECT_EQ(openDebtOfPerson(c(), 555), Money());
}

} // namespace
