// Re-accrual from saved declarations: the grid, the due dates, one table of vouchers (each line's
// account, amount, VAT, due date, period and declaration), the refusals, and a unit that fails at
// its third line. The ledger check runs after every write.

#include "platform/db/db_error.h"
#include "accruals/reaccrual.h"
#include "definitions/revenue_accounts.h"
#include "ledger/accounts_standing.h"
#include "reaccrual_fixture.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace accruals;
using namespace ledger_fixture;
using namespace reaccrual_fixture;

const QDateTime kNow(QDate(2024, 6, 10), QTime(10, 0));
const QDate kDue1(2024, 5, 31);
const QDate kDue2(2024, 11, 30);

Money m(const char* text) { return *Money::parse(QString::fromUtf8(text)); }

class Reaccrual : public ::testing::Test {
protected:
    void SetUp() override { open(10); }
    void open(double KVOR)
    {
        conn = testing_support::openFreshDatabase();
        addReferenceRows(c());
        addTaxAccounts(c(), KVOR);
        settings = {};
        useTaxAccounts(settings);
        settings.LoggedInUserNo = 3;
        before = ledgerRows(c());
    }
    db::Connection& c() { return *conn; }
    ReaccrualInput input(int year, int count, bool consolidated, bool contribution, bool bulk = false)
    {
        const ReaccrualPeriods p = DONEMKONT(c(), year, count);
        ReaccrualInput in;
        in.MUKNO = 1;
        in.slipNo = 500;
        in.taxYear = year;
        in.instalments = p.instalments;
        in.firstDueDate = p.firstDueDate;
        in.secondDueDate = p.secondDueDate;
        in.voucherDate = QDate(2024, 6, 10);
        in.ACIK = QString::number(year) + " TAHAKKUK FİŞİ";
        in.DUZ = "VERGİ MEMURU ÇOK UZUN BİR İSİM";
        in.contribution = contribution;
        in.consolidated = consolidated;
        in.bulkContribution = bulk;
        return in;
    }
    int audits() { return count(c(), "SELECT COUNT(*) FROM IZLEM WHERE BOLUM='BEYAN KAY.'"); }
    // Nothing written: the ledger and the declarations as they were, no audit row, no scratch row.
    void expectNothingWritten(const QString& declarationsBefore)
    {
        EXPECT_EQ(ledgerRows(c()), before);
        EXPECT_EQ(declarationState(), declarationsBefore);
        EXPECT_EQ(audits(), 0);
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM GECTHK"), 0);
    }
    QString declarationState()
    {
        auto q = c().prepare("SELECT BHARNO, YIL, THKFISNO FROM BEYAN ORDER BY BHARNO");
        q.exec();
        QStringList out;
        while (q.next()) out << QString("%1/%2/%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out.join(' ');
    }

    std::unique_ptr<db::Connection> conn;
    shell::GlobalSettings settings;
    QHash<QString, QString> before;
};

TEST_F(Reaccrual, GridGroupsByKindAndRateAndAddsTheContribution)
{
    addDeclaration(c(), {1001, "1", 1, 50000, 100});
    addDeclaration(c(), {1002, "1", 2, 40000, 80});
    addDeclaration(c(), {1003, "1", 2, 10000, 20.5});
    addDeclaration(c(), {1004, "2", 3, 10000, 30});
    addDeclaration(c(), {1005, "3", 1, 5000, 5});
    addDeclaration(c(), {1006, "1", 1, 1000, 999, 2023});   // another year: not in the grid

    const ReaccrualGrid with = reaccrualGrid(c(), settings, 1, 500, 2024, true);
    QStringList rows;
    for (const ReaccrualGridRow& r : with.rows)
        rows << QString("%1|%2|%3|%4|%5").arg(r.label).arg(r.count).arg(r.base.toDisplay(), r.rate.toPlain(0), r.tax.toDisplay());
    EXPECT_EQ(rows, QStringList({"Bina(Mesken)|1|50.000,00|1|100,00", "Bina(İşyeri)|2|50.000,00|2|100,50",
                                 "Arsa|1|10.000,00|3|30,00", "Arazi|1|5.000,00|1|5,00",
                                 "Kültür Varlıklarını Koruma|0|235,50|10|23,55"}));
    EXPECT_EQ(with.screenTotal(), m("259.05"));
    EXPECT_EQ(with.kindTax[0], m("200.50"));

    const ReaccrualGrid without = reaccrualGrid(c(), settings, 1, 500, 2024, false);
    EXPECT_EQ(without.rows.size(), 4);
    EXPECT_EQ(without.screenTotal(), m("235.50"));

    // The box starts cleared before 2006; KVOR 0 gives no contribution even when ticked.
    EXPECT_FALSE(contributionPreset(2005));
    EXPECT_TRUE(contributionPreset(2006));
    c().exec("UPDATE ETANIM SET KVOR=0");
    const ReaccrualGrid noPercent = reaccrualGrid(c(), settings, 1, 500, 2024, true);
    EXPECT_EQ(noPercent.rows.size(), 4);
    EXPECT_EQ(noPercent.contribution, Money());
}

TEST_F(Reaccrual, DueDatesComeFromThePeriodsInTheTaxYear)
{
    ReaccrualPeriods p = DONEMKONT(c(), 2025, 2);
    EXPECT_EQ(p.instalments, 2);
    EXPECT_EQ(p.firstDueDate, QDate(2025, 5, 31));
    EXPECT_EQ(p.secondDueDate, QDate(2025, 11, 30));
    c().exec("UPDATE DONEM SET VTAR='2024-02-29' WHERE TUR='2' AND DON=1");
    EXPECT_EQ(DONEMKONT(c(), 2025, 1).firstDueDate, QDate(2025, 2, 28));
    EXPECT_EQ(DONEMKONT(c(), 2028, 1).firstDueDate, QDate(2028, 2, 29));
    c().exec("DELETE FROM DONEM WHERE TUR='2' AND DON=2");
    EXPECT_EQ(DONEMKONT(c(), 2024, 2).instalments, 0);
    p = DONEMKONT(c(), 2024, 1);
    EXPECT_EQ(p.instalments, 1);
    EXPECT_FALSE(p.secondDueDate.isValid());
    EXPECT_EQ(splitInstalments(m("100.01"), 2), QList<Money>({m("50.01"), m("50.00")}));
    EXPECT_EQ(splitInstalments(m("100.00"), 3), QList<Money>({m("33.33"), m("33.33"), m("33.34")}));
}

TEST_F(Reaccrual, VoucherLinesCaseByCase)
{
    struct Line {
        const char* YHKOD;
        const char* TUTAR;
        const char* KDV;
        QDate VTAR;
        int DONEM;
        qint64 ILGNO;
    };
    struct Extra {
        const char* YHKOD;
        const char* TUTAR;
    };
    struct Case {
        const char* what;
        QList<Declaration> declarations;
        int year;
        int instalments;
        bool consolidated, contribution, bulk;
        double KVOR;
        QList<Extra> extras;
        QList<Line> lines;
        QDate firstPeriod = {};
        bool contributionVat = false;   // the contribution account carries 20 % VAT
    };
    const QList<Case> cases = {
        {"consolidated, two instalments, three kinds",
         {{1001, "1", 2, 1, 100}, {1002, "2", 3, 1, 60}, {1003, "3", 1, 1, 40}},
         2024, 2, true, true, false, 10, {},
         {{"01", "50", "0", kDue1, 1, 0}, {"02", "30", "0", kDue1, 1, 0}, {"03", "20", "0", kDue1, 1, 0},
          {"01", "50", "0", kDue2, 2, 0}, {"02", "30", "0", kDue2, 2, 0}, {"03", "20", "0", kDue2, 2, 0},
          {"04", "10", "0", kDue1, 1, 0}, {"04", "10", "0", kDue2, 2, 0}}},
        {"per declaration: 100.01 split 50.01 + 50.00, tax 0 still gives its lines",
         {{1002, "2", 3, 1, 0}, {1001, "1", 1, 1, 100.01}},
         2024, 2, false, true, false, 10, {},
         {{"01", "50.01", "0", kDue1, 1, 1001}, {"04", "5", "0", kDue1, 1, 1001}, {"01", "50", "0", kDue2, 2, 1001},
          {"04", "5", "0", kDue2, 2, 1001}, {"02", "0", "0", kDue1, 1, 1002}, {"04", "0", "0", kDue1, 1, 1002},
          {"02", "0", "0", kDue2, 2, 1002}, {"04", "0", "0", kDue2, 2, 1002}}},
        {"per declaration, bulk contribution, one instalment, an extra row with VAT",
         {{1001, "1", 2, 1, 80}},
         2024, 1, false, true, true, 10, {{"05", "10"}},
         {{"01", "80", "0", kDue1, 1, 1001}, {"04", "8", "0", kDue1, 1, 0}, {"05", "10", "2", kDue2, 1, 0}}},
        {"KVOR 0: no contribution lines though the box is ticked",
         {{1001, "1", 1, 1, 100}},
         2024, 2, true, true, false, 0, {},
         {{"01", "50", "0", kDue1, 1, 0}, {"01", "50", "0", kDue2, 2, 0}}},
        {"a negative extra row is written",
         {{1001, "1", 1, 1, 100}},
         2024, 1, true, false, false, 10, {{"05", "-10"}, {"05", "3"}},
         {{"01", "100", "0", kDue1, 1, 0}, {"05", "-10", "-2", kDue2, 1, 0}, {"05", "3", "0.6", kDue2, 1, 0}}},
        {"29 February falls on 28 February in a common year",
         {{1001, "1", 1, 1, 100, 2025}},
         2025, 1, true, false, false, 10, {},
         {{"01", "100", "0", QDate(2025, 2, 28), 1, 0}},
         QDate(2024, 2, 29)},
        {"each line's VAT from its own amount, the remainder on the last instalment",
         {{1001, "1", 1, 1, 100.10}},
         2024, 2, true, true, false, 10, {},
         {{"01", "50.05", "0", kDue1, 1, 0}, {"01", "50.05", "0", kDue2, 2, 0}, {"04", "5.01", "1", kDue1, 1, 0},
          {"04", "5", "1", kDue2, 2, 0}},
         {}, true},
        {"year before 2006 without the contribution",
         {{1001, "3", 1, 1, 12.34, 2005}},
         2005, 2, false, false, false, 10, {},
         {{"03", "6.17", "0", QDate(2005, 5, 31), 1, 1001}, {"03", "6.17", "0", QDate(2005, 11, 30), 2, 1001}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        open(k.KVOR);
        if (k.contributionVat) c().exec("UPDATE HESKOD SET KDV='E', KDVOR=20 WHERE TUR='2' AND YHKOD='04'");
        if (k.firstPeriod.isValid()) c().exec("UPDATE DONEM SET VTAR=:V WHERE TUR='2' AND DON=1", {{"V", k.firstPeriod}});
        for (const Declaration& d : k.declarations) addDeclaration(c(), d);
        ReaccrualInput in = input(k.year, k.instalments, k.consolidated, k.contribution, k.bulk);
        ReaccrualExtras extras;
        extras.load(c(), settings);
        for (const Extra& e : k.extras) ASSERT_EQ(extras.add(e.YHKOD, m(e.TUTAR), kNow), declarations::ExtraLineCheck::Stored);
        in.extraLines = extras.rows();
        const ReaccrualGrid grid = reaccrualGrid(c(), settings, 1, 500, k.year, k.contribution);
        ASSERT_EQ(reaccrualPrecheck(grid.screenTotal(), in), ReaccrualOutcome::Saved);

        const ReaccrualResult r = saveReaccrual(c(), settings, in, kNow);
        ASSERT_EQ(r.outcome, ReaccrualOutcome::Saved) << r.error.toStdString();
        EXPECT_EQ(r.screenTotal, grid.screenTotal());
        const QList<LedgerLine> stored = loadLines(c(), {101, 1, r.THKFISNO});
        ASSERT_EQ(stored.size(), k.lines.size());
        for (int i = 0; i < stored.size(); ++i) {
            SCOPED_TRACE(i);
            const Line& e = k.lines[i];
            EXPECT_EQ(stored[i].YHKOD, e.YHKOD);
            EXPECT_EQ(stored[i].TUTAR, m(e.TUTAR));
            EXPECT_EQ(stored[i].KDV, m(e.KDV));
            EXPECT_EQ(stored[i].VTAR, e.VTAR);
            EXPECT_EQ(stored[i].DONEM, e.DONEM);
            EXPECT_EQ(stored[i].ILGNO, e.ILGNO);
            EXPECT_EQ(stored[i].YIL, QString::number(k.year));
        }
        const auto header = loadVoucher(c(), {101, 1, r.THKFISNO});
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->TUTAR, linesTotal(stored));
        EXPECT_EQ(header->TUTAR, r.voucherTotal);
        EXPECT_EQ(header->THKTUR, "1");
        EXPECT_EQ(header->THSDUR, "A");
        EXPECT_EQ(header->DUZ, QString("VERGİ MEMURU ÇOK UZUN BİR İSİM").left(20));
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN WHERE THKFISNO=:T", {{"T", r.THKFISNO}}), k.declarations.size());
        EXPECT_EQ(audits(), 1);
        EXPECT_EQ(ledgerProblems(c(), before), QStringList());
    }
}

TEST_F(Reaccrual, OnlyTheTaxYearMovesAndTheAuditNamesTheVoucher)
{
    addDeclaration(c(), {1001, "1", 1, 1, 100});
    addDeclaration(c(), {1002, "1", 1, 1, 70, 2023});
    addDeclaration(c(), {1003, "1", 1, 1, 70, 2024, 500, 2});   // another taxpayer's
    const ReaccrualResult r = saveReaccrual(c(), settings, input(2024, 2, true, false), kNow);
    ASSERT_EQ(r.outcome, ReaccrualOutcome::Saved) << r.error.toStdString();
    EXPECT_EQ(r.moved, 1);
    EXPECT_EQ(declarationState(), QString("1001/2024/%1 1002/2023/500 1003/2024/500").arg(r.THKFISNO));
    EXPECT_EQ(c().scalar("SELECT ACIK FROM IZLEM WHERE BOLUM='BEYAN KAY.' AND TUR='Y' AND KAYNO1=1").toString(),
              QString("Mük.No:1 B.Yılı:2024 Thk.No:%1 Tutarı:100,00").arg(r.THKFISNO));
    EXPECT_EQ(ledgerProblems(c(), before), QStringList());
}

TEST_F(Reaccrual, RefusalsWriteNothing)
{
    addDeclaration(c(), {1001, "1", 1, 1, 100});
    addDeclaration(c(), {1002, "1", 1, 1, 70, 2023});
    const QString declarations = declarationState();

    // No declaration under the voucher and year.
    ReaccrualInput none = input(2022, 2, true, true);
    EXPECT_EQ(reaccrualPrecheck(reaccrualGrid(c(), settings, 1, 500, 2022, true).screenTotal(), none),
              ReaccrualOutcome::NothingToAccrue);
    EXPECT_EQ(saveReaccrual(c(), settings, none, kNow).outcome, ReaccrualOutcome::NothingToAccrue);
    expectNothingWritten(declarations);

    // A bad date is refused before anything else is asked.
    ReaccrualInput badDate = input(2024, 2, true, true);
    badDate.voucherDate = {};
    EXPECT_EQ(reaccrualPrecheck(m("100"), badDate), ReaccrualOutcome::BadDate);
    EXPECT_EQ(saveReaccrual(c(), settings, badDate, kNow).outcome, ReaccrualOutcome::BadDate);
    expectNothingWritten(declarations);

    // The voucher the declarations name still exists: never written over.
    c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR) VALUES "
             "('2', 500, 101, 1, '2024-01-10', 'A', 0, '1')");
    before = ledgerRows(c());
    EXPECT_EQ(saveReaccrual(c(), settings, input(2024, 2, true, true), kNow).outcome, ReaccrualOutcome::VoucherExists);
    expectNothingWritten(declarations);
    EXPECT_EQ(kReaccrualVoucherExistsMessage.arg(500), "DİKKAT! 500 Nolu Tahakkuk Fişi Mevcut..");
    c().exec("DELETE FROM TAHAK WHERE THKFISNO=500");
    before = ledgerRows(c());

