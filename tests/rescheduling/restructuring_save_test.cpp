/*
 * Checks how the open property-tax lines of one taxpayer are replaced by a restructuring voucher,
 * from the plain split into lines up to the full save in a database. The fixture's prepare gathers
 * the rows, applies an option and keeps the totals a screen would show; a test may then change the
 * ledger, calls saveRestructuring and reads the tables back. A save ends here as Saved, as
 * LinesChanged with rebuilt rows, or with an exception, and the last two must leave the ledger,
 * the archive ESTHK and the audit table IZLEM without any trace of it.
 */
#include "restructuring_fixture.h"

#include "rescheduling/archive.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_save.h"
#include "shell/global_settings.h"

#include <stdexcept>

using namespace rescheduling;
using plan_fixture::Line;
using plan_fixture::addVoucher;
using restructuring_fixture::money;

namespace {

// One THKTHS row read back after a save. KATS stays a QVariant because a cash line must store null
// there, and turning it into Money on reading would hide whether it was null or a written number.
struct SavedLine {
    int YTAKNO, TAKNO;
    QString YHKOD;
    Money TUTAR, TEFE;
    QVariant KATS;
    QDate VTAR;
    QString YIL;
    int DONEM;
};

// Holds what the input and the checks share: SetUp fills law, the input points to settings, and
// prepare writes shown for checkLedger to read. So prepare has to run before checkLedger, and a
// test that swaps the rows must set shown again.
class RestructuringSaveTest : public restructuring_fixture::RestructuringTest {
protected:
    void SetUp() override
    {
        // The base goes first. A failed ASSERT further down makes GoogleTest skip the test body,
        // so no test runs with an unfilled law, from which prepare takes the number, cut-off date
        // and year.
        RestructuringTest::SetUp();
        settings.ETANIM.IZL = "E";
        ASSERT_TRUE(chooseLaw(0, law));   // 7440: due by 31.12.2022, law year 2023
    }

    // The screen after opening for taxpayer 1 and choosing the option.
    RestructuringSaveInput prepare(int option, const QDate& first = QDate(2023, 7, 31))
    {
        RestructuringSaveInput in;
        in.TEKSICNO = 101;
        in.MUKNO = 1;
        in.lawNo = law.CurrentLawNo;
        in.cutOffDate = law.CurrentLawCutOffDate;
        in.lawYear = law.CurrentLawYear;
        // The cut-off date and law year must be set before this call, since the rows are gathered
        // with them. The option is applied to the rows next, and the totals are taken last,
        // because they depend on the amounts the option gave.
        in.rows = gatherRestructuringRows(c(), "2", 101, 1, in.cutOffDate, in.lawYear, rcontext);
        applyOption(in.rows, option);
        in.option = option;
        in.firstDate = first;
        in.TARIH = plan_fixture::kToday;
        in.DUZ = "MEMUR";
        in.USRNO = 4;
        in.now = plan_fixture::kNow;
        in.context = rcontext;
        in.STBILGI = "AHMET YILMAZ";
        in.STABNO = "1";
        in.ETAR = "10.04.2024";
        // A borrowed pointer to the fixture's member: the input must not outlive the test object.
        in.settings = &settings;
        shown = workingTotals(in.rows, option);
        return in;
    }

