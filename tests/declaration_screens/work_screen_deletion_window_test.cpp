/*
 * Drives the work screen through its menu actions against a fresh test database, covering
 * deletions at four levels and the printing of an accrual voucher. A deletion step selects a row,
 * queues the answers to the coming questions, triggers the action, then compares the reloaded
 * lists with SQL counts. Those steps share one window and one database, so their order matters:
 * each works on what the earlier ones left. The voucher test captures the form handed to the
 * report layout and compares it with the counters on the screen.
 */
#include "declaration_screens/tfrmbeylst.h"
#include "declaration_screens/work_screen_deletions.h"
#include "work_screen_fixture.h"

#include "platform/report/scripted_print_dialogs.h"
#include "shell/report_kit.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTableWidget>

using namespace declaration_screens;

namespace {

// The work screen's menu items reach the deletes and the voucher, and reload what they change.
class WorkScreenDeletionWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        work_fixture::addTown(dm.main());
        settings = form_fixture::settingsOf(dm.main());
        settings.registry.SORDRM = "U";
        settings.registry.UYRDUR = "H";
        settings.ETANIM.UDUR = "0";
        // The town only puts THKFISNO 70 on declarations. This adds the TAHAK row itself, without
        // which the later check for zero TAHAK rows would pass with nothing deleted.
        work_fixture::addVoucher(dm.main(), 70, 101, 1, QDate(2024, 3, 1));
    }
    qint64 count(const QString& sql) { return dm.main().scalar(sql).toLongLong(); }
    // Gives the first matching index or -1, so the tests use it both to find a row and to show
    // that it has gone.
    static int rowOf(const QList<YearGroup>& groups, qint64 THKFISNO)
    {
        for (int i = 0; i < groups.size(); ++i)
            if (groups[i].THKFISNO == THKFISNO) return i;
        return -1;
    }
    static int rowOf(const QList<PropertyRow>& properties, qint64 EMHARNO)
    {
        for (int i = 0; i < properties.size(); ++i)
            if (properties[i].EMHARNO == EMHARNO) return i;
        return -1;
    }

    // The window is built on dm and settings as a local of each test, so it is destroyed before
    // these members.
    shell::TDM dm;
    shell::GlobalSettings settings;
    shell::ScriptedMessages messages;
};

