// Layouts 1 to 3 as windows: layout 1 back on its first row after the voucher screen, its lookup
// refusing a bad number; layout 2's add and statement doing nothing without a debt; layout 3 empty
// at each opening, opening layouts 1 and 2 without THKFRM; the reductions behind K of 127 with
// a saved reduction refreshing; the deletion's audit prefix of each layout.

#include "accruals/accrual_layout_screens.h"
#include "accruals/reaccrual_screens.h"
#include "accruals/tfrmartazbil.h"
#include "accruals/tfrmthklst1.h"
#include "accruals/tfrmthklst2.h"
#include "accruals/tfrmthklst3.h"
#include "screen_fixture.h"

#include <QAction>
#include <QPushButton>
#include <QTableWidget>

namespace {

using namespace accruals;
using namespace ledger_fixture;

// Each test runs against a small ledger whose rows are kept in before; TearDown compares the
// ledger with that copy. A test that changes the ledger on purpose has to take before again, or it
// fails at its end.
class LayoutWindows : public screen_fixture::AccrualScreens {
protected:
    // Taxpayer 1 gets two vouchers of 150 and 70. Taxpayer 7 shares registry number 101 with him
    // but has no vouchers, which makes him the case without a debt. The copy is taken last, so
    // these rows count as the starting state.
    void SetUp() override
    {
        AccrualScreens::SetUp();
        registerAccrualLayoutScreens(shell::globalSettings(), dm, *store);
        addVoucher(c(), 1001, {{5001, 100}, {5002, 50}});
        addVoucher(c(), 1002, {{5003, 70}});
        c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (7, 101, 'N')");
        before = ledgerRows(c());
    }
    void TearDown() override
    {
        const QStringList problems = ledgerProblems(c(), before);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        AccrualScreens::TearDown();
    }
    // Rewrites the rights of user 1 so that only K of 127 varies: "-" leaves out the row for 127,
    // while "" stores a row with an empty K. The login is completed after the inserts, so the
    // settings take up the new rows.
    void rights127(const QString& K)
    {
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 111, 'E', 'E', 'E', 'E')");
        if (K != "-") c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 127, 'E', :K, 'E', 'E')", {{"K", K}});
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(c(), 1, "ZEMO");
    }
    QHash<QString, QString> before;
};

TEST_F(LayoutWindows, Layout1ReturnsToItsFirstRowAfterTheVoucherScreenAndChecksTypedNumbers)
{
    auto& w = screen<TFRMTHKLST1>("TFRMTHKLST1");
    w.show();
    EXPECT_EQ(w.currentTaxpayerRow(), 0);
    EXPECT_EQ(w.currentTaxpayerNo(), 1);
    // 100 + 50 + 70 = 220, and Money counts 10000 units to one, hence 2200000.
    EXPECT_EQ(w.totals().accrued, Money::fromUnits(2200000));
    w.Lookup(LookupKind::TaxpayerNo, "7");
    EXPECT_EQ(w.currentTaxpayerNo(), 7);
    // Ten digits, one short of a national number: the lookup reports it and stays on taxpayer 7.
    w.Lookup(LookupKind::NationalNo, "1111111111");
    EXPECT_TRUE(messages.texts().contains(kBadNationalNumberMessage));
    EXPECT_EQ(w.currentTaxpayerNo(), 7);

    // The runner returns at once, so New comes back as from a voucher screen that saved nothing.
    setAccrualDialogRunner([](shell::ZForm&) {});
    ASSERT_TRUE(w.runCommand(shell::Command::New));
    EXPECT_EQ(w.currentTaxpayerRow(), 0);
    EXPECT_EQ(w.currentTaxpayerNo(), 1);

    // After a preview the activation leaves the screen as it was.
    w.Lookup(LookupKind::TaxpayerNo, "7");
    shell::globalSettings().PrintingInProgress = true;
    w.FormActivate();
    EXPECT_EQ(w.currentTaxpayerNo(), 7);
    // The settings are global; left at true, the flag would reach later activations.
    shell::globalSettings().PrintingInProgress = false;
    w.hide();
}

