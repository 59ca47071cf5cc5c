/*
 * Drives the instalment plan screens as a clerk would, each test on its own database, and checks
 * widgets, messages and stored rows. Windows opened by a command go to callbacks installed in
 * SetUp: they log the name in opened, and the plan callback then shows the window, runs script on
 * it and leaves it. Searches are answered from pickTaxpayer and pickRegistry, so a test sets these
 * before the command. The plan screen's clock is pinned, and the due dates and states checked
 * below rest on 10 April 2024.
 */
#include "plan_fixture.h"

#include "debts/debt_api.h"
#include "debts/tfrmborcdok.h"
#include "declaration_screens/pdf_text.h"
#include "platform/report/scripted_print_dialogs.h"
#include "registry/pick.h"
#include "rescheduling/rescheduling_api.h"
#include "rescheduling/rescheduling_screens.h"
#include "rescheduling/tfrmtakdet.h"
#include "rescheduling/tfrmtaklst.h"
#include "rescheduling/tfrmtakode.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace rescheduling;
using plan_fixture::Line;
using plan_fixture::money;

namespace {

// gtest builds a new instance for each test, so opened, script and the picks start afresh. The
// screen registry, the global settings and the dialog runners are process-wide and would carry
// over, which is why TearDown resets them.
class PlanScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        file = testing_support::freshDatabaseFile();
        dm.adoptMainConnection(testing_support::openDatabase(file));
        plan_fixture::addReferences(c());
        shell::refreshProgramRates();
        auto& gs = shell::globalSettings();
        savedRegistry = gs.registry;
        gs.registry.YIL = "2024";
        gs.LoggedInUserName = "VERGİ MEMURU";
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        registerReschedulingScreens(gs, dm, *store);
        // The order counts: the clock is pinned before show(), and script runs on a visible
        // window. A script that saves has already closed the window, so the way out at the end is
        // then skipped.
        setPlanDialogRunner([this](shell::ZForm& w) {
            opened << w.objectName();
            if (auto* plan = dynamic_cast<TFRMTAKDET*>(&w)) plan->setClock([] { return plan_fixture::kNow; });
            w.show();
            if (script) script(w);
            // Left open by the script: the clerk leaves by the window's own way out.
            if (w.isVisible()) w.runCommand(w.hasCommand(shell::Command::Cancel) ? shell::Command::Cancel
                                                                                 : shell::Command::Exit);
        });
        // Bare windows will do for the searches, as the runner below answers without showing them.
        // Their object name is what lands in opened, and name is captured by value because the
        // factory can run after the loop.
        for (const char* name : {"TFRMMUKARA", "TFRMMUKARA1", "TFRMMUKARA2", "TFRMSICARA", "TFRMSICARA1", "TFRMSICARA2"})
            shell::ScreenRegistry::instance().registerScreen(name, [name] {
                auto* dialog = new shell::ZForm;
                dialog->setObjectName(name);
                return dialog;
            });
        // A pickTaxpayer of 0 plays a clerk who leaves the search without choosing.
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
            // The window is not shown; its request becomes text, such as "TFRMBORCDOK 2 101 0" for
            // registry person 101. The reference cast throws std::bad_cast if another kind of
            // window arrives.
            const debts::StatementOpening& o = dynamic_cast<debts::TFRMBORCDOK&>(w).opening();
            opened << w.objectName() + QString(" %1 %2 %3")
                                           .arg(o.kind == debts::StatementKind::Taxpayer ? 1 : 2)
                                           .arg(o.TEKSICNO)
                                           .arg(o.MUKNO);
        });
    }
    // The runners capture this, so they are emptied before the fixture goes. The screens are
    // destroyed here, while dm and store, which their registration was given by reference, still
    // exist.
    void TearDown() override
    {
        setPlanDialogRunner({});
        registry::setDialogRunner({});
        debts::setDebtDialogRunner({});
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
        gs.LoggedInUserName.clear();
    }
    db::Connection& c() { return dm.main(); }

    template <class W> W& screen(const QString& name)
    {
        auto* w = dynamic_cast<W*>(shell::ScreenRegistry::instance().screen(name));
        EXPECT_NE(w, nullptr);
        return *w;
    }

    // The instalment screen opened for taxpayer 1 in new mode, left open.
    TFRMTAKDET& openNew()
    {
        // This path does not pass through the dialog runner: nothing is added to opened, and the
        // clock has to be set here, before the request and show().
        auto& w = screen<TFRMTAKDET>(kPlanScreen);
        w.setClock([] { return plan_fixture::kNow; });
        w.setRequest({PlanMode::New, 101, 1, 0, "2"});
        w.show();
        return w;
    }

    // One letter per column in the order G, K, D, S: "EHEH" stores G=E, K=H, D=E, S=H. The old row
    // is deleted first so that a test can log in again with other letters.
    void loginWith(const QString& letters)
    {
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 120, :G, :K, :D, :S)",
                 {{"G", letters.mid(0, 1)}, {"K", letters.mid(1, 1)}, {"D", letters.mid(2, 1)}, {"S", letters.mid(3, 1)}});
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(c(), 1, "ZEMO");
    }

    int count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toInt(); }
    // Adds up both scratch tables under both of the window's scratch numbers; 0 means the screen
    // has cleaned up after itself.
    int scratchRows(const TFRMTAKDET& w)
    {
        int n = 0;
        for (qint64 no : {w.lineScratchNo(), w.accountScratchNo()})
            n += count("SELECT COUNT(*) FROM GECTHK WHERE USRNO=:U", {{"U", no}}) +
                 count("SELECT COUNT(*) FROM GECTHS WHERE USRNO=:U", {{"U", no}});
        return n;
    }

    // Kept so that a test can open a second connection to the same database and act as another
    // desk.
    QString file;
    shell::TDM dm;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
    QTemporaryDir dir;
    // Declared after dir so that it is destroyed first: QSettings writes pending changes on
    // destruction, and the directory must still be there.
    std::unique_ptr<QSettings> store;
    QStringList opened;
    std::function<void(shell::ZForm&)> script;
    qint64 pickTaxpayer = 0;
    qint64 pickRegistry = 0;
};

} // namespace

