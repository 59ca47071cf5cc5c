/*
 * Drives the two restructuring screens, the list by law and the screen of one taxpayer, against a
 * fresh database, with dialogs, messages, printing and time replaced by scripted ones. A test
 * writes restructurings into the ledger, opens a screen, works its buttons or commands, and then
 * reads the grids, the names of opened dialogs, the message texts and the tables. Both screens
 * share the global settings, which carry the chosen law, the program type and the request to
 * switch to the other screen. The fixture resets those settings afterwards, because they outlive a
 * test.
 */
#include "restructuring_list_fixture.h"

#include "collections/collection_api.h"
#include "collections/collection_statement_api.h"
#include "collections/tfrmthsdok.h"
#include "debts/debt_api.h"
#include "debts/tfrmborcdok.h"
#include "declaration_screens/pdf_text.h"
#include "platform/report/scripted_print_dialogs.h"
#include "platform/report_test_support.h"
#include "registry/pick.h"
#include "rescheduling/rescheduling_api.h"
#include "rescheduling/restructuring_list_api.h"
#include "rescheduling/restructuring_list_registration.h"
#include "rescheduling/restructuring_redating.h"
#include "rescheduling/restructuring_screens.h"
#include "rescheduling/tfrmyapdet.h"
#include "rescheduling/tfrmyaplst.h"
#include "rescheduling/tfrmyaplst1.h"
#include "rescheduling/tfrmyapode.h"
#include "shell/excaktar.h"
#include "shell/messages.h"
#include "shell/global_settings.h"
#include "office/menu_table.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "office/startup.h"
#include "shell/status_hint.h"
#include "shell/undm.h"
#include "support/qt_app.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace rescheduling;
using plan_fixture::Line;
using plan_fixture::money;
using restructuring_list_fixture::addRestructuring;
using restructuring_list_fixture::Instalment;
using restructuring_list_fixture::monthly;
using restructuring_list_fixture::Restructuring;

namespace {

// Before the last day of new restructurings.
const QDateTime kMay2023(QDate(2023, 5, 2), QTime(10, 0));

// Holds one test's database, screens and scripted answers. The installed dialog runners take the
// place of modal windows: they note in opened what was asked for and return without waiting for a
// click. They capture the fixture, which is why TearDown has to remove them before it dies.
class ListScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        file = testing_support::freshDatabaseFile();
        dm.adoptMainConnection(testing_support::openDatabase(file));
        plan_fixture::addReferences(c());
        shell::refreshProgramRates();
        auto& gs = shell::globalSettings();
        // Some tests change YAPFRM through the screens; the copy lets TearDown put the registry
        // values back.
        savedRegistry = gs.registry;
        gs.ETANIM.THK = "TAHAKKUK MEMURU";
        gs.ETANIM.ONIZ = "E";
        gs.RevenueTypeFilter = "2";
        gs.PrintingInProgress = false;
        // An INI file in a temporary folder keeps the tests away from the settings of the person
        // running them.
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        registerRestructuringScreens(gs, dm, *store);
        registerRestructuringListScreens(gs, dm, *store);
        // Stands in for the modal run of a restructuring dialog: note the name, pass on the test's
        // clock, show, let script act as the clerk, then close. The clock is set before show, so
        // whatever the dialog dates on opening falls on the test's day.
        setRestructuringDialogRunner([this](shell::ZForm& w) {
            opened << w.objectName();
            if (auto* detail = dynamic_cast<TFRMYAPDET*>(&w)) detail->setClock([this] { return clock; });
            w.show();
            if (script) script(w);
            // The script may have closed the window already. If not, Cancel is tried first, Exit
            // where there is no Cancel, and a window that stays open after the command is closed
            // directly, so that no dialog is left behind for the next step.
            if (w.isVisible())
                w.runCommand(w.hasCommand(shell::Command::Cancel) ? shell::Command::Cancel : shell::Command::Exit);
            if (w.isVisible()) w.closeFromButton(false);
        });
        // Bare forms under the names of the searches are enough, since the pick comes from the
        // runner below and not from the form. name points to a string literal, so the pointer
        // copied into the lambda stays valid for as long as the screen is registered.
        for (const char* name : {"TFRMMUKARA", "TFRMMUKARA1", "TFRMMUKARA2", "TFRMSICARA", "TFRMSICARA1", "TFRMSICARA2"})
            shell::ScreenRegistry::instance().registerScreen(name, [name] {
                auto* dialog = new shell::ZForm;
                dialog->setObjectName(name);
                return dialog;
            });
        // With pickTaxpayer at 0, its initial value, the search ends without a pick, as if the
        // clerk had left it.
        registry::setDialogRunner([this](shell::ZForm& dialog) -> std::optional<registry::TaxpayerPick> {
            opened << dialog.objectName();
            if (pickTaxpayer <= 0) return std::nullopt;
            return registry::TaxpayerPick{pickTaxpayer, pickRegistry};
        });
        shell::ScreenRegistry::instance().registerScreen(debts::kStatementScreen, [this] {
            return new debts::TFRMBORCDOK(dm, shell::globalSettings());
        });
        // The statement's request, its kind numbered 1 (the taxpayer) or 2 (the registry person).
        debts::setDebtDialogRunner([this](shell::ZForm& w) {
            // The statement is not shown; only its request is recorded. Taxpayer 2 of person 102
            // gives "TFRMBORCDOK 1 102 2". The cast to a reference throws if some other form is
            // run here.
            const debts::StatementOpening& o = dynamic_cast<debts::TFRMBORCDOK&>(w).opening();
            opened << w.objectName() + QString(" %1 %2 %3")
                                           .arg(o.kind == debts::StatementKind::Taxpayer ? 1 : 2)
                                           .arg(o.TEKSICNO)
                                           .arg(o.MUKNO);
        });
        shell::ScreenRegistry::instance().registerScreen(collections::kCollectionStatementScreen, [this] {
            return new collections::TFRMTHSDOK(dm, shell::globalSettings());
        });
        collections::setCollectionDialogRunner([this](shell::ZForm& w) {
            auto& s = dynamic_cast<collections::TFRMTHSDOK&>(w);
            opened << w.objectName() + QString(" %1 %2").arg(s.InputRegistryNo).arg(s.InputTaxpayerNo);
        });
        // Ordinary debt of taxpayer 1 that law 7440 covers.
        plan_fixture::addVoucher(c(), 10, {Line{5001, 100, 0, QDate(2022, 6, 30)}, Line{5002, 200, 40, QDate(2021, 1, 31), "05"}});
    }
    // Order matters: the runners go first, then the screens, which were built on dm and hold clock
    // lambdas that read this fixture. Members die only after TearDown, so both are still there
    // while the screens are destroyed. The shared settings come last.
    void TearDown() override
    {
        setRestructuringDialogRunner({});
        registry::setDialogRunner({});
        debts::setDebtDialogRunner({});
        collections::setCollectionDialogRunner({});
        setRestructuringUndoCommands({}, {});
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
        gs.RevenueTypeFilter = "2";
        gs.PrintingInProgress = false;
        gs.SwitchFamilyLayout = false;
    }
    db::Connection& c() { return dm.main(); }

    template <class W> W& screen(const QString& name)
    {
        auto* w = dynamic_cast<W*>(shell::ScreenRegistry::instance().screen(name));
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // The lambda reads clock each time it is called, so a test moves time by assigning clock.
    // Calling list() again shows the screen anew, which the tests use to see the buttons after a
    // change of day or settings.
    TFRMYAPLST& list()
    {
        auto& w = screen<TFRMYAPLST>(kRestructuringListScreen);
        w.setClock([this] { return clock; });
        w.show();
        return w;
    }
    TFRMYAPLST1& taxpayerScreen()
    {
        auto& w = screen<TFRMYAPLST1>(kRestructuringTaxpayerScreen);
        w.setClock([this] { return clock; });
        w.show();
        return w;
    }
    // The letters of one code; a code other than 119 comes with 119's view letter only, so the
    // screens open.
    void loginWith(const QString& code, const QString& letters)
    {
        // Old rows go first, so the login sees just the letters given here. They stand in the
        // order G, K, D, S, with "E" granting and "H" refusing: K opens the new command, D the
        // view and the re-dating, S delete and cancel.
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :C, :G, :K, :D, :S)",
                 {{"C", code.toInt()}, {"G", letters.mid(0, 1)}, {"K", letters.mid(1, 1)}, {"D", letters.mid(2, 1)},
                  {"S", letters.mid(3, 1)}});
        if (code != "119") c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 119, 'E', 'H', 'H', 'H')");
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(c(), 1, "ZEMO");
    }
    QStringList column(const QTableWidget* grid, int col)
    {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r) texts << (grid->item(r, col) ? grid->item(r, col)->text() : QString());
        return texts;
    }
    QList<qint64> numbers(const TFRMYAPLST& w)
    {
        QList<qint64> n;
        for (const RestructuringListRow& r : w.rows()) n << r.YFISNO;
        return n;
    }

    QString file;
    shell::TDM dm;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: QSettings writes pending changes in its
    // destructor, and the folder must still exist then.
    std::unique_ptr<QSettings> store;
    QStringList opened;
    std::function<void(shell::ZForm&)> script;
    qint64 pickTaxpayer = 0;
    qint64 pickRegistry = 0;
    // Starts on the fixture's day, 10.04.2024, when new restructurings are already closed; tests
    // that need them open set kMay2023.
    QDateTime clock = plan_fixture::kNow;
};

} // namespace

