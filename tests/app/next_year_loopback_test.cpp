// The next working year on the Firebird server (the private server on loopback), as the README's
// "The next working year" says: the cashier's "Genel Tanımlar" (Ctrl+G) with a year whose
// database is not there says "Veritabanı Bulunamadı", asks nothing, makes nothing and keeps the
// year and the login in use; the office then makes the next year from the current one with the
// server's own backup and restore (gbak through its service manager) and the same Ctrl+G opens
// it: the users log in with their passwords and hold the rights they held, last year's debt is
// offered with its late charge and paid, and the receipt numbers go on from last year's.
//
// The switch used to ask "Yeni veritabanı oluşturulsun mu?" on a server and make an empty year:
// no taxpayer, debt or user, logins off, so whoever pressed Ctrl+G worked there as "ZEMO" with
// every right and nobody could pay last year's debt.

#include "app/program_screens.h"
#include "plans/year_chains.h"
#include "collections/collection_numbers.h"
#include "collections/collection_save.h"
#include "definitions/tfrmgentan.h"
#include "office/login.h"
#include "office/startup.h"
#include "office/tfrmmenu.h"
#include "office/tfrmpsswd.h"
#include "office/users.h"
#include "shell/global_settings.h"
#include "shell/right_codes.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/desk_person.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::logIn;
using testing_support::Person;

const QDate kToday(2025, 1, 15);
const QDateTime kNow(kToday, QTime(10, 0));

// "Genel Tanımlar" with its "Çalışma Yılı" typed, left with "F6-Vazgeç".
Person::Step typeWorkYear(const QString& year)
{
    return {"TFRMGENTAN", [year](shell::ZForm& w) {
                static_cast<definitions::TFRMGENTAN&>(w).MaskEdit1->setText(year);
                w.runCommand(shell::Command::Cancel);
            }};
}

} // namespace