    QList<SavedLine> savedLines(qint64 THKFISNO)
    {
        // Sorting by YTAKNO and then YHKOD puts the accounts of one instalment next to each other.
        // With two accounts, indexes 0 and 1 belong to instalment 1 and indexes 2 and 3 to
        // instalment 2, which the due-date check relies on.
        QList<SavedLine> out;
        auto q = c().prepare("SELECT YTAKNO,TAKNO,YHKOD,TUTAR,TEFE,KATS,VTAR,YIL,DONEM FROM THKTHS WHERE THKFISNO=:F "
                             "ORDER BY YTAKNO,YHKOD");
        q.bind("F", THKFISNO).exec();
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), Money::fromVariant(q.value(3)),
                        Money::fromVariant(q.value(4)), q.value(5), q.value(6).toDate(), q.value(7).toString().trimmed(),
                        q.value(8).toInt()});
        return out;
    }
    int count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toInt(); }
    Money voucherTotal(qint64 THKFISNO)
    {
        return Money::fromVariant(c().scalar("SELECT TUTAR FROM TAHAK WHERE THKFISNO=:F", {{"F", THKFISNO}}));
    }
    // The ledger after a save: the new voucher carries exactly its lines, and they are what the
    // screen showed as "Yeni Tutar".
    void checkLedger(const RestructuringSaveResult& r)
    {
        // Adds the lines up independently of the header, so a wrong TAHAK total, a cent lost in
        // the split and a difference from the screen each show up.
        Money sum;
        for (const SavedLine& l : savedLines(r.THKFISNO)) sum += l.TUTAR;
        EXPECT_EQ(voucherTotal(r.THKFISNO), sum);
        EXPECT_EQ(sum, shown.STYENI);
        EXPECT_EQ(r.total, shown.STYENI);
        // Every voucher of the taxpayer's property tax carries the sum of its lines.
        auto q = c().prepare("SELECT T.THKFISNO,T.TUTAR,(SELECT SUM(TUTAR+KDV) FROM THKTHS H WHERE "
                             "H.THKFISNO=T.THKFISNO AND H.TUR=T.TUR) FROM TAHAK T WHERE T.TUR='2'");
        // Ordinary vouchers carry TUTAR and KDV: a remaining line of 70 with 5 KDV needs a header
        // of 75.00. The new voucher's header must also equal the sum of TUTAR alone, so its lines
        // may add no KDV. The query starts from the headers, so a line without a TAHAK row is not
        // compared.
        q.exec();
        while (q.next())
            EXPECT_EQ(Money::fromVariant(q.value(1)), Money::fromVariant(q.value(2))) << q.value(0).toLongLong();
    }

    LawInUse law;
    shell::GlobalSettings settings;
    WorkingTotals shown;
};

} // namespace