// Follows one plan from editable charges to locked rows, back to editable, and on to a save. The
// debt is 100 plus 50 with 10 VAT, hence 160,00, on two accounts.
TEST_F(PlanScreens, NewPlanIsBuiltLockedFreedAndSaved)
{
    plan_fixture::addVoucher(c(), 1001, {{1, 100}, {2, 50, 10, QDate(2024, 2, 29), "05"}});
    TFRMTAKDET& w = openNew();
    EXPECT_EQ(w.STBILGI->text(), "AHMET YILMAZ");
    EXPECT_EQ(w.STBABA->text(), "ALİ");
    EXPECT_EQ(w.EDUZ->text(), "VERGİ MEMURU");
    EXPECT_EQ(w.ETAR->text(), "10.04.2024");
    EXPECT_EQ(w.EILKTAR->text(), "10.05.2024");
    EXPECT_EQ(w.planNo(), w.EFISNO->text().toLongLong());
    ASSERT_EQ(w.DBGrid2->rowCount(), 2);
    ASSERT_EQ(w.DBGrid3->rowCount(), 2);
    EXPECT_EQ(w.STANATOP->text(), "160,00");
    EXPECT_TRUE(w.DBGrid3->item(0, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(w.DBGrid3->item(0, 0)->flags() & Qt::ItemIsEditable);

    // The clerk waives the first account's charge.
    w.DBGrid3->item(0, 2)->setText("0");
    EXPECT_TRUE(w.accounts()[0].GEC.isZero());
    // A refused entry brings a message and leaves GEC at its last accepted value: 0 here, 1250
    // after "12.5" below.
    w.DBGrid3->item(0, 2)->setText("abc");
    EXPECT_EQ(messages.last(), "DİKKAT! Tutar Hatalı..\nYalnız rakam, binlikler arasında nokta ve ondalıktan önce "
                               "virgül yazılabilir: 1.250,50.");
    EXPECT_TRUE(w.accounts()[0].GEC.isZero());
    // Typed the Turkish way: "1.250" is one thousand two hundred fifty, "12.5" is refused.
    w.DBGrid3->item(0, 2)->setText("1.250");
    EXPECT_EQ(w.accounts()[0].GEC, Money::fromDouble(1250));
    w.DBGrid3->item(0, 2)->setText("12.5");
    EXPECT_TRUE(messages.last().contains("Nokta yalnız binlikleri ayırır"));
    EXPECT_EQ(w.accounts()[0].GEC, Money::fromDouble(1250));
    w.DBGrid3->item(0, 2)->setText("-1");
    EXPECT_TRUE(messages.last().contains("Eksi değer yazılamaz."));
    w.DBGrid3->item(0, 2)->setText("0");
    EXPECT_TRUE(w.accounts()[0].GEC.isZero());

    w.EDTAK->setText("4");
    w.BitBtn4Click();
    ASSERT_EQ(w.DBGrid1->rowCount(), 4);
    EXPECT_FALSE(w.GroupBox1->isEnabled());
    EXPECT_FALSE(w.DBGrid3->item(0, 2)->flags() & Qt::ItemIsEditable);   // locked while planned
    EXPECT_EQ(w.plan().PlanPrincipal, w.debt().DebtPrincipal);
    EXPECT_EQ(w.STTAK->text(), "160,00");

    w.KaytSil1Click();
    EXPECT_EQ(w.DBGrid1->rowCount(), 0);
    EXPECT_TRUE(w.GroupBox1->isEnabled());
    EXPECT_TRUE(w.DBGrid3->item(0, 2)->flags() & Qt::ItemIsEditable);
    // A count of 0 is refused without building rows, so the screen stays unplanned and a count of
    // 2 can follow directly.
    w.EDTAK->setText("0");
    w.BitBtn4Click();
    EXPECT_EQ(messages.last(), kWrongCount);
    EXPECT_EQ(w.DBGrid1->rowCount(), 0);
    w.EDTAK->setText("2");
    w.BitBtn4Click();
    ASSERT_EQ(w.DBGrid1->rowCount(), 2);
    EXPECT_EQ(w.DBGrid1->item(0, 1)->text(), "10.05.2024");

    ASSERT_TRUE(w.runCommand(shell::Command::Save));
    EXPECT_TRUE(w.accepted());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(scratchRows(w), 0);
    // The plan gets a voucher of its own, found through the plan number. Two instalments over two
    // accounts make 2 × 2 = 4 lines there, and voucher 1001 keeps none, so the debt does not stand
    // twice.
    const qint64 voucher = c().scalar("SELECT THKFISNO FROM TAHAK WHERE TAKFISNO=:T", {{"T", w.planNo()}}).toLongLong();
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=:F", {{"F", voucher}}), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001"), 0);
}

