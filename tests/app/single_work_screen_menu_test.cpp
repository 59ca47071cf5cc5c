// "Beyanname İşlemleri" through the program's menu: the stored choice opens the single-taxpayer
// work screen, whose switch button hands over to the list variant in the same menu command, and
// the list variant's exit ends it.

#include "app/program_screens.h"
#include "declaration_screens/tfrmbeylst.h"
#include "declaration_screens/tfrmbeylst1.h"
#include "shell/global_settings.h"
#include "office/menu_table.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "office/startup.h"
#include "office/tfrmmenu.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs one menu command in a started program with no person at the screen. A fresh database file
// gets a user, two taxpayers and a period, the startup controller opens it, and a timer then
// clicks in the modal windows that the command raises. What the timer saw is checked once the
// command has returned. The settings, the database and the screen registry are shared by the whole
// process, so the test clears them at its end.
const QDate kToday(2024, 3, 5);

TEST(SingleWorkScreenMenu, SwitchHandsOverToTheListVariantAndExitEndsTheCommand)
{
    ensureQApplication();
    QTemporaryDir dir;
    QSettings store(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
    const QString folder = dir.path() + "/DATA";
    QDir().mkpath(folder);
    QFile::rename(testing_support::freshDatabaseFile(), folder + "/ZUV2024.GDB");
    {
        auto c = testing_support::openDatabase(folder + "/ZUV2024.GDB");
        c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
        c->exec("INSERT INTO USERS (USR, HNO, PSSWD, ACIK) VALUES ('MEMUR', 9, '-----', 'Memur')");
        // HNO 9 ties this right to the MEMUR row above and to the 9 in the scripted login below,
        // so the three must change together.
        c->exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (9, 112, 'E', 'E', 'E', 'E')");
        c->exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (7, 0)");
        c->exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (9, 0)");
        c->exec("UPDATE ETANIM SET UDUR='1'");
    }
    store.setValue("YOL", folder);
    store.setValue("YIL", "2024");
    static QSettings programStore(QDir::tempPath() + "/zerpa-single-menu.ini", QSettings::IniFormat);
    app::registerProgramScreens(shell::globalSettings(), shell::DM(), programStore);
    shell::StartupDialogs dialogs;
    dialogs.login = [] { return shell::LoginOutcome{1, 9, "MEMUR"}; };
    dialogs.connection = [](shell::ConnectionOpening) { return false; };
    dialogs.settingsEditor = [] { return QString("2024"); };
    shell::ScriptedMessages messages;
    shell::StartupController controller(shell::globalSettings(), shell::DM(), store, folder, dialogs);
    controller.IBASEAC(kToday);
    ASSERT_TRUE(controller.startupSteps(kToday));
    shell::globalSettings().registry.BEYFRM = "1";

    // The single screen shows its first taxpayer and moves on; its switch hands over; the list
    // variant's exit ends the menu command.
    QStringList opened;
    qint64 shown = 0;
    QTimer timer;
    // The menu command does not return while a modal window is open, so the clicks come from this
    // timer, which fires in that window's own event loop. Each tick that finds a form records its
    // name; a form still open at a second tick would be listed twice and fail the comparison.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* w = qobject_cast<shell::ZForm*>(QApplication::activeModalWidget());
        if (!w) return;
        opened << w->objectName();
        if (auto* single = dynamic_cast<declaration_screens::TFRMBEYLST1*>(w)) {
            // Taxpayers 7 and 9 were inserted, so one step on from the first must give 9, read
            // before the switch is clicked.
            emit single->NavNext->clicked();
            shown = single->currentTaxpayerNo();
            emit single->SpeedButton1->clicked();
        } else if (auto* list = dynamic_cast<declaration_screens::TFRMBEYLST*>(w)) {
            emit list->SB8->clicked();
        } else {
            // Closing any other form keeps the command from waiting forever, and its name in the
            // list still fails the test.
            w->closeFromButton(false);
        }
    });
    timer.start(5);
    shell::TFRMMENU window(controller, shell::globalSettings());
    window.refresh();
    window.trigger("Beyannamelemleri1");
    timer.stop();

    EXPECT_EQ(opened, (QStringList{"TFRMBEYLST1", "TFRMBEYLST"}));
    EXPECT_EQ(shown, 9);
    EXPECT_EQ(shell::globalSettings().registry.BEYFRM, "0");
    EXPECT_FALSE(shell::globalSettings().SwitchFamilyLayout);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    shell::ScreenRegistry::instance().destroyAll();
    shell::globalSettings().clearLogin();
    shell::globalSettings().ETANIM = {};
    shell::DM().closeMainDatabase();
}

} // namespace