// Three restructurings, two in the window of law 7440 and one in that of 7326, tell the filters
// apart: 3 is a single instalment of 500 for taxpayer 2, 2 has twelve of 100 with the first paid,
// and 1 dates from 01.07.2021.
TEST_F(ListScreens, LawChoiceCountsSortsAndHesap)
{
    addRestructuring(c(), {3, 4003, QDate(2023, 7, 10), monthly(1, QDate(2023, 7, 31), 500), 2, 102});
    Restructuring paidOne{2, 4002, QDate(2023, 5, 1), monthly(12, QDate(2023, 7, 31))};
    // THSFISNO above 0 marks the instalment as paid: 100 of 1.200.
    paidOne.instalments[0].THSFISNO = 41;
    paidOne.archived = {{1000, QDate(2021, 1, 31)}};
    addRestructuring(c(), paidOne);
    addRestructuring(c(), {1, 4001, QDate(2021, 7, 1), monthly(24, QDate(2021, 9, 30), 10)});

    TFRMYAPLST& w = list();
    EXPECT_EQ(w.windowTitle(), "BORÇ  YAPILANDIRMA LİSTESİ");
    EXPECT_EQ(w.CbYasa->currentText(), "7440 S.K");
    EXPECT_EQ(w.law().CurrentLawNo, "7440");
    EXPECT_EQ(numbers(w), QList<qint64>({3, 2}));   // 10.07.2023 is listed under 7440
    EXPECT_EQ(column(w.DBGrid1, 3), QStringList({"Zerpa", "Zerpa"}));
    EXPECT_EQ(column(w.DBGrid1, 7), QStringList({"500,00", "1.200,00"}));
    EXPECT_EQ(column(w.DBGrid1, 8), QStringList({"", ""}));

    w.CbYasa->setCurrentIndex(1);
    EXPECT_EQ(w.law().CurrentLawNo, "7326");
    // The choice also goes into the global settings, where the taxpayer screen picks up the law
    // viewed last.
    EXPECT_EQ(shell::globalSettings().CurrentLawNo, "7326");
    EXPECT_EQ(numbers(w), QList<qint64>({1}));
    w.CbYasa->setCurrentIndex(0);

    w.CbTaksit->setCurrentIndex(1);   // "Peşin"
    EXPECT_EQ(numbers(w), QList<qint64>({3}));
    w.CbTaksit->setCurrentIndex(2);
    EXPECT_EQ(numbers(w), QList<qint64>({2}));
    w.CbTaksit->setCurrentIndex(0);
    w.Siralama->button(0)->click();
    EXPECT_EQ(numbers(w), QList<qint64>({2, 3}));
    w.Siralama->button(1)->click();
    EXPECT_EQ(numbers(w), QList<qint64>({2, 3}));
    w.Siralama->button(2)->click();
    EXPECT_EQ(numbers(w), QList<qint64>({3, 2}));

    // "Hesap" on: every row; off: only the current row keeps them (the click works it out).
    w.DBGrid1->selectRow(1);
    // The recalculation refills the grid but must keep the clerk's place on row 1. Restructuring 2
    // has 1.200 - 100 = 1.100 left. "Y" marks 3, which has no archived lines.
    w.CbHesap->click();
    EXPECT_EQ(column(w.DBGrid1, 8), QStringList({"0,00", "100,00"}));
    EXPECT_EQ(column(w.DBGrid1, 9), QStringList({"500,00", "1.100,00"}));
    EXPECT_EQ(column(w.DBGrid1, 11), QStringList({"Y", ""}));
    EXPECT_EQ(w.currentRow(), 1);
    w.DBGrid1->selectRow(0);
    w.CbHesap->click();
    EXPECT_EQ(column(w.DBGrid1, 8), QStringList({"0,00", ""}));
    EXPECT_EQ(column(w.DBGrid1, 11), QStringList({"Y", ""}));
}

