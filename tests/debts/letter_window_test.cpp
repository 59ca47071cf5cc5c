// The service-of-notice window: its list and dates, the print commands on an empty list, the
// warning letter's agent question, and when an activation selects again.

#include "debts/letter_screens.h"
#include "debts/tfrmteblig.h"
#include "letter_fixture.h"
#include "platform/db/connection.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace debts;
using namespace letter_fixture;

// The window comes from the screen registry, as in the program, while its clock and its agent
// question are replaced by the fixture. The recorders messages and dialogs are not handed to it
// here; the tests only read what they collected.
class LetterWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        build(dm.main());
        auto& gs = shell::globalSettings();
        gs.ETANIM.ONIZ = "E";
        gs.ETANIM.KURUM = "ZERPA BELEDİYESİ";
        gs.PrintingInProgress = false;
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        // The registration takes the settings, dm and the ini store, so all three are filled in
        // before this call.
        registerLetterScreens(gs, dm, *store);
        dialogs.printToFile = testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) +
                              ".pdf";
    }
    void TearDown() override
    {
        // The window goes first, while dm, store and dir still exist, because fixture members are
        // destroyed only after TearDown. Taking the name out of the registry then lets the next
        // test's SetUp register it afresh.
        shell::ScreenRegistry::instance().destroyAll();
        shell::ScreenRegistry::instance().unregisterScreen("TFRMTEBLIG");
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.PrintingInProgress = false;
    }

    TFRMTEBLIG& open()
    {
        auto* w = dynamic_cast<TFRMTEBLIG*>(shell::ScreenRegistry::instance().screen("TFRMTEBLIG"));
        if (!w) throw std::logic_error("no service-of-notice window");
        // The clock is set before show(), so that the dates the window opens with come from kNow
        // and not from the day the test runs.
        w->now = [] { return kNow; };
        // The lambda reads agentAnswer at the time of each question, so a test can change the
        // answer after open() has returned.
        w->askAgent = [this]() -> std::optional<QString> {
            ++agentQuestions;
            return agentAnswer;
        };
        w->show();
        return *w;
    }

    shell::TDM dm;
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    shell::ScriptedMessages messages;
    report::ScriptedPrintDialogs dialogs;
    std::optional<QString> agentAnswer = QStringLiteral("AV. KEMAL SARI");
    int agentQuestions = 0;
};

TEST_F(LetterWindow, OpensWithTheListTodaysDatesAndPresets)
{
    TFRMTEBLIG& w = open();
    EXPECT_EQ(w.screenRight(), "117");
    ASSERT_EQ(w.rows().size(), 3);
    EXPECT_EQ(w.rows()[0].TUT, Money::fromDouble(420));
    EXPECT_EQ(w.EDTEBTAR->text(), "20.03.2024");
    EXPECT_EQ(w.EDVADE->text(), "20.03.2024");
    EXPECT_TRUE(w.CBGECIKME->isChecked());
    EXPECT_TRUE(w.CBLISTE->isChecked());
    EXPECT_EQ(w.EDBASLIK->text(), "TEBLIGATTIR");
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(LetterWindow, InvalidOrEmptyCutOffGivesTheErrorAndAnEmptyList)
{
    TFRMTEBLIG& w = open();
    // The second text has the shape of a date, but 31 February does not exist. It must end like
    // the empty field: no rows and one error.
    for (const QString& typed : {QString(), QStringLiteral("31022024")}) {
        // Clearing inside the loop makes the count of one below hold for this cut-off alone.
        messages.clear();
        w.EDVADE->setText(typed);
        w.SORGULA();
        EXPECT_TRUE(w.rows().isEmpty());
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].kind, shell::ScriptedMessages::Shown::Error);
    }
    // The empty list prints nothing.
    w.TopluYazdirClick();
    EXPECT_EQ(dialogs.setUpCalls, 0);
}

TEST_F(LetterWindow, EveryCommandOnAnEmptyListPrintsNothing)
{
    TFRMTEBLIG& w = open();
    w.EDILK->setText("99");
    // setText does not emit editingFinished, so the signal is sent by hand, as if the user had
    // left the field. No row of the fixture remains with 99 as the lower limit.
    w.EDILK->editingFinished();
    ASSERT_TRUE(w.rows().isEmpty());
    for (const auto& command : {&TFRMTEBLIG::TekMukellefClick, &TFRMTEBLIG::TopluYazdirClick,
                                &TFRMTEBLIG::ZarfDokumuClick, &TFRMTEBLIG::BorcListesiTekClick,
                                &TFRMTEBLIG::TopluListeClick, &TFRMTEBLIG::IhtarnameClick})
        (w.*command)();
    EXPECT_EQ(dialogs.setUpCalls, 0);
    // The empty list is noticed before the agent is asked for, so the warning letter puts no
    // question either.
    EXPECT_EQ(agentQuestions, 0);
    EXPECT_TRUE(dialogs.previewed.isEmpty());
    EXPECT_FALSE(shell::globalSettings().PrintingInProgress);
}

