/*
 * Checks that saving a plan replaces the old debt as a whole or not at all, and that a saved plan
 * can be read back. prepare goes through the steps before a save: gather the lines, group them
 * into accounts, build the plan and pass the guard. KAYITISLEMI then writes the plan's voucher,
 * moves the old lines to the archive and adjusts the vouchers they came from, in one transaction.
 * The tests read the tables directly afterwards. Vouchers have to be added before prepare, because
 * the save compares the ledger with what was gathered there.
 */
#include "plan_fixture.h"

#include "rescheduling/archive.h"
#include "rescheduling/instalment_save.h"
#include "rescheduling/instalment_view.h"

#include <QSqlRecord>

using namespace rescheduling;
using plan_fixture::Line;
using plan_fixture::money;

namespace {

// The fields follow the column order of the SELECT in savedLines, which fills them by position.
struct SavedLine {
    int TAKNO;
    QString YHKOD;
    Money TUTAR, KDV, GEC, TEFE, KATS;
    QDate VTAR;
};

class PlanSaveTest : public plan_fixture::PlanTest {
protected:
    // The screen's state after opening for taxpayer 1 and building a plan.
    PlanSaveInput prepare(int N, PlanOptions options, const std::function<void(QList<AccountRow>&)>& edit = {})
    {
        PlanSaveInput in;
        in.TEKSICNO = 101;
        in.MUKNO = 1;
        // The plan number is drawn before the save, so a test can search for it even after a save
        // that was refused or failed.
        in.TAKFISNO = c().nextGeneratorValue("TAKFISNO");
        in.lines = gatherOpenLines(c(), "2", 101, 1, context);
        in.accounts = accountRows(in.lines, kDeferralRate);
        // The edit runs after the deferral has been worked out. Changing a charge here leaves TUT1
        // as it was unless the edit sets it too.
        if (edit) edit(in.accounts);
        in.options = options;
        in.N = N;
        in.firstDate = QDate(2024, 5, 10);
        in.TARIH = plan_fixture::kToday;
        // Longer than the 20 characters that are stored, so that the cut is tested.
        in.DUZ = "VERGİ MEMURU ÇOK UZUN BİR İSİM";
        in.USRNO = 4;
        in.today = plan_fixture::kToday;
        const PlanResult plan = buildPlan(in.accounts, {}, options, QString::number(N), in.firstDate);
        EXPECT_TRUE(plan.built()) << plan.message.toStdString();
        // An empty text is the guard's consent. Without this check a save could be tested with
        // totals that the guard would have turned away.
        EXPECT_EQ(saveGuardMessage(debtTotals(in.accounts), planTotals(plan.rows), in.TARIH), QString());
        // The rows are kept only for comparison and are not part of the save's input, so the saved
        // lines are checked against a plan built separately.
        planRows = plan.rows;
        return in;
    }

    QList<SavedLine> savedLines(qint64 THKFISNO)
    {
        QList<SavedLine> out;
        // The expected lists rely on this order: instalment first, then account code within it.
        auto q = c().prepare("SELECT TAKNO,YHKOD,TUTAR,KDV,GEC,TEFE,KATS,VTAR FROM THKTHS WHERE THKFISNO=:F "
                             "ORDER BY TAKNO,YHKOD");
        q.bind("F", THKFISNO).exec();
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString(), Money::fromVariant(q.value(2)),
                        Money::fromVariant(q.value(3)), Money::fromVariant(q.value(4)), Money::fromVariant(q.value(5)),
                        Money::fromVariant(q.value(6)), q.value(7).toDate()});
        return out;
    }

    Money voucherTotal(qint64 THKFISNO)
    {
        return Money::fromVariant(c().scalar("SELECT TUTAR FROM TAHAK WHERE THKFISNO=:F", {{"F", THKFISNO}}));
    }

    Money linesTotal(qint64 THKFISNO)
    {
        Money sum;
        // GEC is not added, because charge and deferral are already inside TUTAR on a plan's
        // lines. Only VAT stands beside it.
        for (const SavedLine& l : savedLines(THKFISNO)) sum += l.TUTAR + l.KDV;
        return sum;
    }

    int count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toInt(); }

    // The gathered lines are overdue and bring a real late charge, which would blur the expected
    // cents. It is removed here and the deferral is set again without it: 118.00 × 0.0183 =
    // 2.1594, so 2.16.
    void zeroCharges(QList<AccountRow>& accounts, bool deferral)
    {
        for (AccountRow& a : accounts) {
            a.GEC = Money();
            a.TUT1 = deferral ? (a.TUTAR + a.KDV).multipliedByHalfEven(kDeferralRate).roundedToCents() : Money();
        }
    }

    QList<PlanRow> planRows;
};

} // namespace