// 31.12.2023 plus 121 days is 30.04.2024 and still leaves the status blank; one day more,
// 01.05.2024, gives "İPTAL". Restructuring 2 has the same due date but is paid, so its cell, the
// first of the two, stays blank on both days.
TEST_F(ListScreens, CancellationStatusFollowsTheClock)
{
    // The earliest unpaid instalment due 31.12.2023: 121 and 122 days later at 11:00.
    addRestructuring(c(), {1, 4001, QDate(2023, 5, 1), {{1, QDate(2023, 12, 31), 100}, {2, QDate(2024, 6, 30), 100}}});
    addRestructuring(c(), {2, 4002, QDate(2023, 5, 2), {{1, QDate(2023, 12, 31), 100, 50}}});   // nothing unpaid
    for (const auto& [days, status] : {std::pair{121, ""}, std::pair{122, "İPTAL"}}) {
        clock = QDateTime(QDate(2023, 12, 31).addDays(days), QTime(11, 0));
        TFRMYAPLST& w = list();
        // setChecked sends no clicked signal, so the list is queried by hand afterwards.
        w.CbHesap->setChecked(true);
        w.SORGULA();
        EXPECT_EQ(column(w.DBGrid1, 10), QStringList({"", QString::fromUtf8(status)})) << days;
        w.CbHesap->setChecked(false);
        w.closeFromButton(false);
    }
}

// Each case logs in with one right and one program type and expects the same new, delete and
// cancel state on both screens. Types "0" and "1" close everything but the re-dating, and a right
// for another code than 119 opens none of the commands.
TEST_F(ListScreens, RightsOfBothScreens)
{
    // Delete and cancel are enabled only while undo functions are installed, so empty ones are put
    // in for the table; the end of the test removes them again.
    setRestructuringUndoCommands([](const RestructuringRow&) {}, [](const RestructuringRow&) {});
    clock = kMay2023;
    const struct {
        QString code, letters, filter;
        bool yeni, deg, sil, iptal, redate;
    } cases[] = {
        {"119", "EEEE", "2", true, true, true, true, true},   {"119", "EHEH", "2", false, true, false, false, true},
        {"119", "EEHE", "2", true, false, true, true, false}, {"119", "EEEH", "2", true, true, false, false, true},
        {"119", "EEEE", "1", false, false, false, false, true}, {"20", "EEEE", "1", false, false, false, false, false},
        {"119", "EEEE", "0", false, false, false, false, true}, {"218", "EEEE", "0", false, false, false, false, false},
    };
    for (const auto& t : cases) {
        loginWith(t.code, t.letters);
        shell::globalSettings().RevenueTypeFilter = t.filter;
        TFRMYAPLST& w = list();
        const std::string what = (t.code + " " + t.letters + " " + t.filter).toStdString();
        EXPECT_EQ(w.BtnYeni->isEnabled(), t.yeni) << what;
        EXPECT_EQ(w.BtnDeg->isEnabled(), t.deg) << what;
        EXPECT_EQ(w.BtnSil->isEnabled(), t.sil) << what;
        EXPECT_EQ(w.BtnIptal->isEnabled(), t.iptal) << what;
        EXPECT_EQ(w.ActTarih->isEnabled(), t.redate) << what;
        // The keyboard command has to agree with the button, or F2 would start what the greyed
        // button refuses.
        EXPECT_EQ(w.commandAvailable(shell::Command::New), t.yeni && t.code == "119") << what;
        w.closeFromButton(false);
        shell::globalSettings().RevenueTypeFilter = t.filter;
        TFRMYAPLST1& w1 = taxpayerScreen();
        EXPECT_EQ(w1.BtnYeni->isEnabled(), t.yeni) << what;
        EXPECT_EQ(w1.BtnSil->isEnabled(), t.sil) << what;
        EXPECT_EQ(w1.BtnIptal->isEnabled(), t.iptal) << what;
        w1.closeFromButton(false);
    }
    // The re-dating refuses without the change letter whatever starts it.
    loginWith("119", "EEHE");
    TFRMYAPLST& w = list();
    // Called directly, past the disabled action: the handler checks the change right itself.
    w.redatingClick();
    EXPECT_EQ(messages.last(), shell::kNoRightMessage);
    w.closeFromButton(false);

    // After 10.07.2023 no new restructuring, whatever the rights.
    loginWith("119", "EEEE");
    // One minute into 10.07.2023 is already closed for new restructurings, although the list still
    // counts one dated that day under 7440.
    clock = QDateTime(QDate(2023, 7, 10), QTime(0, 1));
    EXPECT_FALSE(list().BtnYeni->isEnabled());
    // The greyed command says why: its tooltip, and F2 in the hint line.
    const QString why = newRestructuringClosedReason(kNewRestructuringLastDate);
    EXPECT_TRUE(why.contains("10.07.2023"));
    EXPECT_EQ(list().BtnYeni->toolTip(), why);
    list().runCommand(shell::Command::New);
    EXPECT_EQ(shell::StatusHint::instance().text(), why);
    list().closeFromButton(false);
    EXPECT_FALSE(taxpayerScreen().BtnYeni->isEnabled());
    EXPECT_EQ(taxpayerScreen().BtnYeni->toolTip(), why);
    taxpayerScreen().closeFromButton(false);
    // Back before the day, the command opens again without the reason.
    clock = kMay2023;
    // Program type "0" or "1" would keep the command closed on any day, so "2" is set before
    // looking at the date rule alone.
    shell::globalSettings().RevenueTypeFilter = "2";
    EXPECT_TRUE(list().BtnYeni->isEnabled());
    EXPECT_TRUE(list().BtnYeni->toolTip().isEmpty());
    list().closeFromButton(false);
    clock = QDateTime(QDate(2023, 7, 10), QTime(0, 1));
    // Without the undo work the two commands stay disabled.
    setRestructuringUndoCommands({}, {});
    clock = kMay2023;
    EXPECT_FALSE(list().BtnSil->isEnabled());
    EXPECT_FALSE(list().BtnIptal->isEnabled());
}