    // No registry number.
    c().exec("UPDATE MUKELLEF SET TEKSICNO=0 WHERE MUKNO=1");
    EXPECT_EQ(saveReaccrual(c(), settings, input(2024, 2, true, true), kNow).outcome, ReaccrualOutcome::BadRegistryNo);
    expectNothingWritten(declarations);
    c().exec("UPDATE MUKELLEF SET TEKSICNO=101 WHERE MUKNO=1");

    // No period 2 while two instalments are chosen: refused until one instalment is chosen.
    c().exec("DELETE FROM DONEM WHERE TUR='2' AND DON=2");
    const ReaccrualInput two = input(2024, 2, true, false);
    EXPECT_EQ(two.instalments, 0);
    EXPECT_EQ(reaccrualPrecheck(m("100"), two), ReaccrualOutcome::BadPeriods);
    EXPECT_EQ(saveReaccrual(c(), settings, two, kNow).outcome, ReaccrualOutcome::BadPeriods);
    expectNothingWritten(declarations);
    const ReaccrualResult one = saveReaccrual(c(), settings, input(2024, 1, true, false), kNow);
    ASSERT_EQ(one.outcome, ReaccrualOutcome::Saved);
    EXPECT_EQ(loadLines(c(), {101, 1, one.THKFISNO}).size(), 1);
    EXPECT_EQ(ledgerProblems(c(), before), QStringList());
}