TEST_F(WorkScreenDeletionWindow, MenuDeletesReloadTheirLists)
{
    TFRMBEYLST w(dm, settings);
    w.show();
    ASSERT_EQ(w.currentTaxpayer()->MUKNO, 1);

    // Year group of voucher 70: its rows go and the year list no longer shows it.
    const int group = rowOf(w.yearGroups(), 70);
    ASSERT_GE(group, 0);
    w.selectYearGroupRow(group);
    messages.answer(true);
    w.mnTopluBeyanSil->trigger();
    EXPECT_EQ(rowOf(w.yearGroups(), 70), -1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BEYAN WHERE THKFISNO=70"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=70"), 0);

    // One row of voucher 71's save: it goes, the group keeps its other row.
    const int save = rowOf(w.yearGroups(), 71);
    ASSERT_GE(save, 0);
    w.selectYearGroupRow(save);
    ASSERT_EQ(w.declarationRows().size(), 2);
    // The two rows may come in either order. Field 32 must be the one deleted, because the
    // property step below still counts the declaration of plot 21.
    const int field = w.declarationRows().first().EMHARNO == 32 ? 0 : 1;
    w.selectDeclarationRow(field);
    ASSERT_EQ(w.currentDeclarationRow()->EMHARNO, 32);
    // Kept as a plain number before the trigger, since the delete reloads the list the row comes
    // from.
    const qint64 removed = w.currentDeclarationRow()->BHARNO;
    messages.answer(true);
    w.mnBeyanSil->trigger();
    ASSERT_EQ(w.declarationRows().size(), 1);
    EXPECT_NE(w.declarationRows().first().BHARNO, removed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BEYAN WHERE THKFISNO=71"), 1);

    // Plot 21, declared in the working year: two questions; its declaration stays.
    const int property = rowOf(w.properties(), 21);
    ASSERT_GE(property, 0);
    w.selectPropertyRow(property);
    messages.answer(true);
    messages.answer(true);
    w.mnZerpaSil->trigger();
    EXPECT_EQ(rowOf(w.properties(), 21), -1);
    EXPECT_EQ(messages.texts().filter("Zerpa").size(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BEYAN WHERE EMHARNO=21"), 1);

    // Taxpayer 3 has nothing: he goes and the list is read again from the first taxpayer.
    w.selectTaxpayerRow(2);
    ASSERT_EQ(w.currentTaxpayer()->MUKNO, 3);
    messages.answer(true);
    w.mnMukSil->trigger();
    EXPECT_EQ(count("SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=3"), 0);
    for (const auto& t : w.taxpayers()) EXPECT_NE(t.MUKNO, 3);
    EXPECT_EQ(w.currentTaxpayer()->MUKNO, 1);
    // Five answers were queued, 1 + 1 + 2 + 1, and none may be left over: a question that was not
    // asked would show here.
    EXPECT_EQ(messages.pendingAnswers(), 0);
}

TEST_F(WorkScreenDeletionWindow, VoucherOfATaxpayerNotFirstTakesTheScreensCounters)
{
    form_fixture::addProperty(dm.main(), "2", 41, {{"MUKNO", 2}});
    // The figures agree with each other: 3 per thousand of 400 is 1.2. It is taxpayer 2's only
    // declaration, so its kind's line and the voucher total must both show 400,00.
    form_fixture::addDeclaration(dm.main(), "2", 41, 2024,
                                 {{"MUKNO", 2}, {"THKFISNO", 80}, {"VERMAT", 400}, {"THKTUT", 1.2}, {"ORAN", 3}});
    work_fixture::addVoucher(dm.main(), 80, 102, 2, QDate(2024, 4, 5));
    std::optional<shell::AccrualVoucherForm> rendered;
    shell::ReportKit::instance().registerLayout(QString::fromLatin1(shell::kAccrualVoucherFormLayout),
                                                [&rendered](const std::any& value) {
                                                    // Copies the form out, as the value is only passed
                                                    // by reference to the layout call.
                                                    rendered = std::any_cast<const shell::AccrualVoucherForm&>(value);
                                                    return report::PageModel{};
                                                });
    report::ScriptedPrintDialogs dialogs;
    settings.ETANIM.ONIZ = "X";
    TFRMBEYLST w(dm, settings);
    w.show();
    w.selectTaxpayerRow(1);
    ASSERT_EQ(w.currentTaxpayer()->MUKNO, 2);
    w.selectYearGroupRow(0);
    w.mnTahakkukFisi->trigger();
    // Removed before the next ASSERT, which returns from the test on failure: the registry is a
    // singleton, and the layout refers to the local `rendered`.
    shell::ReportKit::instance().unregisterLayout(QString::fromLatin1(shell::kAccrualVoucherFormLayout));
    ASSERT_TRUE(rendered.has_value());
    EXPECT_EQ(rendered->MUKNO, "2");
    EXPECT_EQ(rendered->BEYTAR, QDate(2024, 4, 5));
    EXPECT_EQ(QString::number(rendered->tax[2].SAY), w.STBA1->text());
    EXPECT_EQ(QString::number(rendered->SAYTOP()), w.STBTOP->text());
    EXPECT_EQ(rendered->tax[2].MATRAH.toDisplay(), "400,00");
    EXPECT_EQ(rendered->MATTOP().toDisplay(), "400,00");
    EXPECT_EQ(dialogs.setUpCalls, 1);
    EXPECT_FALSE(settings.PrintingInProgress);
}

} // namespace