// Walks the new command past its obstacles one at a time: no program type, no debt the law covers,
// an unpaid restructuring, debt in an instalment plan, until the detail dialog opens and saves.
// The view command is then tried on an old and on the new restructuring.
TEST_F(ListScreens, NewRestructuringGuardsAndPosition)
{
    clock = kMay2023;
    TFRMYAPLST& w = list();
    ASSERT_TRUE(w.BtnYeni->isEnabled());
    // No program type.
    shell::globalSettings().RevenueTypeFilter = "0";
    w.runCommand(shell::Command::New);
    EXPECT_EQ(messages.last(), kChooseProgramType);
    EXPECT_TRUE(opened.isEmpty());
    shell::globalSettings().RevenueTypeFilter = "2";

    // Nothing the law covers for taxpayer 2.
    plan_fixture::addVoucher(c(), 11, {Line{5010, 90, 0, QDate(2023, 2, 28)}}, 2, 102);
    // The voucher just added for taxpayer 2 is due 28.02.2023, after the 7440 cut-off of
    // 31.12.2022, so there is nothing to restructure. The search itself did run.
    pickTaxpayer = 2;
    pickRegistry = 102;
    w.runCommand(shell::Command::New);
    EXPECT_EQ(messages.last(), "DİKKAT! Bu abone için Normal Borç Bulunmamaktadır.");
    EXPECT_EQ(opened, QStringList({"TFRMMUKARA"}));

    // Taxpayer 1: an unpaid restructuring of 2023 asks; No stops.
    addRestructuring(c(), {7, 4007, QDate(2023, 4, 1), monthly(2, QDate(2023, 7, 31), 30)});
    Line planned{5020, 80, 0, QDate(2022, 1, 31)};
    // A line with a TAKFISNO counts as instalment debt. It brings up the second message once the
    // question is answered with Yes; after No the command stops before it.
    planned.TAKFISNO = 70;
    plan_fixture::addVoucher(c(), 12, {planned});
    pickTaxpayer = 1;
    pickRegistry = 101;
    opened.clear();
    messages.clear();
    messages.answer(false);
    w.runCommand(shell::Command::New);
    // The question's "\r" is shown as a line break.
    EXPECT_EQ(messages.texts(), QStringList({shell::messageText(newRestructuringTexts(false).unpaidQuestion)}));
    EXPECT_EQ(opened, QStringList({"TFRMMUKARA"}));

    // Yes: the instalment debt is told and the command goes on; the save's number is stood on.
    opened.clear();
    messages.clear();
    messages.answer(true);
    script = [](shell::ZForm& s) {
        auto& detail = dynamic_cast<TFRMYAPDET&>(s);
        EXPECT_EQ(detail.law().CurrentLawNo, "7440");
        EXPECT_EQ(detail.rows().size(), 2);
        detail.SBKAYClick();
    };
    w.runCommand(shell::Command::New);
    EXPECT_EQ(messages.texts(), QStringList({shell::messageText(newRestructuringTexts(false).unpaidQuestion),
                                             shell::messageText(newRestructuringTexts(false).instalmentDebt)}));
    EXPECT_EQ(opened, QStringList({"TFRMMUKARA", kRestructuringScreen}));
    // 7 was written by the test itself; leaving it out makes the maximum the number the save has
    // just given.
    const qint64 saved = c().scalar("SELECT MAX(YFISNO) FROM TAHAK WHERE THKTUR='6' AND MUKNO=1 AND YFISNO<>7").toLongLong();
    ASSERT_GT(saved, 0);
    ASSERT_GE(w.currentRow(), 0);
    EXPECT_EQ(w.rows()[w.currentRow()].YFISNO, saved);
    EXPECT_EQ(w.rows().size(), 2);

    // The view: refused without archive rows, opened with them.
    opened.clear();
    script = {};
    // Rows are found by number, not by position, so the check does not hang on the sort order.
    for (int i = 0; i < w.rows().size(); ++i)
        if (w.rows()[i].YFISNO == 7) w.DBGrid1->selectRow(i);
    w.runCommand(shell::Command::Change);
    EXPECT_EQ(messages.last(), kNoArchivedLines);
    EXPECT_TRUE(opened.isEmpty());
    for (int i = 0; i < w.rows().size(); ++i)
        if (w.rows()[i].YFISNO == saved) w.DBGrid1->selectRow(i);
    // Saving archived the lines it replaced, so this one has something to show, while 7 was
    // written without archived lines.
    w.runCommand(shell::Command::Change);
    EXPECT_EQ(opened, QStringList({kRestructuringScreen}));
}