TEST_F(Reaccrual, AnErrorAtTheThirdLineLeavesNothing)
{
    addDeclaration(c(), {1001, "1", 1, 1, 100});
    addDeclaration(c(), {1002, "2", 1, 1, 50});
    const QString declarations = declarationState();
    ReaccrualHooks hooks;
    hooks.beforeLine = [](int line) {
        if (line == 2) throw db::DbError(QStringLiteral("disk dolu"));
    };
    const ReaccrualResult r = saveReaccrual(c(), settings, input(2024, 2, true, true), kNow, hooks);
    EXPECT_EQ(r.outcome, ReaccrualOutcome::Failed);
    EXPECT_EQ(r.error, "disk dolu");
    expectNothingWritten(declarations);
    // A failure that is not the database's says nothing the clerk could not read.
    hooks.beforeLine = [](int line) {
        if (line == 2) throw std::out_of_range("vector::_M_range_check");
    };
    const ReaccrualResult odd = saveReaccrual(c(), settings, input(2024, 2, true, true), kNow, hooks);
    EXPECT_EQ(odd.outcome, ReaccrualOutcome::Failed);
    EXPECT_EQ(odd.error, QString());
    expectNothingWritten(declarations);
    // The generator moved on, nothing else: a second try writes the voucher.
    const ReaccrualResult again = saveReaccrual(c(), settings, input(2024, 2, true, true), kNow);
    ASSERT_EQ(again.outcome, ReaccrualOutcome::Saved);
    EXPECT_EQ(audits(), 1);
    EXPECT_EQ(ledgerProblems(c(), before), QStringList());
}