TEST_F(PlanSaveTest, LinesAreTheSplitPartsAndTheVoucherTheirSum)
{
    struct Case {
        const char* name;
        QList<Line> lines;
        int N;
        PlanOptions options;
        QString charge;      // the account's charge as edited; empty: no charge, no deferral base
        bool deferral;
        QStringList TUTAR, KDV, TEFE, KATS;
        QString voucher;
        QStringList rows;
    };
    // A saved line's TUTAR is its share of the principal plus charge and deferral, with VAT beside
    // it. With deferral that is 50.00 + 2.16 = 52.16, and 2 × (52.16 + 9.00) = 122.32 for the
    // voucher. With a charge of 5.00 it is 50.00 + 2.50 = 52.50 and 123.00. The plan row shows
    // 59.00 in both cases, because it counts principal and VAT only.
    const QList<Case> cases = {
        {"2 × 10.00 in 3", {{1, 10}, {2, 10, 0, QDate(2024, 1, 31), "05"}}, 3, {false, false}, "", false,
         {"3.33", "3.33", "3.33", "3.33", "3.34", "3.34"}, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
         {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}, "20.00",
         {"6.66", "6.66", "6.68"}},
        {"100 + 18 VAT in 2", {{1, 100, 18, QDate(2024, 1, 31), "05"}}, 2, {false, false}, "", false,
         {"50.00", "50.00"}, {"9.00", "9.00"}, {"0.00", "0.00"}, {"0.00", "0.00"}, "118.00", {"59.00", "59.00"}},
        {"deferral on", {{1, 100, 18, QDate(2024, 1, 31), "05"}}, 2, {true, false}, "", true, {"52.16", "52.16"},
         {"9.00", "9.00"}, {"0.00", "0.00"}, {"2.16", "2.16"}, "122.32", {"59.00", "59.00"}},
        {"charge 5.00 on", {{1, 100, 18, QDate(2024, 1, 31), "05"}}, 2, {false, true}, "5.00", false,
         {"52.50", "52.50"}, {"9.00", "9.00"}, {"2.50", "2.50"}, {"0.00", "0.00"}, "123.00", {"59.00", "59.00"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The framework has already run this once; calling it again gives each case its own
        // database, so voucher 1001 and the line numbers can be used afresh.
        SetUp();
        plan_fixture::addVoucher(c(), 1001, k.lines);
        PlanSaveInput in = prepare(k.N, k.options, [&](QList<AccountRow>& accounts) {
            // The charge is set after the clearing, or it would be wiped again. It also stays out
            // of the deferral this way.
            zeroCharges(accounts, k.deferral);
            if (!k.charge.isEmpty()) accounts[0].GEC = money(k.charge);
        });
        QStringList rows;
        for (const PlanRow& r : planRows) rows << r.TUTAR.toPlain();
        EXPECT_EQ(rows, k.rows);
        const SaveResult saved = KAYITISLEMI(c(), in);
        ASSERT_EQ(saved.outcome, SaveOutcome::Saved);
        QStringList TUTAR, KDV, TEFE, KATS;
        for (const SavedLine& l : savedLines(saved.THKFISNO)) {
            TUTAR << l.TUTAR.toPlain();
            KDV << l.KDV.toPlain();
            TEFE << l.TEFE.toPlain();
            KATS << l.KATS.toPlain();
            // The charge is stored in TEFE and the deferral in KATS. A value in GEC as well would
            // keep the same charge in two places.
            EXPECT_TRUE(l.GEC.isZero());
        }
        EXPECT_EQ(TUTAR, k.TUTAR);
        EXPECT_EQ(KDV, k.KDV);
        EXPECT_EQ(TEFE, k.TEFE);
        EXPECT_EQ(KATS, k.KATS);
        EXPECT_EQ(voucherTotal(saved.THKFISNO), money(k.voucher));
        EXPECT_EQ(voucherTotal(saved.THKFISNO), linesTotal(saved.THKFISNO));

        // The voucher: the plan's number, paid line by line, the issuer cut to its column.
        auto v = c().prepare("SELECT TAKFISNO,THSDUR,ACIK,DUZ,USRNO,TARIH,MUKNO,TEKSICNO FROM TAHAK WHERE THKFISNO=:F");
        v.bind("F", saved.THKFISNO).exec();
        ASSERT_TRUE(v.next());
        EXPECT_EQ(v.value(0).toLongLong(), in.TAKFISNO);
        EXPECT_EQ(v.value(1).toString(), "A");
        EXPECT_EQ(v.value(2).toString(), "TAKSİTLENDİRME");
        EXPECT_EQ(v.value(3).toString(), in.DUZ.left(20));
        EXPECT_EQ(v.value(4).toInt(), 4);
        EXPECT_EQ(v.value(5).toDate(), plan_fixture::kToday);

        // The replaced lines are only in the archive, with their instalment number.
        EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001"), 0);
        const QList<ArchiveRow> archived = planArchiveRows(c(), "2", 101, 1, in.TAKFISNO);
        ASSERT_EQ(archived.size(), k.lines.size());
        EXPECT_EQ(archived[0].ISLTUR, "2");
        EXPECT_EQ(archived[0].TAKNO, 1);
        EXPECT_EQ(archived[0].ISLTAR, plan_fixture::kToday);
        // Date and text come from the old voucher's header. That header is deleted once its last
        // line is gone, so the archive row has to hold its own copy.
        EXPECT_EQ(archived[0].THKTAR, QDate(2024, 1, 10));
        EXPECT_EQ(archived[0].ACIK, "FİŞ 1001");
        EXPECT_EQ(archived[0].TUTAR, money(QString::number(k.lines[0].TUTAR)));
        // The water voucher is as it was.
        EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE TUR='1' AND HARNO=9000 AND TUTAR=50"), 1);
        TearDown();
    }
}

TEST_F(PlanSaveTest, OnlyTheVouchersThePlanTouchedChange)
{
    plan_fixture::addVoucher(c(), 1001, {{1, 100}});
    plan_fixture::addVoucher(c(), 1002, {{2, 200, 0, QDate(2024, 2, 29)}}, 1, 101, QDate(2024, 2, 1));
    // 1003 keeps its line due next month.
    plan_fixture::addVoucher(c(), 1003, {{3, 300, 0, QDate(2024, 3, 31)}, {4, 40, 0, QDate(2024, 5, 31)}}, 1, 101,
                             QDate(2024, 3, 1));
    // Being empty is no reason for deletion by itself. Only vouchers that lost their last line to
    // this plan are removed.
    plan_fixture::addVoucher(c(), 1004, {});   // empty before, untouched
    PlanSaveInput in = prepare(3, {true, true});
    const SaveResult saved = KAYITISLEMI(c(), in);
    ASSERT_EQ(saved.outcome, SaveOutcome::Saved);

    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO IN (1001, 1002)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=1004"), 1);
    EXPECT_EQ(voucherTotal(1003), money("40.00"));
    EXPECT_EQ(voucherTotal(1003), linesTotal(1003));
    EXPECT_EQ(voucherTotal(saved.THKFISNO), linesTotal(saved.THKFISNO));
    EXPECT_EQ(savedLines(saved.THKFISNO).size(), 3);   // one account × three instalments

    const QList<ArchivedVoucher> groups = archivedVouchers(planArchiveRows(c(), "2", 101, 1, in.TAKFISNO));
    // One group for each old voucher, in the order of their numbers. The total covers just the
    // lines that were moved, so 1003 shows 300.00 and not its former 340.00.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].THKFISNO, 1001);
    EXPECT_EQ(groups[2].THKFISNO, 1003);
    EXPECT_EQ(groups[2].THKTAR, QDate(2024, 3, 1));
    EXPECT_EQ(groups[2].total(), money("300.00"));
    // The last argument narrows the archive to one old voucher; without it the whole plan is
    // returned.
    EXPECT_EQ(planArchiveRows(c(), "2", 101, 1, in.TAKFISNO, 1002).size(), 1);
    EXPECT_TRUE(planHasArchive(c(), "2", 101, in.TAKFISNO));
    EXPECT_FALSE(planHasArchive(c(), "2", 101, in.TAKFISNO + 1));
}

TEST_F(PlanSaveTest, ChangedDebtWritesNothing)
{
    struct Case {
        const char* name;
        QString change;
    };
    const QList<Case> cases = {
        {"paid", "UPDATE THKTHS SET THSFISNO=77 WHERE HARNO=2"},
        {"planned", "UPDATE THKTHS SET TAKFISNO=5, TAKNO=1 WHERE HARNO=2"},
        {"enforced", "UPDATE THKTHS SET ICRANO=3 WHERE HARNO=2"},
        {"restructured", "UPDATE THKTHS SET YFISNO=4 WHERE HARNO=2"},
        {"amount changed", "UPDATE THKTHS SET TUTAR=99 WHERE HARNO=2"},
        {"a new line", "INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, "
                       "THSFISNO, TAKFISNO, YFISNO, ICRANO) VALUES ('2', 1001, 101, 1, 5, '01', '2024', 1, "
                       "'2024-02-01', 10, 0, 0, 0, 0, 0)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        plan_fixture::addVoucher(c(), 1001, {{1, 100}, {2, 50}});
        PlanSaveInput in = prepare(2, {true, true});
        {
            // Another desk between the opening and F5.
            auto other = testing_support::openDatabase(file);
            other->exec(k.change);
        }
        const SaveResult result = KAYITISLEMI(c(), in);
        EXPECT_EQ(result.outcome, SaveOutcome::LinesChanged);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE TAKFISNO=:T", {{"T", in.TAKFISNO}}), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001 AND HARNO=1"), 1);
        TearDown();
    }
}

TEST_F(PlanSaveTest, AFailureAfterTheArchiveLeavesNothing)
{
    plan_fixture::addVoucher(c(), 1001, {{1, 100}, {2, 50}});
    PlanSaveInput in = prepare(2, {true, true});
    // The hook runs inside the save, when the archive rows exist but the transaction is still
    // open. The count of 2 proves that there is something to roll back; otherwise the empty
    // archive below would prove nothing.
    in.afterArchive = [this] {
        ASSERT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 2);
        throw std::runtime_error("disk full");
    };
    EXPECT_THROW(KAYITISLEMI(c(), in), std::runtime_error);
    // The exception must end the transaction on its way out, since later statements on this
    // connection would otherwise run inside it.
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE TAKFISNO=:T", {{"T", in.TAKFISNO}}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001"), 2);
    EXPECT_EQ(voucherTotal(1001), money("150.00"));
}