// Restructuring 1 has its first 100 paid and the second open since 31.08.2023, far beyond 122 days
// on 10.04.2024, so it is due for cancellation; restructuring 2 has one instalment still to come.
// Print, export, payment state, statement and search are then run from the same open list.
TEST_F(ListScreens, PrintExportAndOtherCommands)
{
    report::ScriptedPrintDialogs prints;
    QTemporaryDir sheets;
    // Folder and opener are program-wide; the setters hand back the former ones, which the end of
    // the test puts back. The opener here only collects paths, so no spreadsheet program starts.
    const QString previousFolder = shell::setSpreadsheetFolder(sheets.path());
    QStringList files;
    const shell::FileOpener previousOpener = shell::setSpreadsheetOpener([&files](const QString& p) { files << p; });
    // The export joins both telephone numbers without a gap, which gives the long number in its
    // row.
    c().exec("INSERT INTO ADRES (TEKSICNO, TEL1, TEL2) VALUES (101, '5551112233', '2124445566')");
    // Due for cancellation, with an archived line due before the restructuring.
    Restructuring late{1, 4001, QDate(2023, 5, 1), {{1, QDate(2023, 7, 31), 100, 33}, {2, QDate(2023, 8, 31), 100}}};
    late.archived = {{150, QDate(2022, 1, 31)}};
    addRestructuring(c(), late);
    addRestructuring(c(), {2, 4002, QDate(2023, 5, 2), monthly(1, QDate(2024, 5, 31), 70), 2, 102});

    TFRMYAPLST& w = list();
    ASSERT_TRUE(w.runCommand(shell::Command::Print));
    ASSERT_EQ(prints.previewed.size(), 1);
    const QString text = pdf_text::of(prints.previewed[0]);
    shell::CalculationSettings settings;
    Money d;
    // The printed earlier total is the archived 150 plus its charge from the due date, 31.01.2022,
    // to the restructuring on 01.05.2023. The expected amount comes from the shared charge
    // function and not from a fixed number.
    const Money charge = shell::GECIKMEBEDELI(shell::programRates(c()), settings, "01", d, money("150"),
                                              QDate(2022, 1, 31), QDate(2023, 5, 1), [this] { return clock; });
    // Without a charge above zero the sum would equal 150, and a print that left the charge out
    // would pass.
    ASSERT_GT(charge, Money());
    for (const QString& expected : {QStringLiteral("7440 S.K. ZERPA BORÇLARI"), QStringLiteral("YAPILANDIRMA LİSTESİ"),
                                    QStringLiteral("Önceki Toplam (*)"), QStringLiteral("TOPLAM"),
                                    (money("150") + charge).toDisplay(), QStringLiteral("270,00"),
                                    QStringLiteral("İşlem tarihine kadar olan gecikme bedeli dahil")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("100,00")) << text.toStdString();   // no payments without "Hesap"
    EXPECT_TRUE(shell::globalSettings().PrintingInProgress);
    // A cancelled set-up prints nothing.
    prints.acceptSetUp = false;
    w.runCommand(shell::Command::Print);
    EXPECT_EQ(prints.previewed.size(), 1);

    // The export: "Hesap" unticked, title and headings only; ticked, the "İPTAL" row.
    const QString unticked = w.exportClick();
    // The cancellation status is part of what "Hesap" works out, so without it no row can qualify
    // and the headings on row 4 are the end.
    report_test::Sheet sheet = report_test::readSheet(unticked);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.text("A2"), cancellationSheetTitle("7440 S.K"));
    EXPECT_EQ(sheet.row(4), kCancellationHeadings);
    EXPECT_EQ(sheet.lastRow(), 4);
    EXPECT_EQ(sheet.rowBreaks, "");   // no data row, no page to end
    w.CbHesap->click();
    const QString ticked = w.exportClick();
    EXPECT_NE(ticked, unticked);
    EXPECT_EQ(files, QStringList({unticked, ticked}));
    sheet = report_test::readSheet(ticked);
    // One data row below the headings: restructuring 2 is not due for cancellation and is left
    // out.
    EXPECT_EQ(sheet.lastRow(), 5);
    // A manual page break right after the last data row.
    EXPECT_EQ(sheet.rowBreaks, QString("1/1 %1/16383/1").arg(sheet.lastRow()));
    EXPECT_EQ(sheet.row(5), QStringList({"1", "AHMET YILMAZ", "55511122332124445566", "01.05.2023", "2", "200", "100",
                                         "100", "31.07.2023"}));

    // Payment state and the debt statement.
    opened.clear();
    // Restructuring 2 is listed first, so 1 stands on row 1; the assertion guards the following
    // checks against a change of order.
    w.DBGrid1->selectRow(1);
    ASSERT_EQ(w.rows()[1].YFISNO, 1);
    w.paymentStateClick();
    ASSERT_EQ(opened, QStringList({kRestructuringPaymentScreen}));
    auto& state = screen<TFRMYAPODE>(kRestructuringPaymentScreen);
    EXPECT_EQ(state.STKAN->text(), "7440 S.K. ÖDEME LİSTESİ");
    EXPECT_EQ(state.STTOPLAM->text(), "200,00");
    EXPECT_EQ(state.STODEN->text(), "100,00");
    EXPECT_EQ(state.STKALAN->text(), "100,00");
    EXPECT_TRUE(state.noteShown());
    opened.clear();
    pickTaxpayer = 2;
    pickRegistry = 102;
    // The statement asks for the taxpayer afresh through the search and does not take the current
    // row: the row selected is taxpayer 1, the request is for 2.
    w.debtStatementClick();
    EXPECT_EQ(opened, QStringList({"TFRMMUKARA", "TFRMBORCDOK 1 102 2"}));
    // The search positions on the taxpayer or says it is not listed.
    w.runCommand(shell::Command::Search);
    EXPECT_EQ(w.rows()[w.currentRow()].MUKNO, 2);
    pickTaxpayer = 9;
    w.runCommand(shell::Command::Search);
    EXPECT_EQ(messages.last(), kRestructuringNotInFilter);

    shell::setSpreadsheetFolder(previousFolder);
    shell::setSpreadsheetOpener(previousOpener);
}

// Delete and cancel each hand the selected restructuring to their installed function. The
// functions here only collect it, so the row is still in the list afterwards and the position can
// be checked.
TEST_F(ListScreens, UndoCommandsGetTheRowAndTheListStandsOnIt)
{
    QList<RestructuringRow> handed;
    setRestructuringUndoCommands([&handed](const RestructuringRow& r) { handed << r; },
                                 [&handed](const RestructuringRow& r) { handed << r; });
    addRestructuring(c(), {1, 4001, QDate(2023, 5, 1), monthly(2, QDate(2023, 7, 31))});
    addRestructuring(c(), {2, 4002, QDate(2023, 5, 2), monthly(1, QDate(2023, 7, 31), 70), 2, 102});
    TFRMYAPLST& w = list();
    w.DBGrid1->selectRow(1);
    w.runCommand(shell::Command::Delete);
    w.cancelClick();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0].YFISNO, 1);
    EXPECT_EQ(handed[0].name, "AHMET YILMAZ");
    EXPECT_EQ(handed[0].TUTAR, money("200"));
    EXPECT_EQ(handed[0].CurrentLawNo, "7440");
    // With "Hesap" off the paid sum has not been worked out, and the row says so by an empty value
    // instead of 0.
    EXPECT_FALSE(handed[0].TAHSIL.has_value());
    EXPECT_EQ(handed[0].screen, RestructuringScreenKind::ListByLaw);
    EXPECT_EQ(w.rows()[w.currentRow()].YFISNO, 1);
}