// The window listed "05" for its extra rows when it opened; the account was deleted or given
// another code since (in the account screens, at this desk or another: nothing of the ledger
// named it, so nothing stopped that). F5 wrote the row under "05", a code no account has. The
// save reads each extra row's account in its unit and refuses one that is gone, writing nothing.
TEST_F(Reaccrual, AnExtraRowUnderAnAccountGoneSinceTheWindowListedItIsRefused)
{
    enum class Gone { Deleted, Recoded };
    for (const Gone gone : {Gone::Deleted, Gone::Recoded}) {
        SCOPED_TRACE(gone == Gone::Deleted ? "deleted" : "recoded");
        open(10);
        addDeclaration(c(), {1001, "1", 1, 1, 100});
        const QString declarations = declarationState();
        ReaccrualExtras extras;
        extras.load(c(), settings);
        ASSERT_EQ(extras.add("05", m("5"), kNow), declarations::ExtraLineCheck::Stored);
        if (gone == Gone::Deleted) {
            ASSERT_EQ(definitions::deleteAccount(c(), "05"), definitions::AccountDelete::Deleted);
        } else {
            const std::optional<definitions::AccountInput> read = definitions::findAccount(c(), "05");
            ASSERT_TRUE(read.has_value());
            definitions::AccountInput recoded = *read;
            recoded.YHKOD = "76";
            ASSERT_EQ(definitions::saveAccount(c(), recoded, read), definitions::AccountSave::Saved);
        }
        before = ledgerRows(c());
        ReaccrualInput in = input(2024, 2, true, false);
        in.extraLines = extras.rows();
        const ReaccrualResult r = saveReaccrual(c(), settings, in, kNow);
        EXPECT_EQ(r.outcome, ReaccrualOutcome::Failed);
        EXPECT_EQ(r.error, ledger::kAccountGoneMessage.arg("05"));
        expectNothingWritten(declarations);
        EXPECT_EQ(ledgerProblems(c(), before), QStringList());
    }
}