TEST_F(PlanScreens, DebtChangedOnAnotherDeskRebuildsTheScreen)
{
    plan_fixture::addVoucher(c(), 1001, {{1, 100}, {2, 50}});
    TFRMTAKDET& w = openNew();
    w.EDTAK->setText("2");
    w.BitBtn4Click();
    ASSERT_EQ(w.planRows().size(), 2);
    testing_support::openDatabase(file)->exec("UPDATE THKTHS SET THSFISNO=88 WHERE HARNO=2");
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), kDebtChanged);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.planRows().isEmpty());
    EXPECT_EQ(w.lines().size(), 1);
    EXPECT_EQ(w.DBGrid2->rowCount(), 1);
    EXPECT_TRUE(w.GroupBox1->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE TAKFISNO>0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 0);
    w.BitBtn1Click();
}

TEST_F(PlanScreens, FailedSaveLeavesNothingAndF6DropsTheRows)
{
    plan_fixture::addVoucher(c(), 1001, {{1, 100}, {2, 50}});
    TFRMTAKDET& w = openNew();
    // The exception arises during the save, which must then undo its work: no plan voucher, no
    // ESTHK row, both lines still under 1001 and no transaction left open.
    w.setSaveHook([] { throw std::runtime_error("injected"); });
    w.EDTAK->setText("2");
    w.BitBtn4Click();
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), kSaveFailed);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE TAKFISNO>0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001"), 2);
    EXPECT_FALSE(c().inTransaction());
    w.setSaveHook({});

    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.close());   // the title-bar close leaves through its F6
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.accepted());
    EXPECT_TRUE(w.planRows().isEmpty());
    EXPECT_EQ(scratchRows(w), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001"), 2);
}

TEST_F(PlanScreens, ViewShowsTheSavedPlan)
{
    plan_fixture::addVoucher(c(), 1001, {{1, 100}, {2, 50}});
    TFRMTAKDET& w = openNew();
    w.EDTAK->setText("3");
    // This first date puts the three monthly instalments in January, February and March, before
    // the pinned 10 April, so an unpaid one shows as overdue.
    w.EILKTAR->setText("31.01.2024");
    w.BitBtn4Click();
    ASSERT_TRUE(w.runCommand(shell::Command::Save));
    const qint64 planNo = w.planNo();
    c().exec("UPDATE THKTHS SET THSFISNO=7 WHERE TAKFISNO=:T AND TAKNO=1", {{"T", planNo}});

    // Viewing saves nothing, hence 0. With script empty the runner has already left the window,
    // and the checks read the same instance through w.
    EXPECT_EQ(openPlanScreen({PlanMode::View, 101, 1, planNo}), 0);
    ASSERT_EQ(opened, QStringList({kPlanScreen}));
    EXPECT_FALSE(w.BitBtn2->isEnabled());
    EXPECT_FALSE(w.GroupBox1->isEnabled());
    EXPECT_EQ(w.EDTAK->text(), "3");
    EXPECT_EQ(w.EILKTAR->text(), "31.01.2024");
    ASSERT_EQ(w.DBGrid1->rowCount(), 3);
    EXPECT_EQ(w.DBGrid1->item(0, 6)->text(), "Ödendi");
    EXPECT_EQ(w.DBGrid1->item(1, 6)->text(), "V.Geçmiş");
    EXPECT_EQ(w.DBGrid1->item(2, 6)->text(), "V.Geçmiş");
    // The debt grid shows the two original lines, 100 + 50 = 150,00, although the save took them
    // off their voucher.
    EXPECT_EQ(w.DBGrid2->rowCount(), 2);
    EXPECT_EQ(w.STANATOP->text(), "150,00");
    EXPECT_FALSE(w.DBGrid3->item(0, 2)->flags() & Qt::ItemIsEditable);
}