// The instalments fall on the 15th of June, July and August 2023. The re-dating moves the last one
// to 30.09.2023 and must leave no transaction open behind it.
TEST_F(ListScreens, RedatingFromTheList)
{
    addRestructuring(c(), {1, 4001, QDate(2023, 5, 1), monthly(3, QDate(2023, 6, 15))});
    TFRMYAPLST& w = list();
    w.ActTarih->trigger();
    EXPECT_EQ(messages.last(), kRedatingDone);
    EXPECT_EQ(c().scalar("SELECT MAX(VTAR) FROM THKTHS WHERE YFISNO=1").toDate(), QDate(2023, 9, 30));
    EXPECT_FALSE(c().inTransaction());
}

// Debt of taxpayer 1 comes from three sources here: voucher 10 of the fixture, voucher 30 due
// yesterday, and two restructurings, one of 2023 under law 7440 and one of 2019, a year outside
// the windows of the laws.
TEST_F(ListScreens, TaxpayerScreenSearchesDetailsAndLaw)
{
    c().exec("UPDATE SICIL SET TCKNO='12345678901' WHERE TEKSICNO=101");
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (3, 101, 'N')");
    const QDate today = plan_fixture::kToday;
    plan_fixture::addVoucher(c(), 30, {Line{5030, 100, 0, today.addDays(-1)}}, 1, 101, QDate(2024, 1, 5));
    Restructuring r7440{1, 4001, QDate(2023, 4, 25), monthly(2, QDate(2023, 7, 31))};
    r7440.archived = {{200, QDate(2021, 1, 31)}};
    addRestructuring(c(), r7440);
    addRestructuring(c(), {2, 4002, QDate(2019, 4, 25), monthly(1, QDate(2019, 7, 31), 20)});

    TFRMYAPLST1& w = taxpayerScreen();
    EXPECT_EQ(w.windowTitle(), "YAPILANDIRMA İŞLEMLERİ");
    EXPECT_TRUE(w.taxpayers().isEmpty());
    // The three searches, a miss and a refused text.
    const struct {
        QLineEdit* edit;
        QString text;
        qint64 registry;
        QList<qint64> taxpayers;
        QString message;
    } searches[] = {
        {w.EdMuk, "3", 101, {1, 3}, ""},
        {w.EdSicil, "101", 101, {1, 3}, ""},
        {w.EdTc, "12345678901", 101, {1, 3}, ""},
        {w.EdMuk, "99", 0, {}, ""},
        {w.EdTc, "123", 0, {}, kWrongNationalNumber},
        {w.EdSicil, "10x", 0, {}, kWrongNumber},
    };
    for (const auto& s : searches) {
        messages.clear();
        s.edit->setText(s.text);
        // Sends the signal the Enter key would, without needing keyboard focus.
        QMetaObject::invokeMethod(s.edit, "returnPressed");
        QList<qint64> found;
        for (const TaxpayerListRow& t : w.taxpayers()) found << t.MUKNO;
        EXPECT_EQ(found, s.taxpayers) << s.text.toStdString();
        if (s.message.isEmpty()) {
            EXPECT_EQ(w.shownRegistryNo(), s.registry) << s.text.toStdString();
        }
        // The messages were cleared first, so an empty last text proves that the search said
        // nothing; number 99 finds nobody in silence.
        EXPECT_EQ(messages.last(), s.message) << s.text.toStdString();
    }
    // "Mükellef No" 3 stands on taxpayer 3; "Eski Siciller" lists the numbers with vouchers.
    w.EdMuk->setText("3");
    QMetaObject::invokeMethod(w.EdMuk, "returnPressed");
    EXPECT_EQ(w.GridMuk->currentRow(), 1);
    w.CbEski->click();
    EXPECT_TRUE(w.taxpayers().isEmpty());
    w.EdSicil->setText("101");
    QMetaObject::invokeMethod(w.EdSicil, "returnPressed");
    QList<qint64> old;
    for (const TaxpayerListRow& t : w.taxpayers()) old << t.MUKNO;
    // Taxpayer 3 has no voucher, so only 1 remains.
    EXPECT_EQ(old, QList<qint64>({1}));

    // Taxpayer 1's details: the open debt both ways, the restructurings, the totals.
    ASSERT_EQ(w.GridMuk->currentRow(), 0);
    EXPECT_EQ(w.STTURU->text(), "Gerçek Kişilik");
    EXPECT_EQ(w.STDURUM->text(), "Emekli");
    EXPECT_EQ(column(w.GridBorc, 3),
              QStringList({"KALAN BORÇ TUTARI", "YAPILANDIRMA", "YAPILANDIRMA"}));
    EXPECT_EQ(column(w.GridBorc, 5), QStringList({"", "", ""}));
    w.CbDetay->click();
    EXPECT_EQ(column(w.GridBorc, 5), QStringList({"V.Geçmiş", "V.Geçmiş", "V.Geçmiş", "V.Geçmiş"}));
    EXPECT_EQ(column(w.GridYap, 1), QStringList({"2", "1"}));
    // No law's window covers 2019, so that law cell stays blank.
    EXPECT_EQ(column(w.GridYap, 3), QStringList({"", "7440 S.Kanun"}));
    EXPECT_EQ(column(w.GridYap, 8), QStringList({"İPTAL", "İPTAL"}));
    EXPECT_EQ(w.LEHDUR->text(), "Detay Yok");
    // Voucher 10 gives 100 + 240, voucher 30 another 100, the restructurings 200 and 20: 660
    // without late charges.
    EXPECT_EQ(w.STTOPLAM->text(), "660,00");
    EXPECT_EQ(w.STGEC->text(), "");
    // The total with charges is worked out only on this double click, which is why the field was
    // blank a moment ago.
    w.STGECDoubleClick();
    const Money withCharges = openDebtTotalWithCharges(c(), "2", 101, 1, shell::programRates(c()),
                                                       shell::globalSettings().calculationSettings(), clock);
    EXPECT_GT(withCharges, money("660"));
    EXPECT_EQ(w.STGEC->text(), withCharges.toDisplay());

    // The view takes the law of the restructuring's date; a 2019 one keeps the last law.
    opened.clear();
    w.GridYap->selectRow(1);
    w.runCommand(shell::Command::Change);
    EXPECT_EQ(opened, QStringList({kRestructuringScreen}));
    EXPECT_EQ(w.law().CurrentLawNo, "7440");
    EXPECT_EQ(screen<TFRMYAPDET>(kRestructuringScreen).law().CurrentLawNo, "7440");
    // Every return empties the taxpayer list and so the details.
    EXPECT_TRUE(w.taxpayers().isEmpty());
    EXPECT_EQ(w.GridYap->rowCount(), 0);

    // A 2019 restructuring keeps the law viewed before (and is refused: nothing archived).
    w.EdMuk->setText("1");
    QMetaObject::invokeMethod(w.EdMuk, "returnPressed");
    ASSERT_EQ(w.restructurings().size(), 2);
    w.GridYap->selectRow(0);
    opened.clear();
    // 7326 is set by hand so that a law kept can be told from 7440 being chosen again.
    shell::globalSettings().CurrentLawNo = "7326";
    w.runCommand(shell::Command::Change);
    EXPECT_EQ(messages.last(), kNoArchivedLines);
    EXPECT_EQ(w.law().CurrentLawNo, "7326");
    EXPECT_TRUE(opened.isEmpty());

    // The water program's subscribers: "Mükellef No" looks in ABONE.
    c().exec("INSERT INTO ABONE (ABONENO, TEKSICNO) VALUES (55, 101)");
    shell::globalSettings().RevenueTypeFilter = "1";
    w.EdMuk->setText("55");
    QMetaObject::invokeMethod(w.EdMuk, "returnPressed");
    EXPECT_EQ(w.shownRegistryNo(), 101);
    ASSERT_EQ(w.taxpayers().size(), 1);
    EXPECT_EQ(w.taxpayers()[0].MUKNO, 55);
}