TEST_F(PlanSaveTest, GuardsOfF5)
{
    DebtTotals debt;
    debt.DebtPrincipal = money("100.00");
    PlanTotals plan;
    // The checks have an order. A plan total of zero differs from the debt too, but it is reported
    // as a missing plan and not as a mismatch.
    EXPECT_EQ(saveGuardMessage(debt, plan, plan_fixture::kToday), kNoPlanRows);
    // One cent is enough for a refusal; there is no tolerance.
    plan.PlanPrincipal = money("99.99");
    EXPECT_EQ(saveGuardMessage(debt, plan, plan_fixture::kToday), kPrincipalMismatch);
    plan.PlanPrincipal = money("100.00");
    // The date is looked at last, once the principal agrees. A default QDate is invalid and stands
    // for a date that could not be read.
    EXPECT_EQ(saveGuardMessage(debt, plan, QDate()), kWrongVoucherDate);
    EXPECT_EQ(saveGuardMessage(debt, plan, plan_fixture::kToday), QString());
}

TEST_F(PlanSaveTest, ArchiveColumnsAreAddedWhenMissing)
{
    // Puts the archive table into the state of a database that lacks these columns.
    for (const char* column : {"TAKNO", "ICRANO", "EICRNO", "ETUTAR", "SD", "YTAKNO", "TEFE", "KATS"})
        c().exec(QString("ALTER TABLE ESTHK DROP %1").arg(column));
    // The result tells whether something was added, so a second call has nothing to do and returns
    // false. It can be repeated on a table that is already complete.
    EXPECT_TRUE(ensureArchiveColumns(c()));
    EXPECT_FALSE(ensureArchiveColumns(c()));
    auto q = c().prepare("SELECT SD, TAKNO, ICRANO, EICRNO, ETUTAR, YTAKNO, TEFE, KATS FROM ESTHK");
    EXPECT_NO_THROW(q.exec());
}

