// Every screen the program registers and every item of its menu, walked with logins on by a user
// who holds no rights row at all: no screen opens, no command runs; by a user who may only view
// every code: every screen opens, no command that adds, changes or deletes runs; by a user the
// users screen made: no door leads to the users administration. With logins off everything is
// there as designed. Every code a screen, a command or a menu item checks has its starting
// letters in the one table of right codes.

#include "app/program_screens.h"
#include "shell/global_settings.h"
#include "office/menu_table.h"
#include "shell/rights.h"
#include "shell/right_codes.h"
#include "office/users.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "office/startup.h"
#include "office/tfrmmenu.h"
#include "shell/undm.h"
#include "shell/zform.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QDate kToday(2024, 3, 5);

std::string str(const QString& s)
{
    return s.toStdString();
}

// The screens every user may open: the login, the connection settings and the desk picker
// (the start-up needs them), the about box, the release history, the version window and the
// support mail, the small input and search dialogs whose callers hold the right of what they
// are asked for, and the debt statement, which has no right of its own and is opened by screens
// that hold theirs.
const QSet<QString> kOpenToEveryone = {"TFRMPSSWD", "TFRMSYSTEM", "TFRMABOUT", "TFRMUPDATE",
                                       "TFRMGDBUPDATE", "TFRMYLGIR", "TFRMTARGIR", "TFRMSIFRE",
                                       "TFRMVERBILGI", "TFRMMAIL", "TFRMVEZ", "TFRMSICARA",
                                       "TFRMSICARA1", "TFRMSICARA2", "TFRMMUKARA", "TFRMMUKARA1",
                                       "TFRMMUKARA2", "TFRMBORCDOK"};

// Closes whatever screen comes up modally and notes its name, so a walk never waits.
class Watchdog {
public:
    Watchdog()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* w = qobject_cast<shell::ZForm*>(QApplication::activeModalWidget())) {
                opened << w->objectName();
                w->closeFromButton(false);
            }
        });
        timer_.start(5);
    }
    QStringList opened;

private:
    QTimer timer_;
};

// The program as it starts: its settings file, a working year with a user "BOS" (number 9) who
// holds no rights row, every screen registered, the start-up run with scripted dialogs.
class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        folder = dir.path() + "/DATA";
        QDir().mkpath(folder);
        QFile::rename(testing_support::freshDatabaseFile(), folder + "/ZUV2024.GDB");
        {
            auto c = testing_support::openDatabase(folder + "/ZUV2024.GDB");
            c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
            c->exec("INSERT INTO USERS (USR, HNO, PSSWD, ACIK) VALUES ('BOS', 9, '-----', 'Yetkisiz')");
        }
        store->setValue("YOL", folder);
        store->setValue("YIL", "2024");
        static bool registered = false;
        if (!registered) {
            static QSettings programStore(QDir::tempPath() + "/zerpa-walk.ini", QSettings::IniFormat);
            app::registerProgramScreens(shell::globalSettings(), shell::DM(), programStore);
            registered = true;
        }
        dialogs.login = [] { return shell::LoginOutcome{1, 9, "BOS"}; };
        dialogs.connection = [](shell::ConnectionOpening) { return false; };
        dialogs.settingsEditor = [] { return QString("2024"); };
    }
    void TearDown() override
    {
        shell::ScreenRegistry::instance().destroyAll();
        shell::globalSettings().clearLogin();
        shell::globalSettings().ETANIM = {};
        shell::DM().closeMainDatabase();
    }

    // Starts the program with logins on or off.
    shell::StartupController& start(bool loginsOn)
    {
        {
            auto c = testing_support::openDatabase(folder + "/ZUV2024.GDB");
            c->exec("UPDATE ETANIM SET UDUR = :U", {{"U", loginsOn ? "1" : "0"}});
        }
        controller = std::make_unique<shell::StartupController>(shell::globalSettings(), shell::DM(), *store,
                                                                folder, dialogs);
        controller->IBASEAC(kToday);
        EXPECT_TRUE(controller->startupSteps(kToday));
        EXPECT_EQ(shell::globalSettings().loginsOn(), loginsOn);
        return *controller;
    }

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<QSettings> store;
    shell::StartupDialogs dialogs;
    std::unique_ptr<shell::StartupController> controller;
    shell::ScriptedMessages messages;
};

} // namespace