TEST(RestructuringLines, SplitInCentsWithTheRemainderOnTheLast)
{
    struct Case {
        const char* name;
        RestructuringAccount account;
        int N;
        int lines;
        QString first, last;
    };
    // 100.00 over 12 gives 8.33 a line; eleven of them make 91.63, so the last takes 8.37. For
    // -10.00 over 3, two lines of -3.33 make -6.66 and the last is -3.34. A count of 0 means cash
    // and still gives one line, while an account with a zero amount gives none.
    const QList<Case> cases = {
        {"12 × 100.00", {"01", money("100.00"), money("7.00"), money("9.00")}, 12, 12, "8.33", "8.37"},
        {"cash", {"01", money("100.00"), money("0.70"), Money()}, 0, 1, "100.00", "100.00"},
        {"negative", {"05", money("-10.00"), money("-1.00"), Money()}, 3, 3, "-3.33", "-3.34"},
        {"zero gets no line", {"01", Money(), Money(), Money()}, 12, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<RestructuringLine> lines = restructuringLines({c.account}, c.N, QDate(2023, 7, 31));
        ASSERT_EQ(lines.size(), c.lines);
        // first() and last() need a list that is not empty, so the zero account stops here after
        // its size check.
        if (lines.isEmpty()) continue;
        EXPECT_EQ(lines.first().TUTAR.toPlain(), c.first);
        EXPECT_EQ(lines.last().TUTAR.toPlain(), c.last);
        Money A, X, C;
        for (const RestructuringLine& l : lines) {
            A += l.TUTAR;
            X += l.TEFE;
            C += l.KATS;
        }
        EXPECT_EQ(A, c.account.A);
        EXPECT_EQ(X, c.account.X);
        // A cash line takes no C, so its sum is expected to be zero. For instalments the split
        // must give back the account's C, 9.00 in the first case.
        EXPECT_EQ(C, c.N > 0 ? c.account.C : Money());
    }
}

TEST_F(RestructuringSaveTest, CashOneLinePerAccountArchiveAndAudit)
{
    addVoucher(c(), 10, {Line{5001, 100, 0, QDate(2022, 6, 30)}, Line{5002, 200, 40, QDate(2021, 1, 31), "05", 0, 6}},
               1, 101, QDate(2024, 1, 10), 33);
    RestructuringSaveInput in = prepare(kCashOption);
    ASSERT_EQ(in.rows.size(), 2);
    // An empty string from the guard means the save may go ahead; with no rows it returns
    // kNoDebtCalculated instead.
    EXPECT_EQ(restructuringSaveGuard(in.rows), QString());
    const RestructuringSaveResult r = saveRestructuring(c(), in);
    ASSERT_EQ(r.outcome, RestructuringOutcome::Saved);
    const QList<SavedLine> lines = savedLines(r.THKFISNO);
    ASSERT_EQ(lines.size(), 2);
    for (const SavedLine& l : lines) {
        SCOPED_TRACE(l.YHKOD.toStdString());
        EXPECT_EQ(l.YTAKNO, 1);
        EXPECT_EQ(l.TAKNO, 1);
        EXPECT_TRUE(l.KATS.isNull());
        EXPECT_EQ(l.VTAR, QDate(2023, 7, 31));
        EXPECT_EQ(l.YIL, "2023");
        EXPECT_EQ(l.DONEM, 7);
        // Each account has a single source row here, so matching on YHKOD pairs a new line with
        // exactly the row it replaces. With two rows on one account the line would hold their sum,
        // and this comparison would no longer fit.
        for (const WorkingRow& w : in.rows) {
            if (w.YHKOD != l.YHKOD) continue;
            EXPECT_EQ(l.TUTAR, w.TUT3);
            EXPECT_EQ(l.TEFE, w.TEFETUT(true));   // a tenth of the index, at four decimals
        }
    }
    checkLedger(r);
    auto v = c().prepare("SELECT THSDUR,ACIK,THKTUR,YFISNO,USRNO,TARIH FROM TAHAK WHERE THKFISNO=:F");
    v.bind("F", r.THKFISNO).exec();
    ASSERT_TRUE(v.next());
    EXPECT_EQ(v.value(0).toString(), "A");
    EXPECT_EQ(v.value(1).toString(), "7440 S.K. YAPILANDIRMA");
    EXPECT_EQ(v.value(2).toString(), "6");
    EXPECT_EQ(v.value(3).toLongLong(), r.YFISNO);
    EXPECT_EQ(v.value(4).toInt(), 4);
    // The old lines are archived and gone, and so is their emptied voucher.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO IN (5001,5002)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=10"), 0);
    // The archive is looked up by the YFISNO that the save returned and that the new header also
    // carries. This number ties the old lines to the restructuring that replaced them.
    const QList<ArchiveRow> archive = restructuringArchiveRows(c(), "2", 1, r.YFISNO, 101);
    ASSERT_EQ(archive.size(), 2);
    for (const ArchiveRow& a : archive) {
        EXPECT_EQ(a.ISLTUR, "3");
        EXPECT_EQ(a.ACIK, "7440 SK.Yapılandırma");
        EXPECT_EQ(a.IRSNO, 33);
        EXPECT_EQ(a.THKFISNO, 10);
        EXPECT_EQ(a.THKTAR, QDate(2024, 1, 10));
        // ICRANO belongs to the line and not to the voucher, so two lines archived from voucher 10
        // keep different values.
        EXPECT_EQ(a.ICRANO, a.HARNO == 5002 ? 6 : 0);
    }
    // The audit row, in the same unit.
    auto q = c().prepare("SELECT TUR,BOLUM,KAYNO1,KAYNO2,ACIK FROM IZLEM");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Y");
    EXPECT_EQ(q.value(1).toString(), "7440");
    EXPECT_EQ(q.value(2).toLongLong(), 1);
    EXPECT_EQ(q.value(3).toLongLong(), 101);
    EXPECT_TRUE(q.value(4).toString().startsWith("Ad:AHMET YILMAZ Mük No1 Fiş No:" + QString::number(r.YFISNO)));
    // A second row would mean that one save had logged itself twice.
    EXPECT_FALSE(q.next());
}

TEST_F(RestructuringSaveTest, InstalmentsNegativeAccountAndACutVoucher)
{
    // Voucher 10: one line before the cut-off, one after; voucher 11: a credit on "05".
    addVoucher(c(), 10, {Line{5001, 1000, 0, QDate(2022, 6, 30)}, Line{5002, 70, 5, QDate(2023, 6, 30)}});
    addVoucher(c(), 11, {Line{5003, 300, 60, QDate(2020, 3, 31), "05"}, Line{5004, -500, 0, QDate(2020, 4, 30), "05"}});
    RestructuringSaveInput in = prepare(3);   // 24 instalments
    // Four lines were added, but 5002 falls due on 30.06.2023, after the cut-off of 31.12.2022, so
    // three rows are gathered.
    ASSERT_EQ(in.rows.size(), 3);
    const QList<RestructuringAccount> accounts = restructuringAccounts(in.rows, 3);
    ASSERT_EQ(accounts.size(), 2);
    // 300 plus 60 KDV minus 500 leaves -140 before any index is added. Such a credit is split over
    // the instalments like a debt, with negative lines, and not dropped: that is why 48 lines, 24
    // for each account, are expected.
    ASSERT_LT(accounts[1].A, Money());   // "05" is a credit
    const RestructuringSaveResult r = saveRestructuring(c(), in);
    ASSERT_EQ(r.outcome, RestructuringOutcome::Saved);
    const QList<SavedLine> lines = savedLines(r.THKFISNO);
    ASSERT_EQ(lines.size(), 48);
    QMap<QString, Money> A, X, C;
    for (const SavedLine& l : lines) {
        // The sums are kept per account and not just as a grand total, so an amount that slipped
        // from one account to the other is noticed.
        A[l.YHKOD] += l.TUTAR;
        X[l.YHKOD] += l.TEFE;
        C[l.YHKOD] += Money::fromVariant(l.KATS);
        EXPECT_EQ(l.YTAKNO, l.TAKNO);
    }
    for (const RestructuringAccount& a : accounts) {
        EXPECT_EQ(A[a.YHKOD], a.A);
        EXPECT_EQ(X[a.YHKOD], a.X);
        EXPECT_EQ(C[a.YHKOD], a.C);
    }
    // Due dates from 31.07.2023, the shorter day kept.
    const QList<QDate> expected = {QDate(2023, 7, 31), QDate(2023, 8, 31), QDate(2023, 9, 30), QDate(2023, 10, 30),
                                   QDate(2023, 11, 30), QDate(2023, 12, 30), QDate(2024, 1, 30), QDate(2024, 2, 29)};
    // Each date follows from the one before it and not from the first: September cuts 31 to 30,
    // and October then stays on the 30th instead of going back to 31. The step of 2 picks the
    // first account of each instalment.
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[2 * i].VTAR, expected[i]) << i + 1;
    checkLedger(r);
    // The cut voucher keeps its later line with its total repaired; the emptied one is gone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=10"), 1);
    EXPECT_EQ(voucherTotal(10), money("75.00"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=11"), 0);
    // The water voucher is untouched.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO=9000 AND TUTAR=50"), 1);
}

TEST_F(RestructuringSaveTest, ALinePaidMeanwhileStopsTheSaveAndTheRowsAreRebuilt)
{
    addVoucher(c(), 10, {Line{5001, 100, 0, QDate(2022, 6, 30)}, Line{5002, 200, 0, QDate(2021, 1, 31)}});
    RestructuringSaveInput in = prepare(1);
    ASSERT_EQ(in.rows.size(), 2);
    {
        // Another desk collects one line between the opening and F5.
        auto other = testing_support::openDatabase(file);
        // This runs on a second connection to the same file, which goes out of scope before the
        // save. The save therefore meets the payment as a finished change and not as a lock.
        other->exec("UPDATE THKTHS SET THSFISNO=77 WHERE HARNO=5002");
    }
    const RestructuringSaveResult r = saveRestructuring(c(), in);
    EXPECT_EQ(r.outcome, RestructuringOutcome::LinesChanged);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKTUR='6'"), 0);
    // The count of 2 includes the line the other desk collected: a refused save must not remove
    // that one either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=10"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM IZLEM"), 0);
    ASSERT_EQ(r.rebuilt.size(), 1);
    EXPECT_EQ(r.rebuilt[0].HARNO, 5001);
    EXPECT_FALSE(r.rebuilt[0].TUT3.isZero());   // the option was applied again
    // The message names the line that changed, as the screen showed it.
    EXPECT_EQ(r.changedLines, QStringList{"Fiş No:10 Satır No:5002 2024/1 BİNA VERGİSİ"});
    EXPECT_EQ(restructuringChangedMessage(r), kRestructuringDebtChanged + "\nFiş No:10 Satır No:5002 2024/1 BİNA VERGİSİ");
    // With the rebuilt rows the save goes through.
    in.rows = r.rebuilt;
    shown = workingTotals(in.rows, in.option);
    const RestructuringSaveResult again = saveRestructuring(c(), in);
    ASSERT_EQ(again.outcome, RestructuringOutcome::Saved);
    checkLedger(again);
    // 5002 was not among the rebuilt rows, so the save must leave it in THKTHS with its payment
    // number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO=5002 AND THSFISNO=77"), 1);
}

TEST_F(RestructuringSaveTest, AFailureMidSaveWritesNothing)
{
    addVoucher(c(), 10, {Line{5001, 100, 0, QDate(2022, 6, 30)}});
    RestructuringSaveInput in = prepare(5);
    // The hook is called inside the save, so throwing from it breaks off work already under way.
    // The exception must reach the caller as a runtime_error, and what was written before it must
    // be undone.
    in.afterArchive = [] { throw std::runtime_error("injected"); };
    EXPECT_THROW(saveRestructuring(c(), in), std::runtime_error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKTUR='6'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO=5001"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM IZLEM"), 0);
    EXPECT_EQ(voucherTotal(10), money("100.00"));
}

TEST_F(RestructuringSaveTest, NothingToRestructureIsRefused)
{
    // No property-tax voucher is added, so nothing is gathered. The guard is what turns an empty
    // list away, and it has to be asked before saveRestructuring is called.
    RestructuringSaveInput in = prepare(kCashOption);
    EXPECT_TRUE(in.rows.isEmpty());
    EXPECT_EQ(restructuringSaveGuard(in.rows), kNoDebtCalculated);
}

// A line whose payment number is empty (written so by the sibling programs and older versions)
// is open like one with 0: the gathering takes it, the save re-reads it under lock and removes
// it, and so it stops accruing charges outside the restructuring. Paid meanwhile by another desk,
// it stops the save like any other line.
TEST_F(RestructuringSaveTest, ALineWithAnEmptyPaymentNumberIsRestructuredLikeAnOpenOne)
{
    struct Case {
        const char* name;
        int option;
        bool paidMeanwhile;
    };
    const QList<Case> cases = {
        {"cash", kCashOption, false},
        {"12 instalments", 1, false},
        {"paid by another desk after the opening", 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // GoogleTest has already run SetUp once. It is called again because the cases reuse
        // vouchers 10 and 11 and the same line numbers, so each needs a ledger of its own.
        SetUp();
        Line empty{5002, 200, 40, QDate(2021, 1, 31), "05"};
        empty.THSFISNO = plan_fixture::nullInt();
        addVoucher(c(), 10, {Line{5001, 100, 0, QDate(2022, 6, 30)}, empty});
        addVoucher(c(), 11, {Line{5003, 60, 0, QDate(2020, 3, 31), "01", plan_fixture::nullInt()}});
        RestructuringSaveInput in = prepare(k.option);
        QList<qint64> gathered;
        for (const WorkingRow& r : in.rows) gathered << r.HARNO;
        // The rows come in order of due date: 2020, 2021, 2022. The list also shows that both
        // lines with a null payment number were picked up beside the ordinary 5001.
        EXPECT_EQ(gathered, QList<qint64>({5003, 5002, 5001}));
        if (k.paidMeanwhile) {
            auto other = testing_support::openDatabase(file);
            other->exec("UPDATE THKTHS SET THSFISNO=77 WHERE HARNO=5002");
        }
        const RestructuringSaveResult r = saveRestructuring(c(), in);
        if (k.paidMeanwhile) {
            EXPECT_EQ(r.outcome, RestructuringOutcome::LinesChanged);
            // Nothing was removed, and the rebuilt rows leave out just the line that was paid.
            // 5003, whose payment number is still null, goes on counting as open.
            EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO IN (5001,5002,5003)"), 3);
            EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 0);
            QList<qint64> rebuilt;
            for (const WorkingRow& w : r.rebuilt) rebuilt << w.HARNO;
            EXPECT_EQ(rebuilt, QList<qint64>({5003, 5001}));
            continue;
        }
        ASSERT_EQ(r.outcome, RestructuringOutcome::Saved);
        checkLedger(r);
        EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO IN (5001,5002,5003)"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO IN (10,11)"), 0);
        QList<qint64> archived;
        for (const ArchiveRow& a : restructuringArchiveRows(c(), "2", 1, r.YFISNO, 101)) archived << a.HARNO;
        // The archive lists by HARNO while the gathered rows went by due date, so the same three
        // lines are expected in the opposite order.
        EXPECT_EQ(archived, QList<qint64>({5001, 5002, 5003}));
    }
}