TEST_F(PlanSaveTest, ViewRebuildsThePlanFromTheLedgerAndTheArchive)
{
    plan_fixture::addVoucher(c(), 1001, {{1, 100, 0, QDate(2024, 1, 31)}, {2, 50, 10, QDate(2024, 2, 29), "05"}});
    PlanSaveInput in = prepare(3, {true, true});
    const SaveResult saved = KAYITISLEMI(c(), in);
    ASSERT_EQ(saved.outcome, SaveOutcome::Saved);
    // Instalment 1 paid, both of its lines.
    c().exec("UPDATE THKTHS SET THSFISNO=500 WHERE THKFISNO=:F AND TAKNO=1", {{"F", saved.THKFISNO}});

    ChargeContext later = context;
    // Five months after the save, instalments 2 and 3, due on 10 June and 10 July, are overdue.
    // The first is past its date as well but paid, and paid takes precedence in its state.
    later.now = QDateTime(QDate(2024, 9, 10), QTime(11, 0));
    const PlanView view = loadPlanView(c(), "2", 101, 1, in.TAKFISNO, later);
    ASSERT_TRUE(view.found);
    EXPECT_EQ(view.TARIH, plan_fixture::kToday);
    EXPECT_EQ(view.DUZ, in.DUZ.left(20));
    EXPECT_EQ(view.count, 3);
    EXPECT_EQ(view.firstDate, QDate(2024, 5, 10));
    EXPECT_EQ(view.deferralRate, money("0.0183"));
    ASSERT_EQ(view.rows.size(), 3);
    // The ledger holds charge and deferral inside TUTAR, so these three comparisons show that the
    // view separates them again and arrives at the rows that were planned.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view.rows[i].TUTAR, planRows[i].TUTAR) << i;   // the principal part
        EXPECT_EQ(view.rows[i].GEC, planRows[i].GEC) << i;
        EXPECT_EQ(view.rows[i].KDV, planRows[i].KDV) << i;
    }
    EXPECT_EQ(view.rows[0].DRM(later.now), "Ödendi");
    EXPECT_EQ(view.rows[1].DRM(later.now), "V.Geçmiş");

    ASSERT_EQ(view.lines.size(), 2);
    const shell::Clock clock = [later] { return later.now; };
    for (const GatheredLine& l : view.lines) {
        Money discount;
        EXPECT_EQ(l.GEC, shell::GECIKMEBEDELI(rates, {}, l.YHKOD, discount, l.TUTAR + l.KDV, l.VTAR,
                                              later.now.date(), clock));
        // The lines are numbered 1 and 2 and were gathered in that order, so the number less one
        // finds the same line in the save's input.
        EXPECT_GT(l.GEC, in.lines[int(l.HARNO - 1)].GEC);   // charged up to today, not to the save
    }
    ASSERT_EQ(view.accounts.size(), 2);
    // Not the figure used for the save: at gathering the deferral also covered the late charge.
    // The view's charge grows with the day it is opened, and a deferral based on it would change
    // each time.
    EXPECT_EQ(view.accounts[0].TUT1, money("1.83"));   // 100 × 0.0183, the charge left out
    EXPECT_EQ(view.accounts[1].TUT1, money("1.10"));   // 60 × 0.0183 = 1.098
}