TEST_F(LayoutWindows, Layout2AddAndStatementWaitForADebt)
{
    auto& w = screen<TFRMTHKLST2>("TFRMTHKLST2");
    w.show();
    int opened = 0;
    setAccrualDialogRunner([&](shell::ZForm&) { ++opened; });
    w.Lookup(LookupKind::TaxpayerNo, "7");   // no accruals
    EXPECT_EQ(w.currentTaxpayerNo(), 7);
    EXPECT_EQ(w.layoutTotals().base.accrued, Money());
    // The command counts as handled even when it opens nothing, so only the opened counter shows
    // the refusal.
    ASSERT_TRUE(w.runCommand(shell::Command::New));
    w.SpeedButton5->click();
    EXPECT_EQ(opened, 0);

    // Taxpayers 1 and 7 both carry 101, so the number alone does not decide which one is shown.
    w.Lookup(LookupKind::RegistryNo, "101");   // positioned on the last looked-up taxpayer
    EXPECT_EQ(w.currentTaxpayerNo(), 7);
    w.Lookup(LookupKind::TaxpayerNo, "1");
    EXPECT_EQ(w.layoutTotals().totalDebt(), w.layoutTotals().base.remaining() + w.layoutTotals().charges);
    ASSERT_TRUE(w.runCommand(shell::Command::New));
    EXPECT_EQ(opened, 1);
    w.Lookup(LookupKind::TaxpayerNo, "1x");
    EXPECT_TRUE(messages.texts().contains(kBadNumberMessage));
    // Another opening queries nothing: the lists are the previous ones.
    w.hide();
    // A third taxpayer under 101, stored while the window is hidden. A fresh query on show would
    // find him, and the count would not stay at 2.
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (8, 101, 'N')");
    w.show();
    EXPECT_EQ(w.taxpayers().size(), 2);
    EXPECT_EQ(w.currentTaxpayerNo(), 1);
    w.hide();
}

TEST_F(LayoutWindows, Layout3OpensTheOthersWithoutTHKFRMAndStartsEmpty)
{
    auto& gs = shell::globalSettings();
    // Set to a value neither button stands for, so that a write by either of them would show in
    // the check below.
    gs.registry.THKFRM = "3";
    auto& w = screen<TFRMTHKLST3>("TFRMTHKLST3");
    w.show();
    w.Lookup(LookupKind::RegistryNo, "101");
    ASSERT_TRUE(w.shownTaxpayer());
    EXPECT_EQ(w.shownTaxpayer()->MUKNO, 1);
    EXPECT_EQ(w.vouchers().size(), 2);
    QStringList opened;
    setAccrualDialogRunner([&](shell::ZForm& s) { opened << s.objectName(); });
    w.SpeedButton1->click();
    w.SpeedButton2->click();
    // The buttons run against their numbers: SpeedButton1 opens layout 2 and SpeedButton2 layout
    // 1.
    EXPECT_EQ(opened, (QStringList{"TFRMTHKLST2", "TFRMTHKLST1"}));
    EXPECT_EQ(gs.registry.THKFRM, "3");

    // Qt ignores show() on a visible widget, so the new opening below depends on this click having
    // closed the window.
    w.SBCIK->click();
    EXPECT_FALSE(gs.SwitchFamilyLayout);
    w.show();
    EXPECT_FALSE(w.shownTaxpayer());
    EXPECT_TRUE(w.vouchers().isEmpty());
    EXPECT_EQ(w.DBGrid2->rowCount(), 0);
    w.hide();
}