// The index amount of each account's lines adds up to the account's own index amount, the sum of
// its rows' four-decimal index amounts, not to that sum rounded to the cent.
TEST_F(RestructuringSaveTest, TheLinesIndexAddsUpToTheAccountsFourDecimalIndexAmount)
{
    struct Case {
        const char* name;
        int option;
    };
    for (const Case& k : {Case{"cash", kCashOption}, Case{"12 instalments", 1}, Case{"36 instalments", 4}}) {
        SCOPED_TRACE(k.name);
        SetUp();
        addVoucher(c(), 10, {Line{5001, 123.45, 0, QDate(2019, 3, 31)}, Line{5002, 77.77, 13.99, QDate(2018, 11, 30), "05"},
                             Line{5003, 10.01, 0, QDate(2021, 5, 31)}});
        RestructuringSaveInput in = prepare(k.option);
        const bool cash = k.option == kCashOption;
        QMap<QString, Money> index;
        // Built from the rows alone, as the yardstick for both the accounts and the saved lines.
        // 5001 and 5003 fall on the same account, so their amounts are added unrounded. The flag
        // must match the option, because cash counts a tenth of the index.
        for (const WorkingRow& w : in.rows) index[w.YHKOD] += w.TEFETUT(cash);
        bool subCent = false;
        for (const Money& x : index) subCent = subCent || x != x.roundedToCents();
        // If the index amounts happened to be whole cents, rounding them would change nothing and
        // the test would pass without proving its point, so this is asserted first.
        ASSERT_TRUE(subCent) << "the case needs an index amount below the cent";
        for (const RestructuringAccount& a : restructuringAccounts(in.rows, k.option)) EXPECT_EQ(a.X, index.value(a.YHKOD));
        const RestructuringSaveResult r = saveRestructuring(c(), in);
        ASSERT_EQ(r.outcome, RestructuringOutcome::Saved);
        QMap<QString, Money> saved;
        for (const SavedLine& l : savedLines(r.THKFISNO)) saved[l.YHKOD] += l.TEFE;
        // Comparing whole maps also catches an account that is missing or extra, not just a
        // different sum.
        EXPECT_EQ(saved, index);
        checkLedger(r);
    }
}