TEST_F(PlanSaveTest, ViewOfAPlanWithoutArchiveShowsNoDebt)
{
    plan_fixture::Line planned{1, 100};
    planned.TAKFISNO = 40;
    plan_fixture::addVoucher(c(), 1001, {planned});
    // addVoucher gives the plan number to the lines only. The header needs it as well, because
    // here it has to be recognised as a plan's voucher.
    c().exec("UPDATE TAHAK SET TAKFISNO=40 WHERE THKFISNO=1001");
    const PlanView view = loadPlanView(c(), "2", 101, 1, 40, context);
    EXPECT_TRUE(view.found);
    EXPECT_EQ(view.rows.size(), 1);
    // The rows come from the ledger, the replaced debt from the archive. With no archive rows the
    // plan is still found and shown, and its debt side is empty instead of an error.
    EXPECT_TRUE(view.lines.isEmpty());
    EXPECT_TRUE(debtTotals(view.accounts).DebtTotal().isZero());
}

TEST_F(PlanSaveTest, TheLedgerCheckRefusesAChangedFrozenLine)
{
    Line paid{3, 70};
    paid.THSFISNO = 9;
    plan_fixture::addVoucher(c(), 1001, {{1, 100}, {2, 50}, paid});
    PlanSaveInput in = prepare(2, {true, true});
    // Something inside the unit touches a paid line, and another revenue type's line.
    for (const char* change : {"UPDATE THKTHS SET TUTAR=71 WHERE HARNO=3", "UPDATE THKTHS SET KDV=1 WHERE HARNO=9000"}) {
        SCOPED_TRACE(change);
        in.afterArchive = [this, change] { c().exec(change); };
        EXPECT_THROW(KAYITISLEMI(c(), in), std::runtime_error);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001"), 3);
        EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO=3 AND TUTAR=70"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO=9000 AND KDV=0"), 1);
    }
    in.afterArchive = {};
    // The same input, with the same plan number, still saves once the hook is cleared, so the two
    // failed attempts left nothing behind that blocks it.
    EXPECT_EQ(KAYITISLEMI(c(), in).outcome, SaveOutcome::Saved);
    // The voucher held 100 + 50 + 70 = 220.00. The two open lines moved into the plan, and the
    // header is reduced to what remains.
    EXPECT_EQ(voucherTotal(1001), money("70.00"));   // keeps its paid line
}
