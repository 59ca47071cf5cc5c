// An office set up through the windows on the Firebird server (the private server on loopback):
// desk 1 creates the year on the server from the connection settings, logins are switched on,
// the administrator adds a user; desk 2 joins through its connection settings alone. Both start
// with logins on and log in; the new user reaches no door of the users administration.

#include "shell/global_settings.h"
#include "shell/right_codes.h"
#include "shell/rights.h"
#include "shell/scripted_messages.h"
#include "shell/startup.h"
#include "shell/tfrmsystem.h"
#include "shell/undm.h"
#include "shell/users.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDate kToday(2024, 3, 5);

// One desk: its own settings file, data module and settings.
struct Desk {
    explicit Desk(const QString& folder) : store(folder + "/ZERPA.ini", QSettings::IniFormat) {}
    QSettings store;
    shell::TDM dm;
    shell::GlobalSettings globals;
};

// The connection settings as a person fills them and saves.
void connectThroughTheWindow(Desk& desk, const testing_support::TestServer& server, const QString& folder)
{
    shell::TFRMSYSTEM dialog(desk.store, desk.dm, [] { return 0; });
    dialog.Tag = 1;
    dialog.show();
    dialog.Edit1->setText(server.host);
    dialog.EdPort->setText(QString::number(server.port));
    dialog.EdSifre->setText(server.password);
    dialog.Edit2->setText(folder);
    dialog.MaskEdit1->setText("2024");
    dialog.runCommand(shell::Command::Save);
    EXPECT_EQ(dialog.Tag, 1);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace

TEST(OfficeSetupLoopback, TwoDesksSetUpThroughTheWindowsLogInAndTheNewUserReachesNoUserAdministration)
{
    ensureQApplication();
    const auto server = testing_support::testServer();
    if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    const QString folder = server.folder + QString("/office%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    QTemporaryDir desk1Dir, desk2Dir;
    shell::ScriptedMessages messages;

    // Desk 1: the year is missing on the server; the save asks and creates it.
    Desk desk1(desk1Dir.path());
    messages.answer(true);
    connectThroughTheWindow(desk1, server, folder);
    ASSERT_TRUE(desk1.dm.hasMainConnection()) << messages.texts().join("|").toStdString();
    EXPECT_EQ(messages.pendingAnswers(), 0);
    EXPECT_TRUE(QFile::exists(folder + "/ZUV2024.GDB"));
    int hno = 0;
    {
        auto& c = desk1.dm.main();
        c.exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
        c.exec("UPDATE ETANIM SET UDUR = '1'");
        shell::UserInput in;
        in.USR = "AYSE";
        in.password = in.repeat = "gizli";
        in.ACIK = "Ayşe Memur";
        ASSERT_EQ(shell::addUser(c, in, &hno), shell::UserSave::Saved);
    }
    desk1.dm.closeMainDatabase();

    // Desk 2: nothing but the connection settings typed in its window.
    Desk desk2(desk2Dir.path());
    connectThroughTheWindow(desk2, server, folder);
    ASSERT_TRUE(desk2.dm.hasMainConnection()) << messages.texts().join("|").toStdString();
    EXPECT_EQ(desk2.dm.main().scalar("SELECT COUNT(*) FROM USERS WHERE USR='AYSE'").toInt(), 1);
    desk2.dm.closeMainDatabase();

    // Both start from their settings files alone, with logins on.
    struct Start {
        Desk* desk;
        shell::LoginOutcome login;
        bool administration;
    };
    const Start starts[] = {{&desk1, {1, 1, "ZEMO"}, true}, {&desk2, {1, hno, "AYSE"}, false}};
    for (const Start& s : starts) {
        SCOPED_TRACE(s.login.loginName.toStdString());
        shell::StartupDialogs dialogs;
        dialogs.login = [&s] { return s.login; };
        dialogs.connection = [](int) { return 0; };
        dialogs.settingsEditor = [] { return QString("2024"); };
        shell::StartupController controller(s.desk->globals, s.desk->dm, s.desk->store, QString(), dialogs);
        controller.IBASEAC(kToday);
        ASSERT_TRUE(s.desk->dm.hasMainConnection()) << controller.lastOpening().message.toStdString();
        EXPECT_FALSE(controller.lastOpening().created);
        ASSERT_TRUE(controller.startupSteps(kToday));
        EXPECT_TRUE(s.desk->globals.loginsOn());
        EXPECT_EQ(s.desk->globals.LoggedInUserNo, s.login.userNo);
        EXPECT_EQ(controller.itemVisible("KullancTanmlar1"), s.administration);
        for (shell::Right r : {shell::Right::View, shell::Right::Add, shell::Right::Change, shell::Right::Delete})
            EXPECT_EQ(shell::isAllowed(s.desk->globals, shell::right_code::kUsers, r), s.administration);
        s.desk->dm.closeMainDatabase();
    }

    // The server's password lives in the desks' settings files only, never shown back.
    EXPECT_EQ(desk2.store.value("FirebirdPassword").toString(), server.password);
    EXPECT_EQ(desk2.store.value("PORT").toInt(), server.port);
    QDir(folder).removeRecursively();
}