// A line whose voucher header is missing is gathered by the screen and read again by the save
// the same way: it is restructured like any other (it made every F5 say that the debt changed).
TEST_F(RestructuringSaveTest, ALineWithoutItsVoucherHeaderIsRestructuredLikeAnyOther)
{
    addVoucher(c(), 10, {Line{5001, 100, 0, QDate(2022, 6, 30)}});
    addVoucher(c(), 11, {Line{5002, 80, 0, QDate(2021, 6, 30)}, Line{5003, 20, 0, QDate(2023, 6, 30)}});
    // Leaves 5002 and 5003 without a header. 5002 fell due before the cut-off and belongs in the
    // restructuring; 5003, due in June 2023, does not.
    c().exec("DELETE FROM TAHAK WHERE THKFISNO=11");
    RestructuringSaveInput in = prepare(1);
    QList<qint64> gathered;
    for (const WorkingRow& w : in.rows) gathered << w.HARNO;
    ASSERT_EQ(gathered, QList<qint64>({5002, 5001}));
    const RestructuringSaveResult r = saveRestructuring(c(), in);
    ASSERT_EQ(r.outcome, RestructuringOutcome::Saved) << restructuringChangedMessage(r).toStdString();
    checkLedger(r);
    // Both lines are archived and gone; the header stays missing, the later line stays open.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO IN (5001,5002)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO=5003"), 1);
    QList<qint64> archived;
    for (const ArchiveRow& a : restructuringArchiveRows(c(), "2", 1, r.YFISNO, 101)) {
        archived << a.HARNO;
        if (a.HARNO == 5002) {
            EXPECT_EQ(a.THKFISNO, 11);
            // The line itself carries voucher number 11, but the date stood in the deleted header,
            // so the archive row has none.
            EXPECT_FALSE(a.THKTAR.isValid());
        }
    }
    EXPECT_EQ(archived, QList<qint64>({5001, 5002}));
}