TEST_F(LetterWindow, SingleLetterTakesTheCurrentRow)
{
    TFRMTEBLIG& w = open();
    // Rows count from 0, so this is the third taxpayer. The checks below look for whole printed
    // texts, since contains on a string list compares complete entries.
    w.DBGrid1->selectRow(2);
    w.TekMukellefClick();
    ASSERT_EQ(dialogs.previewed.size(), 1);
    const QStringList t = dialogs.previewed[0].texts(0);
    EXPECT_TRUE(t.contains("AYŞE DEMİR  /  VELİ"));
    EXPECT_TRUE(t.contains("ZERPA BELEDİYESİ"));
    EXPECT_FALSE(t.contains("AHMET YILMAZ  /  ALİ"));
}

TEST_F(LetterWindow, WarningLetterWithoutAnAgentPrintsNothingAndSetsNoFlag)
{
    TFRMTEBLIG& w = open();
    // No answer at all and an answer of empty text are different values of the optional, and both
    // must stop the letter before the printer set-up.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>(QString())}) {
        agentAnswer = answer;
        w.IhtarnameClick();
        EXPECT_EQ(dialogs.setUpCalls, 0);
        EXPECT_FALSE(shell::globalSettings().PrintingInProgress);
    }
    EXPECT_EQ(agentQuestions, 2);
    agentAnswer = QStringLiteral("AV. KEMAL SARI");
    w.IhtarnameClick();
    ASSERT_EQ(dialogs.previewed.size(), 1);
    // The opening list has three rows, and the letter has three pages. The flag checked below is
    // still set after the command returns.
    EXPECT_EQ(dialogs.previewed[0].pages.size(), 3);
    EXPECT_TRUE(dialogs.previewed[0].texts(0).contains("AV. KEMAL SARI"));
    EXPECT_TRUE(shell::globalSettings().PrintingInProgress);
}

TEST_F(LetterWindow, ReactivationSelectsAgainAfterTheListsAndCancelledSetUpsOnly)
{
    TFRMTEBLIG& w = open();
    struct Case {
        const char* name;
        void (TFRMTEBLIG::*command)();
        bool accepted;
        // True where the window runs its selection again in the course of the command. That is
        // expected after each cancelled set-up, and after an accepted one only for Toplu Liste.
        bool selectsAgain;
    };
    const QList<Case> cases = {
        {"Tek Mükellef", &TFRMTEBLIG::TekMukellefClick, true, false},
        {"Toplu Yazdır", &TFRMTEBLIG::TopluYazdirClick, true, false},
        {"Zarf Dökümü", &TFRMTEBLIG::ZarfDokumuClick, true, false},
        {"Borç Listesi Tek", &TFRMTEBLIG::BorcListesiTekClick, true, false},
        {"Toplu Liste", &TFRMTEBLIG::TopluListeClick, true, true},
        {"İhtarname", &TFRMTEBLIG::IhtarnameClick, true, false},
        {"Tek Mükellef", &TFRMTEBLIG::TekMukellefClick, false, true},
        {"Toplu Yazdır", &TFRMTEBLIG::TopluYazdirClick, false, true},
        {"Zarf Dökümü", &TFRMTEBLIG::ZarfDokumuClick, false, true},
        {"Borç Listesi Tek", &TFRMTEBLIG::BorcListesiTekClick, false, true},
        {"Toplu Liste", &TFRMTEBLIG::TopluListeClick, false, true},
        {"İhtarname", &TFRMTEBLIG::IhtarnameClick, false, true},
    };
    for (const Case& c : cases) {
        // An accepted case before this one may have left the flag set, which would change how this
        // case behaves.
        shell::globalSettings().PrintingInProgress = false;
        w.SORGULA();
        w.DBGrid1->selectRow(0);
        dialogs.acceptSetUp = c.accepted;
        // Both dates are moved away from today so that their return to 20.03.2024 can be seen
        // below.
        w.EDTEBTAR->setText("01.01.2024");
        w.EDVADE->setText("02.01.2024");
        // Taken after SORGULA above, so that only selections made by the command itself are
        // counted.
        const int before = w.selectionCount();
        (w.*c.command)();
        EXPECT_EQ(w.selectionCount() > before, c.selectsAgain) << c.name << " accepted " << c.accepted;
        // The flag stays set exactly where no new selection happened: an accepted Zarf Dökümü
        // leaves it true, an accepted Toplu Liste and any cancelled set-up leave it false.
        EXPECT_EQ(shell::globalSettings().PrintingInProgress, c.accepted && !c.selectsAgain) << c.name;
        // The dates go back to today in all the cases, also in those that do not select again.
        EXPECT_EQ(w.EDTEBTAR->text(), "20.03.2024") << c.name;
        EXPECT_EQ(w.EDVADE->text(), "20.03.2024") << c.name;
        EXPECT_EQ(w.rows().size(), 3) << c.name;
    }
    // One set-up per case, whether accepted or cancelled: twelve cases, twelve calls.
    EXPECT_EQ(dialogs.setUpCalls, cases.size());
}

TEST_F(LetterWindow, PrintUsesTheListAtTheScreensCutOff)
{
    TFRMTEBLIG& w = open();
    w.EDVADE->setText("21.03.2024");
    w.SORGULA();
    // One day later than the opening cut-off the first row rises from 420 to 920. The difference
    // of 500 is the entry looked for on the printed list below, so a print at the old cut-off
    // would miss it.
    ASSERT_EQ(w.rows()[0].TUT, Money::fromDouble(920));
    w.BorcListesiTekClick();
    ASSERT_EQ(dialogs.previewed.size(), 1);
    EXPECT_TRUE(dialogs.previewed[0].texts(0).contains("500,00"));
}

} // namespace