TEST_F(Program, WithoutRightsNoScreenOpensAndNoCommandRuns)
{
    start(true);
    auto& registry = shell::ScreenRegistry::instance();
    Watchdog watchdog;
    QSet<QString> openToEveryone;
    for (const QString& name : registry.names()) {
        SCOPED_TRACE(name.toStdString());
        shell::ZForm* screen = registry.screen(name);
        ASSERT_NE(screen, nullptr);
        if (screen->openToEveryone()) {
            openToEveryone << name;
            continue;
        }
        int started = 0;
        QObject::connect(screen, &shell::ZForm::commandStarted, [&started] { ++started; });
        EXPECT_FALSE(screen->mayOpen());
        messages.clear();
        EXPECT_EQ(screen->exec(), int(QDialog::Rejected));
        EXPECT_EQ(messages.texts(), QStringList{shell::kNoRightMessage});
        screen->show();
        EXPECT_FALSE(screen->isVisible());
        for (shell::Command c : screen->commands()) {
            EXPECT_FALSE(screen->commandAvailable(c));
            EXPECT_FALSE(screen->runCommand(c));
            if (QAbstractButton* b = screen->commandButton(c)) b->click();
        }
        EXPECT_EQ(started, 0);
    }
    // Only the screens meant for everyone go without a right; a new screen cannot slip in.
    EXPECT_EQ(openToEveryone, kOpenToEveryone);
    EXPECT_TRUE(watchdog.opened.isEmpty()) << watchdog.opened.join(",").toStdString();

    // Every menu item: nothing opens.
    shell::TFRMMENU window(*controller, shell::globalSettings());
    window.refresh();
    for (const auto& e : shell::mainMenu()) {
        if (e.action == shell::MenuEntry::Action::EndProgram) continue;
        window.trigger(e.name);
        if (e.right != 0) {
            EXPECT_FALSE(window.action(e.name)->isVisible()) << e.name.toStdString();
        }
    }
    EXPECT_TRUE(watchdog.opened.isEmpty()) << watchdog.opened.join(",").toStdString();
    // The keys of the hidden commands reach no screen of a right.
    for (const auto& h : shell::hiddenCommands()) window.trigger(h.name);
    for (const QString& name : watchdog.opened)
        EXPECT_TRUE(kOpenToEveryone.contains(name)) << name.toStdString();
}

TEST_F(Program, WithLoginsOffEverythingIsThereAsDesigned)
{
    start(false);
    auto& registry = shell::ScreenRegistry::instance();
    for (const QString& name : registry.names()) {
        SCOPED_TRACE(name.toStdString());
        shell::ZForm* screen = registry.screen(name);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->mayOpen());
        for (shell::Command c : screen->commands()) {
            QAbstractButton* b = screen->commandButton(c);
            // A command is there exactly as its button is at design.
            const bool designed = !b || (b->isEnabled() && b->isVisibleTo(screen));
            EXPECT_EQ(screen->commandAvailable(c), designed) << int(c);
        }
    }

    // Every item that shows and whose screen is registered opens it.
    Watchdog watchdog;
    shell::TFRMMENU window(*controller, shell::globalSettings());
    window.refresh();
    for (const auto& e : shell::mainMenu()) {
        if (e.action != shell::MenuEntry::Action::OpenScreen || !registry.has(e.screens.value(0))) continue;
        if (e.condition != shell::MenuEntry::Condition::Always || !controller->itemVisible(e.name)) continue;
        watchdog.opened.clear();
        window.trigger(e.name);
        EXPECT_EQ(watchdog.opened, QStringList{e.screens.value(0)}) << e.name.toStdString();
    }
}

namespace {

bool inTheTable(const QString& code)
{
    for (const auto& info : shell::rightCodes())
        if (QString::number(info.code) == code) return true;
    return false;
}

} // namespace

TEST_F(Program, EveryCodeAScreenACommandOrAMenuItemChecksIsInTheTableOfCodes)
{
    start(false);
    auto& registry = shell::ScreenRegistry::instance();
    for (const QString& name : registry.names()) {
        SCOPED_TRACE(name.toStdString());
        shell::ZForm* screen = registry.screen(name);
        ASSERT_NE(screen, nullptr);
        if (!screen->screenRight().isEmpty()) {
            EXPECT_TRUE(inTheTable(screen->screenRight())) << str(screen->screenRight());
        }
        for (shell::Command c : screen->commands()) {
            const QString code = screen->commandRight(c).code;
            if (!code.isEmpty()) {
                EXPECT_TRUE(inTheTable(code)) << int(c) << " " << str(code);
            }
        }
    }
    for (const auto& e : shell::mainMenu())
        if (e.right != 0) {
            EXPECT_TRUE(inTheTable(QString::number(e.right))) << str(e.name);
        }
}