// The lines that changed are named in the message: paid, changed or new, in that order of rows.
TEST_F(RestructuringSaveTest, TheChangedMessageNamesEveryLineThatChanged)
{
    addVoucher(c(), 10, {Line{5001, 100, 0, QDate(2022, 6, 30)}, Line{5002, 200, 0, QDate(2021, 1, 31)},
                         Line{5003, 300, 0, QDate(2020, 1, 31)}});
    // The rows are gathered before the changes, so they still hold 5001 with 100 and 5003 as
    // unpaid. The save finds the differences by reading the lines again.
    RestructuringSaveInput in = prepare(1);
    {
        auto other = testing_support::openDatabase(file);
        other->exec("UPDATE THKTHS SET TUTAR=150 WHERE HARNO=5001");
        other->exec("UPDATE THKTHS SET THSFISNO=77 WHERE HARNO=5003");
    }
    // Due in 2019 and so before the cut-off, this line would belong to the restructuring although
    // the clerk has not seen it. New debt must stop the save just as a changed line does.
    addVoucher(c(), 12, {Line{5004, 10, 0, QDate(2019, 1, 31)}});
    const RestructuringSaveResult r = saveRestructuring(c(), in);
    ASSERT_EQ(r.outcome, RestructuringOutcome::LinesChanged);
    // 5002 did not change and is not named. 5004 comes last although its due date is the oldest.
    EXPECT_EQ(r.changedLines, (QStringList{"Fiş No:10 Satır No:5003 2024/1 BİNA VERGİSİ",
                                           "Fiş No:10 Satır No:5001 2024/1 BİNA VERGİSİ",
                                           "Fiş No:12 Satır No:5004 2024/1 BİNA VERGİSİ"}));
    EXPECT_TRUE(restructuringChangedMessage(r).startsWith(kRestructuringDebtChanged + "\n"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 0);
}
