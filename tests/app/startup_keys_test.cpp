// Keys that later subsystems rely on are made at the start of a database file that lacks them,
// and a file that cannot take one still starts.

#include "app/program_screens.h"
#include "collections/collection_numbers.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "office/startup.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts the program on a database file whose document-number key has been dropped and looks at
// what the start makes of it. The fixture prepares the file and the settings, a test adds its
// vouchers, and only then runs the start, because the rows already present decide whether the key
// can be made. Teardown closes the shared database before the temporary folder goes.
const QDate kToday(2024, 3, 5);

class StartupKeys : public ::testing::Test {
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
            c->exec("UPDATE ETANIM SET UDUR = '0'");
            // A file made before the document-number key.
            c->exec("DROP INDEX " + collections::kDocumentKeyName);
        }
        store->setValue("YOL", folder);
        store->setValue("YIL", "2024");
    }
    void TearDown() override
    {
        shell::ScreenRegistry::instance().destroyAll();
        shell::globalSettings().clearLogin();
        shell::DM().closeMainDatabase();
    }

    // Call it before start(): it writes through a connection of its own, which ends on return.
    // Vouchers differ only in number, ODTUR and BELGENO, so two calls with the same last two
    // values make a clash.
    void addVoucher(int no, const QString& ODTUR, int BELGENO)
    {
        auto c = testing_support::openDatabase(folder + "/ZUV2024.GDB");
        c->exec("INSERT INTO TAHSIL (THSFISNO, TUR, TEKSICNO, MUKNO, ODTUR, BELGENO, TARIH, TUTAR) "
                "VALUES (:N, '2', 1, 1, :O, :B, '2024-03-01', 10)",
                {{"N", no}, {"O", ODTUR}, {"B", BELGENO}});
    }

    // Begins with the program's own dialogs and replaces those that would wait for a person. The
    // result is that of startupSteps, so false means the start was given up.
    bool start()
    {
        shell::StartupDialogs dialogs = app::programStartupDialogs(shell::globalSettings());
        dialogs.login = [] { return shell::LoginOutcome{1, 1, "ADMIN"}; };
        dialogs.connection = [](shell::ConnectionOpening) { return false; };
        dialogs.settingsEditor = [] { return QString("2024"); };
        dialogs.deskPicker = [] {};
        controller = std::make_unique<shell::StartupController>(shell::globalSettings(), shell::DM(), *store,
                                                                folder, dialogs);
        controller->IBASEAC(kToday);
        return controller->startupSteps(kToday);
    }

    // Members are destroyed in reverse order: the controller goes before the store it was given,
    // and the folder with the database file goes last.
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<shell::StartupController> controller;
    shell::ScriptedMessages messages;
};

} // namespace

TEST_F(StartupKeys, MissingDocumentNumberKeyIsMadeAndThenRefusesASecondVoucher)
{
    addVoucher(1, "N", 17);
    ASSERT_TRUE(start());
    EXPECT_TRUE(messages.texts().filter("anahtarı").isEmpty()) << messages.texts().join("\n").toStdString();
    db::Connection& c = shell::DM().main();
    EXPECT_TRUE(collections::documentNumberKeyExists(c));
    // The voucher number is new (2, not 1) while N and 17 repeat, so the refusal comes from the
    // pair and not from a reused number.
    EXPECT_ANY_THROW(c.exec("INSERT INTO TAHSIL (THSFISNO, TUR, TEKSICNO, MUKNO, ODTUR, BELGENO, TARIH, TUTAR) "
                            "VALUES (2, '2', 1, 1, 'N', 17, '2024-03-01', 10)"));
}

TEST_F(StartupKeys, SharedDocumentNumbersAreNamedAndTheStartGoesOn)
{
    addVoucher(1, "N", 17);
    addVoucher(2, "N", 17);
    ASSERT_TRUE(start());
    // Filtered because the start may say other things too; the key's failure must be told exactly
    // once and name the shared pair as N/17.
    const QStringList said = messages.texts().filter("DİKKAT! Belge numarası anahtarı kurulamadı..");
    ASSERT_EQ(said.size(), 1) << messages.texts().join("\n").toStdString();
    EXPECT_TRUE(said.first().contains("N/17"));
    EXPECT_FALSE(collections::documentNumberKeyExists(shell::DM().main()));
}