TEST_F(Reaccrual, ExtraRowsRefuseWhatTheEditorRefuses)
{
    ReaccrualExtras extras;
    extras.load(c(), settings);
    QStringList codes;
    for (const auto& a : extras.accounts()) codes << a.YHKOD;
    EXPECT_EQ(codes, QStringList({"05"}));   // the four tax accounts are not offered
    EXPECT_EQ(extras.add("", m("5"), kNow), declarations::ExtraLineCheck::EmptyAccount);
    EXPECT_EQ(extras.add("01", m("5"), kNow), declarations::ExtraLineCheck::UnknownAccount);
    EXPECT_EQ(extras.add("05", m("0.001"), kNow), declarations::ExtraLineCheck::ZeroAmount);
    EXPECT_EQ(extras.add("05", m("5"), kNow), declarations::ExtraLineCheck::Stored);
    EXPECT_EQ(extras.add("05", m("-2.50"), kNow), declarations::ExtraLineCheck::Stored);
    ASSERT_EQ(extras.rows().size(), 2);
    EXPECT_EQ(extras.rows()[1].KAYNO, 2);
    EXPECT_EQ(extras.rows()[1].KDV, m("-0.50"));
    EXPECT_EQ(extras.total(), m("3.00"));
    EXPECT_TRUE(extras.remove(1));
    EXPECT_FALSE(extras.remove(1));
    EXPECT_EQ(extras.total(), m("-3.00"));
}

} // namespace