TEST_F(LayoutWindows, ReductionsNeedKOf127AndASavedOneRefreshes)
{
    // The reduction screen, left as after a saved reduction.
    auto& registry = shell::ScreenRegistry::instance();
    registerReaccrualScreens(shell::globalSettings(), dm, *store);
    // The runner holds this by reference: the first round removes 1002, the second 1001.
    qint64 reduced = 1002;
    int opened = 0;
    setAccrualDialogRunner([&](shell::ZForm& s) {
        ++opened;
        // A cast to a reference throws when any other screen is opened, which fails the test.
        auto& reduction = dynamic_cast<TFRMARTAZBIL&>(s);
        EXPECT_EQ(reduction.opening().MUKNO, 1);
        EXPECT_EQ(reduction.opening().TEKSICNO, 101);
        EXPECT_EQ(shell::globalSettings().RevenueTypeFilter, "2");
        // The reduction screen took a voucher out of the ledger.
        c().exec("DELETE FROM THKTHS WHERE THKFISNO=:F", {{"F", reduced}});
        c().exec("DELETE FROM TAHAK WHERE THKFISNO=:F", {{"F", reduced}});
        // Closing with true stands for a saved reduction, after which the layout must read its
        // vouchers and totals again.
        reduction.closeFromButton(true);
    });
    // The rounds share one ledger. Layout 3 goes from two vouchers to one, 220 to 150; layout 1
    // then from one to none, 150 to 0.
    for (const char* name : {"TFRMTHKLST3", "TFRMTHKLST1"}) {
        SCOPED_TRACE(name);
        opened = 0;
        rights127("E");
        auto* w = dynamic_cast<TaxpayerLayoutWindow*>(registry.screen(name));
        ASSERT_NE(w, nullptr);
        w->show();
        if (auto* l1 = dynamic_cast<TFRMTHKLST1*>(w)) l1->Lookup(LookupKind::TaxpayerNo, "1");
        if (auto* l3 = dynamic_cast<TFRMTHKLST3*>(w)) l3->Lookup(LookupKind::TaxpayerNo, "1");
        const int vouchers = int(w->vouchers().size());
        const Money accrued = w->totals().accrued;
        for (const QString K : {"H", "", "-"}) {
            rights127(K);
            // Called directly, not through the action, so the refusal has to come from the handler
            // itself.
            w->ReductionsClick();
            EXPECT_EQ(opened, 0) << K.toStdString();
        }
        EXPECT_TRUE(messages.texts().contains(kNoRightMessage));
        rights127("E");
        w->Reductions->trigger();
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(w->vouchers().size(), vouchers - 1);
        EXPECT_LT(w->totals().accrued, accrued);
        // The voucher was removed on purpose, so the reduced ledger becomes the new starting
        // state.
        before = ledgerRows(c());
        w->hide();
        reduced = 1001;
    }
}

TEST_F(LayoutWindows, DeletionFromEachLayoutWritesItsAuditPrefix)
{
    shell::globalSettings().ETANIM.IZL = "E";
    struct Case {
        const char* screen;
        const char* prefix;
    };
    // The prefixes are compared as written; layout 2 has its own spelling.
    const Case cases[] = {{"TFRMTHKLST1", "Mük.No:"}, {"TFRMTHKLST2", "MUK No:"}, {"TFRMTHKLST3", "Mük.No:"}};
    qint64 number = 2001;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.screen);
        // Each layout deletes a voucher of its own, 2001 to 2003, so an audit row from an earlier
        // round cannot satisfy a later count.
        addVoucher(c(), number, {{number * 10, 5}});
        before = ledgerRows(c());
        auto* w = dynamic_cast<TaxpayerLayoutWindow*>(shell::ScreenRegistry::instance().screen(k.screen));
        ASSERT_NE(w, nullptr);
        w->show();
        if (auto* l1 = dynamic_cast<TFRMTHKLST1*>(w)) l1->Lookup(LookupKind::TaxpayerNo, "1");
        if (auto* l2 = dynamic_cast<TFRMTHKLST2*>(w)) l2->Lookup(LookupKind::TaxpayerNo, "1");
        if (auto* l3 = dynamic_cast<TFRMTHKLST3*>(w)) l3->Lookup(LookupKind::TaxpayerNo, "1");
        // The row is found by voucher number, without relying on the list's order; -1 stops the
        // test before anything is deleted.
        int row = -1;
        for (int i = 0; i < w->vouchers().size(); ++i)
            if (w->vouchers()[i].THKFISNO == number) row = i;
        ASSERT_GE(row, 0);
        w->DBGrid2->setCurrentCell(row, 0);
        // The answer must be ready before the command runs, since the question comes up inside it.
        messages.answer(true);
        ASSERT_TRUE(w->runCommand(shell::Command::Delete));
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=:F", {{"F", number}}), 0);
        // For layout 1 the text begins "Mük.No:1 Fiş No:2001"; whatever follows the voucher number
        // is left open.
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM WHERE ACIK STARTING WITH :A",
                        {{"A", QString("%1%2 Fiş No:%3").arg(k.prefix).arg(1).arg(number)}}),
                  1);
        before = ledgerRows(c());
        w->hide();
        ++number;
    }
}

} // namespace