TEST_F(PlanScreens, ListFiltersGuardsAndOpens)
{
    // The month is remembered outside the list instance, so it is set before the screen is
    // fetched. 4 is April, and 0 means no month filter.
    TFRMTAKLST::rememberedMonth() = 4;
    plan_fixture::addVoucher(c(), 1001, {{1, 100}});
    auto& list = screen<TFRMTAKLST>(kPlanListScreen);
    list.show();
    EXPECT_EQ(list.CbAy->currentText(), "Nisan");
    EXPECT_EQ(list.EDYIL->text(), "2024");
    EXPECT_EQ(list.DBGrid1->rowCount(), 0);

    // F2: a new plan for taxpayer 1, saved in the instalment screen.
    pickTaxpayer = 1;
    pickRegistry = 101;
    script = [](shell::ZForm& w) {
        auto& plan = dynamic_cast<TFRMTAKDET&>(w);
        plan.CheckBox1->setChecked(false);   // no deferral, no charge: the plan is the principal
        plan.CheckBox2->setChecked(false);
        plan.EDTAK->setText("2");
        plan.BitBtn4Click();
        plan.runCommand(shell::Command::Save);
    };
    ASSERT_TRUE(list.runCommand(shell::Command::New));
    EXPECT_EQ(opened, QStringList({"TFRMMUKARA", kPlanScreen}));
    ASSERT_EQ(list.rows().size(), 1);   // saved today, in April
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(list.DBGrid1->item(0, 5)->text(), "2");
    EXPECT_EQ(list.DBGrid1->item(0, 6)->text(), "100,00");
    // Blank for a plan saved from existing lines; one without archive rows shows "Y".
    EXPECT_EQ(list.DBGrid1->item(0, 9)->text(), "");
    EXPECT_EQ(list.DBGrid1->item(0, 0)->text(), "Zerpa");

    // Nothing left to plan.
    opened.clear();
    script = {};
    list.runCommand(shell::Command::New);
    EXPECT_EQ(messages.last(), kNoDebt);
    EXPECT_EQ(opened, QStringList({"TFRMMUKARA"}));

    // Enforcement.
    Line enforced{5, 150};
    // A nonzero ICRANO puts the line under enforcement, and the warning names the amount, 150,00.
    enforced.ICRANO = 2;
    plan_fixture::addVoucher(c(), 1002, {enforced}, 2, 102);
    pickTaxpayer = 2;
    pickRegistry = 102;
    list.runCommand(shell::Command::New);
    EXPECT_EQ(messages.last(), "DİKKAT! Bu Mükellef için 150,00 TL. İcra Bulunmaktadır.");

    // Search, the filters, the statement and the payment state.
    list.runCommand(shell::Command::Search);
    EXPECT_EQ(messages.last(), kNotInFilter);
    pickTaxpayer = 1;
    messages.clear();
    list.runCommand(shell::Command::Search);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(list.currentRow(), 0);
    // March hides the plan saved in April, and index 0 brings it back.
    list.CbAy->setCurrentIndex(3);
    EXPECT_EQ(TFRMTAKLST::rememberedMonth(), 3);
    EXPECT_EQ(list.rows().size(), 0);
    list.CbAy->setCurrentIndex(0);
    EXPECT_EQ(list.rows().size(), 1);

    opened.clear();
    pickRegistry = 101;
    // The request is for the registry person, so 101 is passed and the taxpayer number stays 0
    // although pickTaxpayer is 1.
    list.BtnBorc->click();
    EXPECT_EQ(opened, QStringList({"TFRMSICARA", "TFRMBORCDOK 2 101 0"}));

    opened.clear();
    list.BtnOdeme->click();
    ASSERT_EQ(opened, QStringList({kPaymentStateScreen}));
    auto& state = screen<TFRMTAKODE>(kPaymentStateScreen);
    EXPECT_EQ(state.rows().size(), 2);
    EXPECT_EQ(state.LTOPLAM->text(), "100,00");
    EXPECT_EQ(state.LKALAN->text(), "100,00");
}

