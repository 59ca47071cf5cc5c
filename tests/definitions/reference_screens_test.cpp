// The windows of the reference definitions as the program registers them: each under its name and
// behind its right, none opening for a user without it, each closing through its own buttons
// without leaving a unit of work open.

#include "definitions/definition_screens.h"
#include "reference_fixture.h"
#include "shell/screen_registry.h"
#include "shell/zform.h"

#include <QAbstractButton>
#include <QSettings>
#include <QTemporaryDir>

using namespace definitions_test;

namespace {

// Builds the reference windows through the screen registry, exactly as registered against the
// global settings and global data module, and puts one table of names and right codes through two
// runs. The first logs in a user who holds no right and expects each window to refuse to open or
// to run a command. The second leaves logins off and expects each to open, close and leave
// quietly. Both look at the shared connection after each window, because a unit left open by one
// would carry over to the next.
const QList<QPair<QString, QString>> kScreens = {
    {"TFRMTURTAN", "146"},  {"TFRMACDEGTAN", "146"}, {"TFRMASPAY", "145"},  {"TFRMVERTAN", "141"},
    {"TFRMIMALBED", "144"}, {"TFRMIMBGIR", "144"},   {"TFRMGUNCSOR", "144"}, {"TFRMHESTAN", "142"},
    {"TFRMHESBIL", "142"},  {"TFRMFAIZTAN", "147"},  {"TFRMSABTAN", "142"},  {"TFRMFORMTAN", "152"},
    {"TFRMVEZTAN", "151"},
};

class ReferenceScreens : public ::testing::Test {
protected:
    // The database is adopted before registration, and the settings file lives in a temporary
    // directory, so a run starts from empty stored settings.
    void SetUp() override
    {
        ensureQApplication();
        shell::DM().adoptMainConnection(testing_support::openFreshDatabase());
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        definitions::registerReferenceScreens(shell::globalSettings(), shell::DM(), *store);
    }
    // The windows are destroyed before the database closes, while the data module and the settings
    // store they were registered with still exist. Login and settings are global, so they are
    // reset for the next test.
    void TearDown() override
    {
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        shell::DM().closeMainDatabase();
    }
    db::Connection& c() { return shell::DM().main(); }

    // Declared before the store, so it is destroyed after it and the directory outlives the
    // settings file open in it.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    shell::ScriptedMessages messages;
};

} // namespace

TEST_F(ReferenceScreens, WithoutTheirRightNoneOpensAndNoCommandRuns)
{
    // User 9 gets a row in USERS but none in RIGHTS, so with logins on no right code can match.
    c().exec("INSERT INTO USERS (USR, HNO, PSSWD, ACIK) VALUES ('BOS', 9, '-----', 'Yetkisiz')");
    auto& gs = shell::globalSettings();
    gs.ETANIM.UDUR = "1";
    gs.completeLogin(c(), 9, "BOS");
    auto& registry = shell::ScreenRegistry::instance();
    for (const auto& [name, right] : kScreens) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(registry.has(name));
        shell::ZForm* screen = registry.screen(name);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(str(screen->objectName()), str(name));
        EXPECT_EQ(str(screen->screenRight()), str(right));
        EXPECT_FALSE(screen->mayOpen());
        messages.clear();
        EXPECT_EQ(screen->exec(), int(QDialog::Rejected));
        EXPECT_EQ(messages.texts(), QStringList{shell::kNoRightMessage});
        EXPECT_FALSE(screen->isVisible());
        // Counts commands that really start, whether asked for by call or by button click; a
        // refused one must not even announce itself.
        int started = 0;
        QObject::connect(screen, &shell::ZForm::commandStarted, [&started] { ++started; });
        for (shell::Command command : screen->commands()) {
            EXPECT_FALSE(screen->runCommand(command));
            if (QAbstractButton* b = screen->commandButton(command)) b->click();
        }
        EXPECT_EQ(started, 0);
        EXPECT_FALSE(c().inTransaction());
    }
}

TEST_F(ReferenceScreens, WithLoginsOffEachOpensAndClosesThroughItsOwnButtons)
{
    auto& registry = shell::ScreenRegistry::instance();
    for (const auto& [name, right] : kScreens) {
        SCOPED_TRACE(name.toStdString());
        shell::ZForm* screen = registry.screen(name);
        ASSERT_NE(screen, nullptr);
        screen->show();
        EXPECT_TRUE(screen->isVisible());
        // The title-bar close leaves through the screen's way out.
        screen->close();
        EXPECT_FALSE(screen->isVisible());
        screen->show();
        // Cancel is preferred where a window has it; a window without it must offer Exit, which
        // the next line insists on.
        const shell::Command out = screen->hasCommand(shell::Command::Cancel) ? shell::Command::Cancel : shell::Command::Exit;
        ASSERT_TRUE(screen->hasCommand(out));
        EXPECT_TRUE(screen->runCommand(out));
        EXPECT_FALSE(screen->isVisible());
        EXPECT_FALSE(c().inTransaction());
    }
    // Nothing was edited, so no window may have asked or reported anything on its way out.
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join("|"));
}