// Runs the taxpayer screen on a day when new restructurings are open. Returning from a command
// leaves the taxpayer list empty, so the test searches again before the next one.
TEST_F(ListScreens, TaxpayerScreenNewListsSwitchAndPendingWork)
{
    clock = kMay2023;
    TFRMYAPLST1& w = taxpayerScreen();
    w.EdSicil->setText("101");
    QMetaObject::invokeMethod(w.EdSicil, "returnPressed");
    ASSERT_EQ(w.taxpayers().size(), 1);
    ASSERT_TRUE(w.BtnYeni->isEnabled());
    // F2 takes law 7440 and the current rows.
    script = [](shell::ZForm& s) {
        auto& detail = dynamic_cast<TFRMYAPDET&>(s);
        EXPECT_EQ(detail.law().CurrentLawNo, "7440");
        EXPECT_EQ(detail.law().CurrentLawCutOffDate, QDate(2022, 12, 31));
        EXPECT_EQ(detail.target().MUKNO, 1);
        EXPECT_EQ(detail.target().TEKSICNO, 101);
    };
    w.runCommand(shell::Command::New);
    EXPECT_EQ(opened, QStringList({kRestructuringScreen}));
    // Afterwards the taxpayer list is empty: nothing to restructure.
    opened.clear();
    w.runCommand(shell::Command::New);
    EXPECT_EQ(messages.last(), "DİKKAT! Bu Mükellef için Normal Borç Bulunmamaktadır.");
    EXPECT_TRUE(opened.isEmpty());

    // The lists menu: nothing without a taxpayer row; with one, both statements and collections.
    w.listTaxpayerDebts();
    EXPECT_TRUE(opened.isEmpty());
    const auto search = [&w] {
        w.EdSicil->setText("101");
        QMetaObject::invokeMethod(w.EdSicil, "returnPressed");
    };
    search();
    w.ActMukBorc->trigger();
    search();
    w.ActSicilBorc->trigger();
    search();
    w.ActTahsilat->trigger();
    EXPECT_EQ(opened, QStringList({"TFRMBORCDOK 1 101 1", "TFRMBORCDOK 2 101 1", "TFRMTHSDOK 101 1"}));

    // A unit pending on the connection is untouched by "Sicil No" and "Çıkış".
    {
        // The screen works on the shared main connection, so a commit or rollback of its own would
        // end work begun elsewhere. A commit would show as "VELİ" surviving the rollback below,
        // where "ALİ" must come back.
        db::Transaction pending(c());
        c().exec("UPDATE SICIL SET BABA='VELİ' WHERE TEKSICNO=101");
        search();
        EXPECT_TRUE(c().inTransaction());
        w.runCommand(shell::Command::Exit);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(c().inTransaction());
        pending.rollback();
    }
    EXPECT_EQ(c().scalar("SELECT BABA FROM SICIL WHERE TEKSICNO=101").toString(), "ALİ");
    EXPECT_FALSE(shell::globalSettings().SwitchFamilyLayout);

    // The switch both ways, YAPFRM kept.
    auto& gs = shell::globalSettings();
    TFRMYAPLST1& again = taxpayerScreen();
    // The switch closes the screen, writes the other layout into YAPFRM ("0" the list by law, "1"
    // the taxpayer screen) and raises a flag for the menu loop. A plain Exit clears the flag,
    // which is what ends that loop.
    again.BtnDegistir->click();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(gs.registry.YAPFRM, "0");
    EXPECT_TRUE(gs.SwitchFamilyLayout);
    TFRMYAPLST& byLaw = list();
    byLaw.BtnDegistir->click();
    EXPECT_FALSE(byLaw.isVisible());
    EXPECT_EQ(gs.registry.YAPFRM, "1");
    EXPECT_TRUE(gs.SwitchFamilyLayout);
    list().runCommand(shell::Command::Exit);
    EXPECT_FALSE(gs.SwitchFamilyLayout);
}