TEST_F(PlanScreens, RightsOfTheList)
{
    loginWith("EHEH");
    auto& list = screen<TFRMTAKLST>(kPlanListScreen);
    list.show();
    // K=H switches adding off, D=E leaves changing on, and a command whose button is off returns
    // false when run.
    EXPECT_FALSE(list.BtnEkle->isEnabled());
    EXPECT_TRUE(list.BtnDeg->isEnabled());
    EXPECT_FALSE(list.BtnSil->isEnabled());
    EXPECT_FALSE(list.BtnIptal->isEnabled());
    EXPECT_FALSE(list.runCommand(shell::Command::New));
    EXPECT_TRUE(list.commandAvailable(shell::Command::Change));

    // With the undo work installed, the delete letter decides.
    setPlanUndoCommands([](const PlanKey&) {}, [](const PlanKey&) {});
    loginWith("EEEE");
    list.HAKVER();
    EXPECT_TRUE(list.BtnEkle->isEnabled());
    EXPECT_TRUE(list.BtnSil->isEnabled());
    EXPECT_TRUE(list.BtnIptal->isEnabled());
    // TearDown does not clear these commands, so they are removed here to keep them from later
    // tests.
    setPlanUndoCommands({}, {});
}

TEST_F(PlanScreens, PrintsAndTheYearField)
{
    report::ScriptedPrintDialogs prints;
    shell::globalSettings().ETANIM.ONIZ = "E";
    TFRMTAKLST::rememberedMonth() = 0;
    // Plan 90 is written straight to the tables: two instalments of 120, 240 in all, with TEFE 4
    // and KATS 2 on each line.
    c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, TAKFISNO) VALUES ('2', 3001, 101, "
             "1, '2024-02-01', 'A', 240, 90)");
    c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, VTAR, TUTAR, KDV, THSFISNO, TAKFISNO, TAKNO, "
             "TEFE, KATS) VALUES ('2', 3001, 101, 1, 1, '2024-03-01', 120, 0, 0, 90, 1, 4, 2)");
    c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, VTAR, TUTAR, KDV, THSFISNO, TAKFISNO, TAKNO, "
             "TEFE, KATS) VALUES ('2', 3001, 101, 1, 2, '2024-04-01', 120, 0, 0, 90, 2, 4, 2)");
    auto& list = screen<TFRMTAKLST>(kPlanListScreen);
    list.show();
    ASSERT_EQ(list.rows().size(), 1);
    EXPECT_EQ(list.DBGrid1->item(0, 9)->text(), "Y");   // no archive rows
    ASSERT_TRUE(list.runCommand(shell::Command::Print));
    ASSERT_EQ(prints.previewed.size(), 1);
    const QString listText = pdf_text::of(prints.previewed[0]);
    EXPECT_TRUE(listText.contains("ZERPA BORÇLARI TAKSİT LİSTESİ")) << listText.toStdString();
    EXPECT_TRUE(listText.contains("240,00")) << listText.toStdString();

    // BtnOdeme opens its screen through the dialog runner, which also closes it, so the print has
    // to be asked for from inside the script.
    script = [](shell::ZForm& w) { w.runCommand(shell::Command::Print); };
    list.BtnOdeme->click();
    ASSERT_EQ(prints.previewed.size(), 2);
    const QString table = pdf_text::of(prints.previewed[1]);
    // 228,00 is the total without TEFE and KATS: 240 − 2 × (4 + 2).
    for (const char* text : {"ZERPA TAKSİT LİSTESİ", "AHMET YILMAZ", "228,00", "240,00", "User: VERGİ MEMURU"})
        EXPECT_TRUE(table.contains(QString::fromUtf8(text))) << text << "\n" << table.toStdString();

    // setText does not raise returnPressed, so it is invoked by name. A wrong year empties the
    // list instead of leaving the former rows on view, and an empty field lifts the year filter.
    list.EDYIL->setText("20,4");
    QMetaObject::invokeMethod(list.EDYIL, "returnPressed");
    EXPECT_EQ(messages.last(), kWrongYear);
    EXPECT_TRUE(list.rows().isEmpty());
    list.EDYIL->clear();
    QMetaObject::invokeMethod(list.EDYIL, "returnPressed");
    EXPECT_EQ(list.rows().size(), 1);
}