TEST(NextYearLoopback, CtrlGOpensOnlyAYearTheOfficeMadeFromTheCurrentOneWithItsUsersDebtsAndReceiptNumbers)
{
    ensureQApplication();
    const auto server = testing_support::testServer();
    if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    const QString folder = server.folder + QString("/nextyear%1").arg(QCoreApplication::applicationPid());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    shell::ScriptedMessages messages;
    shell::GlobalSettings& globals = shell::globalSettings();
    const auto said = [&] { return messages.texts().join(" | ").toStdString(); };

    // The current year on the server, as the connection settings made it, with a year's work.
    ASSERT_TRUE(QFile::copy(testing_support::freshDatabaseFile(), folder + "/ZUV2024.GDB"));
    int ayse = 0;
    QList<shell::RightsRow> ayseRights;
    qint64 lastReceipt = 0;
    {
        db::Connection c(server.params(QDir(server.folder).relativeFilePath(folder + "/ZUV2024.GDB")));
        c.open();
        ayse = chain_plans::setUpOfficeYear(c);
        ayseRights = shell::rightsOf(c, ayse);
        const auto [paid, charge] = chain_plans::payOpenLine(c, 1, 101, 12, QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
        ASSERT_TRUE(paid.saved()) << collections::saveMessage(paid).toStdString();
        EXPECT_GT(charge, Money()) << "paid late in June";
        lastReceipt = paid.number;
        EXPECT_EQ(lastReceipt, 4501);
        c.close();
    }

    // The cashier's desk: its settings file names the server's year 2024; AYSE logs in.
    QTemporaryDir dir;
    QSettings store(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
    store.setValue("VT", "1");
    store.setValue("SRV", server.host);
    store.setValue("PORT", QString::number(server.port));
    store.setValue("YOL", folder);
    store.setValue("YIL", "2024");
    store.setValue("FirebirdPassword", server.password);
    store.sync();
    shell::ScreenRegistry::instance().destroyAll();
    app::registerProgramScreens(globals, shell::DM(), store);
    shell::StartupController controller(globals, shell::DM(), store, dir.path() + "/DATA",
                                        app::programStartupDialogs(globals));
    {
        Person cashier({logIn("AYSE", "gizli")});
        controller.IBASEAC(kToday);
        ASSERT_TRUE(controller.startupSteps(kToday)) << said();
        EXPECT_TRUE(cashier.done());
    }
    ASSERT_EQ(globals.LoggedInUserNo, ayse);
    shell::TFRMMENU menu(controller, globals);
    menu.refresh();

    // Ctrl+G to 2025 before the office made it: said, nothing asked or made, the year and the
    // login stay.
    messages.clear();
    {
        Person cashier({typeWorkYear("2025")});
        menu.trigger("GenelTanmlar1");
        EXPECT_TRUE(cashier.done()) << said();
    }
    EXPECT_EQ(messages.last(), "Veritabanı Bulunamadı") << said();
    for (const auto& shown : messages.shown()) EXPECT_NE(shown.kind, shell::ScriptedMessages::Shown::Question) << said();
    EXPECT_FALSE(QFile::exists(folder + "/ZUV2025.GDB"));
    EXPECT_EQ(globals.registry.YIL, "2024");
    EXPECT_EQ(store.value("YIL").toString(), "2024");
    ASSERT_TRUE(shell::DM().hasMainConnection());
    EXPECT_TRUE(shell::DM().main().params().database.endsWith("/ZUV2024.GDB"));
    EXPECT_TRUE(controller.ready());
    EXPECT_EQ(globals.LoggedInUserNo, ayse);

    // The office makes 2025 from 2024; the same Ctrl+G opens it and AYSE logs in again.
    ASSERT_EQ(chain_plans::makeYearFromAnother(server, folder, "2024", "2025"), "");
    messages.clear();
    {
        Person cashier({typeWorkYear("2025"), logIn("AYSE", "gizli")});
        menu.trigger("GenelTanmlar1");
        EXPECT_TRUE(cashier.done()) << cashier.taken().join(",").toStdString() << " " << said();
    }
    ASSERT_TRUE(controller.ready()) << said();
    EXPECT_EQ(globals.registry.YIL, "2025");
    EXPECT_EQ(store.value("YIL").toString(), "2025");
    db::Connection& c = shell::DM().main();
    EXPECT_TRUE(c.params().database.endsWith("/ZUV2025.GDB"));

    // Logins and rights as they were.
    EXPECT_EQ(globals.LoggedInUserNo, ayse);
    EXPECT_EQ(shell::rightsOf(c, ayse), ayseRights);
    EXPECT_TRUE(shell::isAllowed(globals, shell::right_code::kCollections, shell::Right::Add));
    EXPECT_FALSE(shell::isAllowed(globals, shell::right_code::kUsers, shell::Right::View));
    EXPECT_EQ(shell::decideLogin(shell::findLoginUser(c, "ZEMO"), "Zemo.2024", shell::kDefaultScrambleShift),
              shell::LoginDecision::Accepted);
    EXPECT_EQ(shell::decideLogin(shell::findLoginUser(c, "ZEMO"), "", shell::kDefaultScrambleShift),
              shell::LoginDecision::WrongPassword);

    // Last year's debt is offered with its late charge and paid; the receipt number goes on.
    const auto [paid, charge] = chain_plans::payOpenLine(c, 1, 101, 11, kNow);
    ASSERT_TRUE(paid.saved()) << collections::saveMessage(paid).toStdString();
    EXPECT_GT(charge, Money()) << "due at the end of November";
    EXPECT_EQ(paid.number, lastReceipt + 1);
    EXPECT_EQ(paid.total, Money::fromUnits(100 * Money::kUnitsPerLira) + charge);
    EXPECT_EQ(Money::fromVariant(c.scalar("SELECT GEC FROM THKTHS WHERE HARNO=11")), charge);
    EXPECT_EQ(c.scalar("SELECT YIL FROM THKTHS WHERE HARNO=11").toString(), "2024");
    EXPECT_TRUE(collections::receiptNumberGaps(c, 4500).clean());

    // Back to 2024 the same way: its ledger is as the year left it.
    {
        Person cashier({typeWorkYear("2024"), logIn("AYSE", "gizli")});
        menu.trigger("GenelTanmlar1");
        EXPECT_TRUE(cashier.done()) << said();
    }
    EXPECT_TRUE(shell::DM().main().params().database.endsWith("/ZUV2024.GDB"));
    EXPECT_EQ(shell::DM().main().scalar("SELECT COALESCE(THSFISNO,0) FROM THKTHS WHERE HARNO=11").toInt(), 0);

    globals.CloseAllowed = true;
    menu.close();
    shell::ScreenRegistry::instance().destroyAll();
    globals.clearLogin();
    globals.ETANIM = {};
    globals.registry = {};
    shell::DM().closeMainDatabase();
    QDir(folder).removeRecursively();
}