// Plays the menu loop with a clerk who goes from the list to the taxpayer screen and back. After a
// screen closes, the loop opens the one YAPFRM names if SwitchFamilyLayout is set, and ends if it
// is not.
TEST_F(ListScreens, MenuLoopSwitchesBetweenTheTwoScreens)
{
    const shell::MenuEntry* entry = nullptr;
    for (const shell::MenuEntry& e : shell::mainMenu())
        if (e.family == "YAPFRM") entry = &e;
    ASSERT_NE(entry, nullptr);
    auto& gs = shell::globalSettings();
    gs.registry.YAPFRM = "0";
    // Type and printing flag start on wrong values: both have to be put right before a screen
    // opens, or the first text in seen would read "TFRMYAPLST 0 P".
    gs.RevenueTypeFilter = "0";
    gs.PrintingInProgress = true;
    QStringList seen;
    // The clerk switches twice, then leaves from the list by law.
    shell::runFamilyLoop(*entry, gs, [&](const QString& name) {
        seen << name + " " + gs.RevenueTypeFilter + (gs.PrintingInProgress ? " P" : "");
        auto* w = shell::ScreenRegistry::instance().screen(name);
        ASSERT_NE(w, nullptr);
        if (auto* l = dynamic_cast<TFRMYAPLST*>(w)) {
            l->setClock([this] { return clock; });
            l->show();
            // The list is opened first and third; only the third time does it leave by Exit.
            // Without that the loop would not end.
            if (seen.size() < 3) l->BtnDegistir->click();
            else l->runCommand(shell::Command::Exit);
        } else if (auto* t = dynamic_cast<TFRMYAPLST1*>(w)) {
            t->setClock([this] { return clock; });
            t->show();
            t->BtnDegistir->click();
        }
    });
    EXPECT_EQ(seen, QStringList({"TFRMYAPLST 2", "TFRMYAPLST1 2", "TFRMYAPLST 2"}));
    EXPECT_EQ(gs.registry.YAPFRM, "0");
    EXPECT_FALSE(gs.SwitchFamilyLayout);
}

TEST_F(ListScreens, TaxpayerScreenOpensEmptyAgainAfterItWasClosed)
{
    Restructuring r7440{1, 4001, QDate(2023, 4, 25), monthly(2, QDate(2023, 7, 31))};
    r7440.archived = {{200, QDate(2021, 1, 31)}};
    addRestructuring(c(), r7440);
    TFRMYAPLST1& w = taxpayerScreen();
    w.EdSicil->setText("101");
    QMetaObject::invokeMethod(w.EdSicil, "returnPressed");
    ASSERT_EQ(w.restructurings().size(), 1);
    ASSERT_FALSE(w.openDebt().isEmpty());
    // Leaving by "Çıkış" and by the switch: the next opening shows nothing of that taxpayer, and
    // the commands find no row to work on.
    const QList<QAbstractButton*> ways = {w.BtnCikis, w.BtnDegistir};
    // Each way out gets its own round, starting from a filled screen. The reopened one must be
    // empty, down to the total, which shows a formatted zero.
    for (QAbstractButton* leave : ways) {
        w.EdSicil->setText("101");
        QMetaObject::invokeMethod(w.EdSicil, "returnPressed");
        ASSERT_EQ(w.GridYap->rowCount(), 1);
        leave->click();
        ASSERT_FALSE(w.isVisible());
        TFRMYAPLST1& again = taxpayerScreen();
        EXPECT_TRUE(again.restructurings().isEmpty());
        EXPECT_TRUE(again.openDebt().isEmpty());
        EXPECT_EQ(again.GridYap->rowCount(), 0);
        EXPECT_EQ(again.GridBorc->rowCount(), 0);
        EXPECT_EQ(again.LEHDUR->text(), "");
        EXPECT_EQ(again.STTOPLAM->text(), Money().toDisplay());
        opened.clear();
        // Rows left behind would let these commands act on the former taxpayer.
        again.runCommand(shell::Command::Change);
        again.paymentStateClick();
        EXPECT_TRUE(opened.isEmpty());
    }
}

TEST_F(ListScreens, OnlyTheTaxpayerScreenViewsOnADoubleClick)
{
    Restructuring r7440{1, 4001, QDate(2023, 4, 25), monthly(2, QDate(2023, 7, 31))};
    r7440.archived = {{200, QDate(2021, 1, 31)}};
    addRestructuring(c(), r7440);
    TFRMYAPLST& byLaw = list();
    ASSERT_EQ(byLaw.rows().size(), 1);
    // The view command is available, so a double click that opens nothing is not explained by
    // missing rights.
    ASSERT_TRUE(byLaw.BtnDeg->isEnabled());
    opened.clear();
    emit byLaw.DBGrid1->cellDoubleClicked(0, 0);
    EXPECT_TRUE(opened.isEmpty());
    byLaw.runCommand(shell::Command::Exit);

    TFRMYAPLST1& w = taxpayerScreen();
    w.EdSicil->setText("101");
    QMetaObject::invokeMethod(w.EdSicil, "returnPressed");
    ASSERT_EQ(w.restructurings().size(), 1);
    opened.clear();
    emit w.GridYap->cellDoubleClicked(0, 0);
    EXPECT_EQ(opened, QStringList({kRestructuringScreen}));
    // The glyph button "Güncelle" of the person panel runs nothing.
    QToolButton* update = nullptr;
    for (QToolButton* b : w.findChildren<QToolButton*>())
        if (b->toolTip() == "Güncelle") update = b;
    ASSERT_NE(update, nullptr);
    opened.clear();
    messages.clear();
    update->click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The taxpayer screen lists restructurings of other program types as well, here one of type "1",
// yet delete and cancel apply to type "2" alone and follow the selected row.
TEST_F(ListScreens, TaxpayerScreenUndoesOnlyPropertyTaxRestructurings)
{
    setRestructuringUndoCommands([](const RestructuringRow&) {}, [](const RestructuringRow&) {});
    addRestructuring(c(), {1, 4001, QDate(2023, 4, 25), monthly(2, QDate(2023, 7, 31))});
    Restructuring water{2, 4002, QDate(2023, 4, 26), monthly(2, QDate(2023, 7, 31))};
    water.TUR = "1";
    addRestructuring(c(), water);
    TFRMYAPLST1& w = taxpayerScreen();
    w.EdSicil->setText("101");
    QMetaObject::invokeMethod(w.EdSicil, "returnPressed");
    ASSERT_EQ(w.restructurings().size(), 2);
    for (int row = 0; row < 2; ++row) {
        w.GridYap->selectRow(row);
        // The expectation is read from the row itself, so the order of the two does not matter.
        const bool propertyTax = w.restructurings()[row].TUR == "2";
        SCOPED_TRACE(w.restructurings()[row].TUR.toStdString());
        EXPECT_EQ(w.BtnSil->isEnabled(), propertyTax);
        EXPECT_EQ(w.BtnIptal->isEnabled(), propertyTax);
        EXPECT_EQ(w.commandAvailable(shell::Command::Delete), propertyTax);
    }
}