TEST_F(Program, WithViewLettersOnlyEveryScreenOpensAndNothingIsWritten)
{
    {
        auto c = testing_support::openDatabase(folder + "/ZUV2024.GDB");
        for (const auto& info : shell::rightCodes())
            c->exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (9, :K, 'E', 'H', 'H', 'H')", {{"K", info.code}});
    }
    start(true);
    auto& registry = shell::ScreenRegistry::instance();
    Watchdog watchdog;
    for (const QString& name : registry.names()) {
        SCOPED_TRACE(name.toStdString());
        shell::ZForm* screen = registry.screen(name);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->mayOpen(), !screen->administratorOnly());
        int started = 0;
        QObject::connect(screen, &shell::ZForm::commandStarted, [&started] { ++started; });
        for (shell::Command c : screen->commands()) {
            const shell::CommandRight right = screen->commandRight(c);
            if (right.code.isEmpty() || right.right == shell::Right::View) continue;
            EXPECT_FALSE(screen->commandAvailable(c)) << int(c);
            EXPECT_FALSE(screen->runCommand(c)) << int(c);
        }
        EXPECT_EQ(started, 0);
    }
    EXPECT_TRUE(watchdog.opened.isEmpty()) << watchdog.opened.join(",").toStdString();

    // Every item of a right that shows by design (it and the menus above it) shows.
    const auto hiddenByDesign = [](const shell::MenuEntry& item) {
        for (const auto& e : shell::mainMenu())
            if (e.hiddenAtDesign && item.path.mid(0, e.path.size()) == e.path) return true;
        return false;
    };
    int shown = 0;
    for (const auto& e : shell::mainMenu()) {
        if (e.right == 0 || hiddenByDesign(e)) continue;
        EXPECT_TRUE(controller->itemVisible(e.name)) << str(e.name);
        ++shown;
    }
    EXPECT_GT(shown, 10);
}

TEST_F(Program, AUserMadeOnTheUsersScreenReachesNoUserAdministrationByAnyDoor)
{
    int hno = 0;
    {
        auto c = testing_support::openDatabase(folder + "/ZUV2024.GDB");
        shell::UserInput in;
        in.USR = "YENI";
        in.password = in.repeat = "gizli";
        in.ACIK = "Yeni Memur";
        ASSERT_EQ(shell::addUser(*c, in, &hno), shell::UserSave::Saved);
    }
    dialogs.login = [hno] { return shell::LoginOutcome{1, hno, "YENI"}; };
    start(true);
    auto& registry = shell::ScreenRegistry::instance();
    Watchdog watchdog;
    int administration = 0;
    for (const QString& name : registry.names()) {
        SCOPED_TRACE(name.toStdString());
        shell::ZForm* screen = registry.screen(name);
        ASSERT_NE(screen, nullptr);
        if (screen->screenRight() != shell::right_code::kUsers) {
            // Everything else of a right is there to view.
            if (!screen->screenRight().isEmpty() && !screen->administratorOnly()) {
                EXPECT_TRUE(screen->mayOpen());
            }
            continue;
        }
        ++administration;
        EXPECT_FALSE(screen->mayOpen());
        messages.clear();
        EXPECT_EQ(screen->exec(), int(QDialog::Rejected));
        EXPECT_EQ(messages.texts(), QStringList{shell::kNoRightMessage});
        for (shell::Command c : screen->commands()) EXPECT_FALSE(screen->runCommand(c)) << int(c);
    }
    EXPECT_GE(administration, 3);   // the users screen, the user editor, the rights editor

    shell::TFRMMENU window(*controller, shell::globalSettings());
    window.refresh();
    // The items that lead to a screen of the users administration, or name its right: hidden,
    // and nothing opens when they are triggered all the same (a key that reaches a hidden item).
    const auto leadsToAdministration = [&](const shell::MenuEntry& e) {
        if (e.right == shell::right_code::kUsers.toInt()) return true;
        for (const QString& s : e.screens)
            if (registry.has(s) && registry.screen(s)->screenRight() == shell::right_code::kUsers) return true;
        return false;
    };
    int items = 0;
    for (const auto& e : shell::mainMenu()) {
        if (!leadsToAdministration(e)) continue;
        ++items;
        EXPECT_FALSE(window.action(e.name)->isVisible()) << str(e.name);
        window.trigger(e.name);
    }
    EXPECT_GE(items, 1);
    for (const auto& h : shell::hiddenCommands()) window.trigger(h.name);
    for (const QString& name : watchdog.opened) {
        shell::ZForm* screen = registry.screen(name);
        EXPECT_NE(screen->screenRight(), shell::right_code::kUsers) << name.toStdString();
    }
}
