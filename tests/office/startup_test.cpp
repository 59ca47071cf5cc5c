#include "ledger/transfer_stamps.h"
#include "platform/db/firebird_database.h"
#include "shell/global_settings.h"
#include "office/login.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "office/startup.h"
#include "office/tfrmmenu.h"
#include "office/upgrade_steps.h"
#include "office/schema.h"
#include "platform/progress/progress_window.h"
#include "shell/zform.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QAction>
#include <QDialog>
#include <QMessageBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using shell::GlobalSettings;
using shell::StartupController;

namespace {

// What the scripted connection dialog notes: why it was opened.
QString connectionAsked(shell::ConnectionOpening opening)
{
    return opening == shell::ConnectionOpening::AfterFailedStart ? "connection 1" : "connection 2";
}

const QDate kToday(2024, 3, 5);

// A workstation: its settings file, a data folder with working-year files, and scripted
// start-up windows that record what was asked of them.
class Workstation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        folder = dir.path() + "/DATA";
        QDir().mkpath(folder);
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        store->setValue("YOL", folder);
        store->setValue("YIL", "2024");
        dialogs.connection = [this](shell::ConnectionOpening opening) {
            asked << connectionAsked(opening);
            return connectionAnswer;
        };
        dialogs.login = [this] {
            asked << "login";
            return loginAnswer;
        };
        dialogs.settingsEditor = [this] {
            asked << "settings";
            return editorYear;
        };
        dialogs.deskPicker = [this] {
            asked << "desk";
            globals.registry.VEZNO = pickedDesk;
        };
    }
    void TearDown() override { dm.closeMainDatabase(); }

    // A working-year file with a declaration period around 2024.
    QString makeYear(const QString& year, const std::function<void(db::Connection&)>& prepare = {})
    {
        const QString path = folder + "/ZUV" + year + ".GDB";
        QFile::rename(testing_support::freshDatabaseFile(), path);
        auto c = testing_support::openDatabase(path);
        c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
        c->exec("UPDATE ETANIM SET KURUM = 'TEST BELEDİYESİ'");
        if (prepare) prepare(*c);
        c->close();
        return path;
    }

    StartupController& controller()
    {
        if (!controller_) controller_ = std::make_unique<StartupController>(globals, dm, *store, folder, dialogs);
        return *controller_;
    }

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<QSettings> store;
    GlobalSettings globals;
    shell::TDM dm;
    shell::StartupDialogs dialogs;
    shell::ScriptedMessages messages;
    QStringList asked;
    bool connectionAnswer = false;
    shell::LoginOutcome loginAnswer{2, 0, {}};
    QString editorYear = "2024";
    int pickedDesk = 0;
    std::unique_ptr<StartupController> controller_;
};

} // namespace

TEST_F(Workstation, LoginsOffGiveTheFullMenuButTheUserItems)
{
    makeYear("2024");
    controller().IBASEAC(kToday);
    ASSERT_TRUE(dm.hasMainConnection()) << controller().lastOpening().message.toStdString();
    ASSERT_TRUE(controller().startupSteps(kToday));
    EXPECT_EQ(globals.LoggedInUserNo, 0);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(",").toStdString();
    EXPECT_EQ(globals.ETANIM.KURUM, "TEST BELEDİYESİ");
    EXPECT_EQ(globals.IndexHintName, "PK_THKTHS");
    EXPECT_EQ(globals.TahakIndexHintName, "PK_TAHAK");
    for (const auto& e : shell::mainMenu()) {
        const bool userItem = e.name == "ifreDei1" || e.name == "KullancTanmlar1";
        EXPECT_EQ(controller().itemVisible(e.name), !userItem && !e.hiddenAtDesign) << e.name.toStdString();
    }
    EXPECT_EQ(controller().schemaLabel(), "IB:ZUV2024");
    EXPECT_FALSE(controller().yearDiffersFromToday());
}

TEST_F(Workstation, LoginsOnRunTheLoginAndHideByRights)
{
    makeYear("2024", [](db::Connection& c) {
        c.exec("UPDATE ETANIM SET UDUR = '1'");
        c.exec("INSERT INTO USERS (USR, HNO, PSSWD, ACIK, AKTIF) VALUES ('ALI', 2, '-', 'ALİ VELİ', 'A')");
        c.exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (2, 101, 'H', 'H', 'H', 'H')");
        c.exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (2, 131, 'H', 'H', 'H', 'H')");
        c.exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (2, 102, 'E', 'H', 'H', 'H')");
        c.exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (2, 149, 'E', 'E', 'E', 'E')");
    });
    loginAnswer = {1, 2, "ALI"};
    controller().IBASEAC(kToday);
    ASSERT_TRUE(controller().startupSteps(kToday));
    EXPECT_EQ(asked, QStringList{"login"});
    EXPECT_EQ(globals.LoggedInUserNo, 2);
    EXPECT_FALSE(controller().itemVisible("MkellefKaytlar1"));
    EXPECT_FALSE(controller().itemVisible("Raporlar1"));
    EXPECT_TRUE(controller().itemVisible("SicilKaytlar1"));
    EXPECT_TRUE(controller().itemVisible("ifreDei1"));
    // A code the user holds no row for hides its item too, and what lies under a hidden menu.
    EXPECT_FALSE(controller().itemVisible("ZerpaSatlemleri1"));
    EXPECT_FALSE(controller().itemVisible("AboneBaznda1"));

    // The next login (after a switch) sees what it may, not what the first user could.
    loginAnswer = {1, 1, "ZEMO"};
    ASSERT_TRUE(controller().startupSteps(kToday));
    EXPECT_TRUE(controller().itemVisible("MkellefKaytlar1"));
    EXPECT_TRUE(controller().itemVisible("Raporlar1"));

    // "Çıkış" in the login window ends the program.
    loginAnswer = {2, 0, {}};
    EXPECT_FALSE(controller().startupSteps(kToday));
    EXPECT_TRUE(globals.CloseAllowed);
}

TEST_F(Workstation, AFailedOpeningOffersTheConnectionDialogAndItsCancelEndsWithoutLogin)
{
    // The configured year has no file.
    controller().IBASEAC(kToday);
    EXPECT_TRUE(globals.ConnectFailed);
    EXPECT_FALSE(QFile::exists(folder + "/ZUV2024.GDB"));
    connectionAnswer = false;
    EXPECT_FALSE(controller().startupSteps(kToday));
    EXPECT_EQ(asked, QStringList{"connection 1"});
    EXPECT_TRUE(globals.CloseAllowed);
    EXPECT_TRUE(messages.last().contains(folder + "/ZUV2024.GDB")) << messages.last().toStdString();
}

TEST_F(Workstation, WorkYearSwitch)
{
    const QString current = makeYear("2024");
    controller().IBASEAC(kToday);
    ASSERT_TRUE(controller().startupSteps(kToday));

    // A year without a file: the current year stays open.
    editorYear = "2019";
    EXPECT_TRUE(controller().workYearSwitch(kToday));
    EXPECT_EQ(messages.last(), "Veritabanı Bulunamadı");
    EXPECT_EQ(globals.registry.YIL, "2024");
    EXPECT_EQ(store->value("YIL").toString(), "2024");
    EXPECT_EQ(dm.main().params().database, current);
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM TANIM").toInt(), 1);

    // A year with a file: it is opened and remembered, and the start-up steps run again.
    const QString previous = makeYear("2023");
    editorYear = "2023";
    EXPECT_TRUE(controller().workYearSwitch(kToday));
    EXPECT_EQ(globals.registry.YIL, "2023");
    EXPECT_EQ(store->value("YIL").toString(), "2023");
    EXPECT_EQ(dm.main().params().database, previous);
    EXPECT_TRUE(controller().yearDiffersFromToday());
}

// The switch opens the chosen year on a connection of its own and keeps the year in use (open,
// stored, and opened again by the next start) unless the new one is a working-year database of
// this program: a foreign database, a damaged file, one without its settings row, a missing one.
TEST_F(Workstation, TheSwitchKeepsTheYearInUseUnlessTheNewOneIsAWorkingYear)
{
    const QString current = makeYear("2024");
    controller().IBASEAC(kToday);
    ASSERT_TRUE(controller().startupSteps(kToday));
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* says;
    };
    const Case cases[] = {
        {"foreign database",
         [](const QString& path) {
             db::ConnectionParams p;
             p.database = path;
             db::createFirebirdDatabase(p);
         },
         "bir çalışma yılı veritabanı değil"},
        {"damaged file",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(16 * 1024, 'x'));
         },
         "Veritabanı açılamadı"},
        {"no settings row",
         [this](const QString&) { makeYear("2019", [](db::Connection& c) { c.exec("DELETE FROM ETANIM"); }); },
         "ETANIM"},
        {"missing", [](const QString&) {}, "Veritabanı Bulunamadı"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString path = folder + "/ZUV2019.GDB";
        QFile::remove(path);
        k.make(path);
        editorYear = "2019";
        messages.clear();
        EXPECT_TRUE(controller().workYearSwitch(kToday));
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.last().contains(k.says)) << messages.last().toStdString();
        EXPECT_EQ(globals.registry.YIL, "2024");
        EXPECT_EQ(store->value("YIL").toString(), "2024");
        ASSERT_TRUE(dm.hasMainConnection());
        EXPECT_EQ(dm.main().params().database, current);
        EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM TANIM").toInt(), 1);
    }
    // The next start opens the year that was kept.
    dm.closeMainDatabase();
    controller_.reset();
    controller().IBASEAC(kToday);
    ASSERT_TRUE(dm.hasMainConnection()) << controller().lastOpening().message.toStdString();
    EXPECT_EQ(dm.main().params().database, current);
}

TEST_F(Workstation, CashierDesks)
{
    makeYear("2024", [](db::Connection& c) {
        c.exec("UPDATE ETANIM SET VEZNE = 'E'");
        c.exec("INSERT INTO VEZNE (VEZNO, VEZNE) VALUES (1, 'GENEL VEZNE')");
    });
    store->setValue("VEZNO", "7");
    controller().IBASEAC(kToday);
    // An unknown desk, and the picker chooses none: the program ends.
    pickedDesk = 0;
    EXPECT_FALSE(controller().startupSteps(kToday));
    EXPECT_EQ(asked, QStringList{"desk"});
    EXPECT_TRUE(messages.texts().contains("DİKKAT! Vezne Seçimi Yapınız.."));
    EXPECT_EQ(messages.last(), "DİKKAT! Vezne Tanımı Yapmadan İşlem Yapamazsınız..");
    EXPECT_TRUE(globals.ExitRequested);

    // Chosen in the picker: the desk shows in the status bar.
    globals.ExitRequested = false;
    pickedDesk = 1;
    EXPECT_TRUE(controller().startupSteps(kToday));
    EXPECT_EQ(controller().deskLabel(), "1 / GENEL VEZNE");
}

TEST_F(Workstation, WithNoDeskDefinedTheDeskCheckOffersTheDefinitionsToAUserWhoMayDefineDesks)
{
    // Desks switched on in a new year: no desk is defined, so the picker alone can never find one.
    makeYear("2024", [](db::Connection& c) {
        c.exec("UPDATE ETANIM SET VEZNE = 'E'");
        c.exec("INSERT INTO USERS (USR, HNO, PSSWD, ACIK, AKTIF) VALUES ('ALI', 2, '-', 'ALİ VELİ', 'A')");
        c.exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (2, 151, 'E', 'H', 'E', 'H')");
    });
    dialogs.deskDefinitions = [this] {
        asked << "definitions";
        dm.main().exec("INSERT INTO VEZNE (VEZNO, VEZNE) VALUES (1, 'GENEL VEZNE')");
    };
    struct Case {
        const char* name;
        const char* UDUR;
        shell::LoginOutcome login;
        QList<bool> answers;
        QStringList asks;
        bool goesOn;
        QString lastSaid;
    };
    const QString refusal = QStringLiteral("DİKKAT! Vezne Tanımı Yapmadan İşlem Yapamazsınız..");
    const Case cases[] = {
        {"declined", "0", {}, {false}, {"desk"}, false, refusal},
        {"no right to add desks", "1", {1, 2, "ALI"}, {}, {"login", "desk"}, false,
         refusal + "\n" + shell::kNoDeskNoRightText},
        {"defined, then picked", "1", {1, 1, "ZEMO"}, {true}, {"login", "definitions", "desk"}, true,
         "DİKKAT! Vezne Seçimi Yapınız.."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        {
            auto c = testing_support::openDatabase(folder + "/ZUV2024.GDB");
            c->exec("UPDATE ETANIM SET UDUR = :U", {{"U", k.UDUR}});
        }
        controller_.reset();
        asked.clear();
        messages.clear();
        globals.ExitRequested = false;
        loginAnswer = k.login;
        for (bool a : k.answers) messages.answer(a);
        pickedDesk = 1;
        controller().IBASEAC(kToday);
        EXPECT_EQ(controller().startupSteps(kToday), k.goesOn);
        EXPECT_EQ(asked, k.asks);
        EXPECT_EQ(messages.texts().contains(shell::kNoDeskDefinedQuestion), !k.answers.isEmpty());
        EXPECT_EQ(messages.pendingAnswers(), 0);
        EXPECT_EQ(messages.last(), k.lastSaid);
        EXPECT_EQ(controller().deskLabel(), k.goesOn ? "1 / GENEL VEZNE" : "");
        dm.closeMainDatabase();
    }
}

TEST_F(Workstation, AYearOutsideThePeriodSendsTheUserToTheSettings)
{
    makeYear("2024", [](db::Connection& c) { c.exec("UPDATE VERDON SET BASYIL = 2018, BITYIL = 2021"); });
    editorYear = "2024";   // the user keeps the year
    controller().IBASEAC(kToday);
    EXPECT_EQ(asked, QStringList{"settings"});
    EXPECT_EQ(messages.last(), shell::kPeriodWarning);
    EXPECT_TRUE(dm.hasMainConnection());
    EXPECT_TRUE(controller().startupSteps(kToday));
}

TEST(SettingsFile, AnUnreadableOrDamagedFileEndsTheStartAndChangesNothing)
{
    ensureQApplication();
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
    };
    const Case cases[] = {
        {"no read permission",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("[General]\nYIL=2024\n");
             f.close();
             QFile::setPermissions(path, QFileDevice::WriteOwner);
         }},
        {"random bytes",
         [](const QString& path) {
             QRandomGenerator random(20241214);
             QByteArray bytes(4096, '\0');
             for (char& b : bytes) b = char(random.bounded(256));
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(bytes);
         }},
        {"a folder in its place", [](const QString& path) { QDir().mkpath(path); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        shell::ScriptedMessages messages;
        QTemporaryDir dir;
        const QString path = dir.path() + "/ZERPA.ini";
        const QString data = dir.path() + "/DATA";
        k.spoil(path);
        // The file's own mode bits (the "user" flags describe this account, root included).
        const auto modeOf = [](const QString& p) {
            const auto modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                  QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
            return QFileInfo(p).permissions() & modeBits;
        };
        const bool isFile = QFileInfo(path).isFile();
        const auto modeBefore = modeOf(path);
        QByteArray bytesBefore;
        if (isFile) {
            QFile::setPermissions(path, modeBefore | QFileDevice::ReadOwner);
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            bytesBefore = f.readAll();
            QFile::setPermissions(path, modeBefore);
        }
        QStringList asked;
        shell::StartupDialogs dialogs;
        dialogs.connection = [&](shell::ConnectionOpening) {
            asked << "connection";
            return false;
        };
        dialogs.login = [&] {
            asked << "login";
            return shell::LoginOutcome{2, 0, {}};
        };
        GlobalSettings globals;
        shell::TDM dm;
        {
            QSettings store(path, QSettings::IniFormat);
            StartupController controller(globals, dm, store, data, dialogs);
            controller.IBASEAC(kToday);
            EXPECT_TRUE(controller.settingsProblem().startsWith("DİKKAT! Ayar dosyası"))
                << controller.settingsProblem().toStdString();
            EXPECT_TRUE(controller.settingsProblem().contains(path));
            EXPECT_FALSE(dm.hasMainConnection());
            EXPECT_FALSE(controller.startupSteps(kToday));
            EXPECT_FALSE(controller.ready());
        }
        EXPECT_TRUE(asked.isEmpty()) << asked.join(",").toStdString();
        EXPECT_FALSE(QFileInfo::exists(data));
        EXPECT_EQ(modeOf(path), modeBefore);
        if (isFile) {
            QFile::setPermissions(path, modeBefore | QFileDevice::ReadOwner);
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            EXPECT_EQ(f.readAll(), bytesBefore);
        }
    }
}

TEST_F(Workstation, TheSettingsFileIsReadableByItsOwnerOnly)
{
    makeYear("2024");
    controller().IBASEAC(kToday);
    ASSERT_TRUE(dm.hasMainConnection());
    const auto permissions = QFileInfo(store->fileName()).permissions();
    EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                QFileDevice::WriteOther));
    // A later write keeps it so.
    store->setValue("SERI", "A1");
    store->sync();
    EXPECT_FALSE(QFileInfo(store->fileName()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(Workstation, AnUnreadableSettingsRowLeadsToTheConnectionDialogAndNothingIsUsableBeforeALogin)
{
    makeYear("2024", [](db::Connection& c) {
        c.exec("UPDATE ETANIM SET UDUR = '1'");
        c.exec("DROP TABLE VERDON");
    });
    controller().IBASEAC(kToday);
    EXPECT_TRUE(globals.ConnectFailed);
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.last().startsWith("BİR HATA OLUŞTU:")) << messages.last().toStdString();
    EXPECT_FALSE(controller().ready());

    shell::TFRMMENU window(controller(), globals);
    window.refresh();
    // Before the start-up steps end nothing of the main window may be used.
    EXPECT_FALSE(window.menuBar()->isEnabled());
    for (const auto& e : shell::mainMenu()) {
        if (e.action == shell::MenuEntry::Action::Submenu) continue;
        EXPECT_FALSE(window.action(e.name)->isEnabled()) << e.name.toStdString();
    }
    for (const auto& h : shell::hiddenCommands()) EXPECT_FALSE(window.action(h.name)->isEnabled());
    window.trigger("GenelTanmlar1");
    window.trigger("SYSTEM1");
    EXPECT_TRUE(asked.isEmpty()) << asked.join(",").toStdString();

    // The connection dialog comes; its cancel ends the program without a login and without the
    // close steps (which would write the receipt series, among others).
    connectionAnswer = false;
    window.show();
    window.firstActivation(kToday);
    EXPECT_EQ(asked, QStringList{"connection 1"});
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(controller().endsWithoutCloseSteps());
    store->sync();
    EXPECT_FALSE(store->contains("SERI"));
}

TEST_F(Workstation, AnErrorWhileLoggingInIsShownAndLeadsToTheConnectionDialog)
{
    makeYear("2024", [](db::Connection& c) {
        c.exec("UPDATE ETANIM SET UDUR = '1'");
        c.exec("DROP TABLE RIGHTS");
    });
    loginAnswer = {1, 1, "ZEMO"};
    // The connection dialog's place works: the rights table is back when it returns.
    dialogs.connection = [this](shell::ConnectionOpening opening) {
        asked << connectionAsked(opening);
        dm.main().exec("CREATE TABLE RIGHTS (HNO SMALLINT NOT NULL, KOD SMALLINT NOT NULL, G VARCHAR(1) NOT NULL,"
                       " K VARCHAR(1) NOT NULL, D VARCHAR(1) NOT NULL, S VARCHAR(1) NOT NULL)");
        dm.main().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 101, 'E', 'E', 'E', 'E')");
        return true;
    };
    controller().IBASEAC(kToday);
    ASSERT_FALSE(globals.ConnectFailed);
    EXPECT_TRUE(controller().startupSteps(kToday));
    EXPECT_EQ(asked, (QStringList{"login", "connection 1", "login"}));
    EXPECT_TRUE(messages.texts().filter("BİR HATA OLUŞTU:").size() == 1) << messages.texts().join("|").toStdString();
    EXPECT_TRUE(controller().ready());
    EXPECT_EQ(globals.LoggedInUserNo, 1);
    EXPECT_TRUE(controller().itemVisible("MkellefKaytlar1"));
}

TEST_F(Workstation, GeneralSettingsOnTheSameYearReloadTheRowWithThePeriodCheck)
{
    makeYear("2024");
    controller().IBASEAC(kToday);
    ASSERT_TRUE(controller().startupSteps(kToday));
    EXPECT_EQ(globals.DeclarationPeriodStartYear, 2022);
    // The period was changed meanwhile; the editor keeps the year.
    dm.main().exec("UPDATE VERDON SET BASYIL = 2018, BITYIL = 2021");
    asked.clear();
    editorYear = "2024";
    EXPECT_TRUE(controller().workYearSwitch(kToday));
    EXPECT_EQ(asked, (QStringList{"settings", "settings"}));
    EXPECT_EQ(messages.last(), shell::kPeriodWarning);
    EXPECT_EQ(globals.DeclarationPeriodStartYear, 2018);
    EXPECT_TRUE(controller().ready());
}

namespace {

// A schema step of the test's own: notes each run with the file it ran on, and goes with the test.
struct NotingStep {
    NotingStep(int number, QStringList& asked, std::function<void(db::Connection&)> also = {}) : number(number)
    {
        shell::registerUpgradeStep({number, QStringLiteral("Deneme adımı %1").arg(number),
                                    [&asked, also](db::Connection& c) {
                                        asked << "steps " + QFileInfo(c.params().database).fileName();
                                        if (also) also(c);
                                    }});
    }
    ~NotingStep() { shell::removeUpgradeStep(number); }
    int number;
};

} // namespace

TEST_F(Workstation, TheSchemaStepsRunOnceOnEveryOpenedYearBeforeTheLogin)
{
    // Users of the earlier layout: the login may only come once the shell's step gave them the
    // column it stores the hash in.
    const auto earlierUsers = [](db::Connection& c) {
        c.exec("UPDATE ETANIM SET UDUR = '1'");
        c.exec("ALTER TABLE USERS DROP PSHASH");
    };
    makeYear("2024", earlierUsers);
    makeYear("2023", earlierUsers);
    NotingStep step(9100, asked);
    dialogs.login = [this] {
        asked << (shell::usersHaveColumn(dm.main(), "PSHASH") ? "login" : "login without PSHASH");
        return shell::LoginOutcome{1, 1, "ZEMO"};
    };

    // The first start.
    controller().IBASEAC(kToday);
    ASSERT_TRUE(controller().startupSteps(kToday));
    EXPECT_EQ(asked, (QStringList{"steps ZUV2024.GDB", "login"}));
    // The start-up steps again on the same open year: no second run.
    asked.clear();
    ASSERT_TRUE(controller().startupSteps(kToday));
    EXPECT_EQ(asked, QStringList{"login"});

    // The work-year switch opens another year's file.
    asked.clear();
    editorYear = "2023";
    ASSERT_TRUE(controller().workYearSwitch(kToday));
    EXPECT_EQ(asked, (QStringList{"settings", "steps ZUV2023.GDB", "login"}));

    // The hidden connection command reopens the year.
    asked.clear();
    connectionAnswer = true;
    ASSERT_TRUE(controller().systemCommand(kToday));
    EXPECT_EQ(asked, (QStringList{"connection 2", "steps ZUV2023.GDB", "login"}));
    EXPECT_TRUE(controller().ready());
    EXPECT_TRUE(messages.texts().filter("DİKKAT! Veritabanı").isEmpty()) << messages.texts().join("|").toStdString();
}

TEST_F(Workstation, TheConnectionDialogsPlaceGetsTheStepsAndAFailedStepIsSaidOnceAndTheStartGoesOn)
{
    // The configured year has no file; the connection dialog opens one.
    const QString later = makeYear("2025", [](db::Connection& c) { c.exec("UPDATE ETANIM SET UDUR = '1'"); });
    dialogs.connection = [this, later](shell::ConnectionOpening opening) {
        asked << connectionAsked(opening);
        dm.adoptMainConnection(testing_support::openDatabase(later));
        globals.registry.YIL = "2025";
        return true;
    };
    dialogs.login = [this] {
        asked << "login";
        return shell::LoginOutcome{1, 1, "ZEMO"};
    };
    NotingStep first(9100, asked, [](db::Connection& c) { c.exec("ALTER TABLE OLMAYAN_TABLO ADD X INTEGER"); });
    NotingStep second(9200, asked);

    controller().IBASEAC(kToday);
    ASSERT_TRUE(globals.ConnectFailed);
    messages.clear();
    ASSERT_TRUE(controller().startupSteps(kToday));
    // The failing step stops neither the next step nor the login.
    EXPECT_EQ(asked, (QStringList{"connection 1", "steps ZUV2025.GDB", "steps ZUV2025.GDB", "login"}));
    const QStringList said = messages.texts().filter("DİKKAT! Veritabanı güncellemesi yapılamadı:");
    ASSERT_EQ(said.size(), 1) << messages.texts().join("|").toStdString();
    EXPECT_EQ(said.first(), shell::upgradeFailureMessage(QStringLiteral("Deneme adımı 9100")));
    // The engine's text is not for the user.
    EXPECT_TRUE(messages.texts().filter("OLMAYAN_TABLO").isEmpty());
    EXPECT_TRUE(controller().ready());
    // Said once: the start-up steps again on the same year run nothing and say nothing.
    messages.clear();
    ASSERT_TRUE(controller().startupSteps(kToday));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
}

TEST(FamilyLoop, SwitchingLayoutsInsideOnePass)
{
    GlobalSettings g;
    const auto& menu = shell::mainMenu();
    const auto entry = [&](const QString& family) {
        return *std::find_if(menu.begin(), menu.end(), [&](const auto& e) { return e.family == family; });
    };
    QStringList opened;

    // The list switches to the other layout: that one opens in the same pass; leaving it ends.
    g.registry.MUKFRM = "0";
    g.PrintingInProgress = true;
    shell::runFamilyLoop(entry("MUKFRM"), g, [&](const QString& name) {
        opened << name;
        EXPECT_FALSE(g.PrintingInProgress);
        if (name == "TFRMMUKLST") {
            g.registry.MUKFRM = "1";
            g.SwitchFamilyLayout = true;
        } else {
            g.SwitchFamilyLayout = false;
        }
    });
    EXPECT_EQ(opened, (QStringList{"TFRMMUKLST", "TFRMMUKLST1"}));

    // Switching back from the later layout opens the first one on the next pass.
    opened.clear();
    int passes = 0;
    shell::runFamilyLoop(entry("MUKFRM"), g, [&](const QString& name) {
        opened << name;
        if (name == "TFRMMUKLST1" && passes++ == 0) {
            g.registry.MUKFRM = "0";
            g.SwitchFamilyLayout = true;
        } else {
            g.SwitchFamilyLayout = false;
        }
    });
    EXPECT_EQ(opened, (QStringList{"TFRMMUKLST1", "TFRMMUKLST"}));

    // THSFRM "3" opens the layout of "2"; the revenue filter of the restructuring family.
    opened.clear();
    g.registry.THSFRM = "3";
    shell::runFamilyLoop(entry("THSFRM"), g, [&](const QString& name) { opened << name; });
    EXPECT_EQ(opened, QStringList{"TFRMTHSLST2"});
    g.RevenueTypeFilter = "0";
    g.registry.YAPFRM = "1";
    shell::runFamilyLoop(entry("YAPFRM"), g, [&](const QString&) { EXPECT_EQ(g.RevenueTypeFilter, "2"); });

    // A screen that never lets go cannot keep the menu for ever.
    int count = 0;
    g.registry.THKFRM = "3";
    shell::runFamilyLoop(entry("THKFRM"), g, [&](const QString&) {
        ++count;
        g.SwitchFamilyLayout = true;
    });
    EXPECT_EQ(count, 1000);
}

// The desk doors say why they do nothing while desks are not in use, naming the setting; with
// desks in use they open the picker as before. The release history has a key of its own.
TEST_F(Workstation, TheDeskDoorsSayWhyTheyDoNothingAndTheReleaseHistoryHasAKey)
{
    makeYear("2024");
    shell::ScreenRegistry::instance().registerScreen("TFRMVEZTAN", [this]() -> shell::ZForm* {
        asked << "TFRMVEZTAN";
        return nullptr;
    });
    controller().IBASEAC(kToday);
    shell::TFRMMENU window(controller(), globals);
    window.now = [] { return QDateTime(kToday, QTime(10, 15)); };
    window.firstActivation(kToday);
    ASSERT_TRUE(controller().ready());
    window.refresh();
    struct Case {
        const char* item;
        const char* desks;
        QStringList shows;
        QStringList asks;
    };
    const Case cases[] = {
        {"VEZNE1", "", {shell::kDesksNotInUseMessage}, {}},
        {"VezneTanmlar1", "H", {shell::kDesksNotInUseMessage}, {}},
        {"VEZNE1", "E", {}, {"desk"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.item) + " " + k.desks);
        globals.ETANIM.VEZNE = k.desks;
        messages.clear();
        asked.clear();
        window.trigger(k.item);
        EXPECT_EQ(messages.texts(), k.shows);
        EXPECT_EQ(asked, k.asks);
    }
    EXPECT_TRUE(shell::kDesksNotInUseMessage.contains("ETANIM.VEZNE"));
    shell::ScreenRegistry::instance().unregisterScreen("TFRMVEZTAN");

    QAction* history = window.action("Gncelleme1");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    globals.CloseAllowed = true;
    window.close();
}

TEST_F(Workstation, MainWindowMenuClockErrorsAndClose)
{
    makeYear("2024");
    controller().IBASEAC(kToday);
    shell::TFRMMENU window(controller(), globals);
    window.now = [] { return QDateTime(kToday, QTime(10, 15)); };
    window.showInStoredState();
    EXPECT_FALSE(window.isMaximized());
    window.firstActivation(kToday);
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Zemo Yazılım - Zerpa Tahakkuk ve Tahsilat Programı");
    EXPECT_EQ(window.LVER->text(), "24.003");
    EXPECT_EQ(window.LBLYIL->text(), "2024");
    EXPECT_EQ(window.LBLTARIH->text(), "5-MART(3)-2024");
    EXPECT_EQ(window.LBLGUN->text(), "SALI");
    EXPECT_EQ(window.KURUM->text(), "TEST BELEDİYESİ");
    // Without a login the last login name of the settings stands in LUSR.
    EXPECT_EQ(window.LUSR->text(), "ZEMO");

    // Every item of the table is in the window's menu with its key; no key is used twice.
    QSet<QString> keys;
    for (const auto& e : shell::mainMenu()) {
        QAction* a = window.action(e.name);
        ASSERT_NE(a, nullptr) << e.name.toStdString();
        if (e.action == shell::MenuEntry::Action::Submenu) continue;
        EXPECT_EQ(a->text(), e.path.last());
        EXPECT_EQ(a->shortcut().isEmpty(), e.key.isNull()) << e.name.toStdString();
        if (!a->shortcut().isEmpty()) {
            EXPECT_FALSE(keys.contains(a->shortcut().toString())) << a->shortcut().toString().toStdString();
            keys.insert(a->shortcut().toString());
        }
    }
    for (const auto& h : shell::hiddenCommands()) {
        QAction* a = window.action(h.name);
        ASSERT_NE(a, nullptr);
        if (a->shortcut().isEmpty()) continue;
        EXPECT_FALSE(keys.contains(a->shortcut().toString())) << a->shortcut().toString().toStdString();
        keys.insert(a->shortcut().toString());
    }

    // The clock moves when the timer fires.
    EXPECT_EQ(window.Timer1->interval(), 60000);
    const auto fire = [&] {
        // Let the window's own timer fire, sooner than its minute.
        window.Timer1->start(0);
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    };
    window.STSAAT->clear();
    fire();
    EXPECT_EQ(window.STSAAT->text(), "10:15");
    window.now = [] { return QDateTime(kToday, QTime(10, 16)); };
    fire();
    EXPECT_EQ(window.STSAAT->text(), "10:16");

    // An error in a command is shown and the window goes on working.
    shell::ScreenRegistry::instance().registerScreen("TFRMSICLST", []() -> shell::ZForm* {
        throw std::runtime_error("liste açılamadı");
    });
    window.refresh();
    ASSERT_TRUE(window.action("SicilKaytlar1")->isEnabled());
    window.trigger("SicilKaytlar1");
    EXPECT_EQ(messages.last(), "BİR HATA OLUŞTU:liste açılamadı");
    messages.clear();
    window.trigger("SicilKaytlar1");
    EXPECT_EQ(messages.last(), "BİR HATA OLUŞTU:liste açılamadı");
    EXPECT_TRUE(window.isVisible());
    // A screen no subsystem has registered yet is offered disabled.
    EXPECT_FALSE(window.action("ZerpaSatlemleri1")->isEnabled());

    // A close by any other way is refused; "Program Sonu" writes the values and closes.
    window.close();
    EXPECT_TRUE(window.isVisible());
    globals.registry.MUKFRM = "1";
    window.trigger("ProgramSonu1");
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(dm.hasMainConnection());
    store->sync();
    EXPECT_EQ(store->value("MUKFRM").toString(), "1");
    EXPECT_EQ(store->value("BFORM").toString(), "2");
    EXPECT_EQ(store->value("YIL").toString(), "2024");
}

namespace {

ledger::CancelledPosting keptRow(const char* TUR, qint64 THSFISNO, qint64 MAKNO, qint64 BELGENO, const char* THSTUR,
                                 const char* TUTAR, const char* KDV, const char* GEC)
{
    ledger::CancelledPosting p;
    p.TUR = TUR;
    p.THSFISNO = THSFISNO;
    p.MUKNO = 40 + THSFISNO;
    p.MAKNO = MAKNO;
    p.BELGENO = BELGENO;
    p.THSTUR = THSTUR;
    p.TUTAR = *Money::parse(TUTAR);
    p.KDV = *Money::parse(KDV);
    p.GEC = *Money::parse(GEC);
    return p;
}

} // namespace

// What leaving a year says of the reversals it still has to send: the count of cancelled
// vouchers, what they take back (a line with its VAT and charge, an instalment collection's
// total), and each voucher on a row of the list; nothing when none waits.
TEST(YearChangeNote, NamesTheVouchersWhoseReversalsWaitWithTheirCountAndTotal)
{
    ensureQApplication();   // the note's list window is measured
    struct Case {
        const char* name;
        QList<ledger::CancelledPosting> waiting;
        const char* says;   // the count and total as the text gives them; empty: no note
        QStringList rows;
    };
    QList<Case> cases = {
        {"nothing waits", {}, "", {}},
        {"a receipt of two lines",
         {keptRow("2", 7, 4501, 0, "N", "100", "18", "2.50"), keptRow("2", 7, 4501, 0, "N", "50", "0", "0")},
         "iptal edilmiş 1 tahsilat fişinin ters kaydı (170,50 TL)",
         {"Fiş No:7 Makbuz No:4501 Mükellef No:47  170,50 TL"}},
        {"a receipt, a bank voucher and an instalment collection",
         {keptRow("2", 7, 4501, 0, "N", "100", "18", "0"), keptRow("2", 9, 0, 900001, "N", "35", "0", "0"),
          keptRow("2", 12, 4507, 0, "T", "240", "0", "0")},
         "iptal edilmiş 3 tahsilat fişinin ters kaydı (393,00 TL)",
         {"Fiş No:7 Makbuz No:4501 Mükellef No:47  118,00 TL", "Fiş No:9 Belge No:900001 Mükellef No:49  35,00 TL",
          "Fiş No:12 Makbuz No:4507 Mükellef No:52  240,00 TL"}},
        {"one voucher number in two revenue types is two vouchers",
         {keptRow("1", 7, 300, 0, "N", "10", "0", "0"), keptRow("2", 7, 4501, 0, "N", "1250", "0", "0")},
         "iptal edilmiş 2 tahsilat fişinin ters kaydı (1.260,00 TL)",
         {"Fiş No:7 Makbuz No:300 Mükellef No:47  10,00 TL", "Fiş No:7 Makbuz No:4501 Mükellef No:47  1.250,00 TL"}},
    };
    // A busy year: four hundred vouchers, each of two lines.
    Case many{"four hundred vouchers", {}, "iptal edilmiş 400 tahsilat fişinin ters kaydı (64.000.000,00 TL)", {}};
    for (int n = 1; n <= 400; ++n) {
        many.waiting << keptRow("2", n, 90000 + n, 0, "N", "99999.99", "0", "0.01")
                     << keptRow("2", n, 90000 + n, 0, "N", "59999.99", "0", "0.01");
        many.rows << QStringLiteral("Fiş No:%1 Makbuz No:%2 Mükellef No:%3  160.000,00 TL").arg(n).arg(90000 + n).arg(40 + n);
    }
    cases << many;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const shell::YearChangeNote note = shell::yearChangeReversalsNote("2024", c.waiting);
        if (QString(c.says).isEmpty()) {
            EXPECT_TRUE(note.text.isEmpty());
            EXPECT_TRUE(note.rows.isEmpty());
            continue;
        }
        EXPECT_TRUE(note.text.startsWith("DİKKAT! 2024 çalışma yılında ")) << note.text.toStdString();
        EXPECT_TRUE(note.text.contains(c.says)) << note.text.toStdString();
        EXPECT_TRUE(note.text.contains("yalnızca 2024 çalışma yılında yapılacak bir tahsilat aktarmasıyla"));
        EXPECT_EQ(note.rows, c.rows);
        // The box and the list window fit the display (the rows, however many, scroll in the list).
        std::unique_ptr<QMessageBox> box(shell::messageBox(nullptr, QMessageBox::Warning, note.text));
        EXPECT_LE(box->sizeHint().width(), 1366);
        EXPECT_LE(box->sizeHint().height(), 768);
        std::unique_ptr<QDialog> list(shell::rowsWindow(nullptr, note.title, note.rows));
        EXPECT_LE(list->sizeHint().width(), 1366);
        EXPECT_LE(list->sizeHint().height(), 768);
    }
}

// Through the main window's "Genel Tanımlar": a desk that leaves 2024 for 2023 is told which
// cancelled vouchers of 2024 still wait for their reversal (not one already reversed, nor one
// whose transfer is still being settled), and the switch goes on; leaving 2023, where nothing
// waits, says nothing.
TEST_F(Workstation, LeavingAYearNamesItsReversalsStillWaitingForTheTransfer)
{
    makeYear("2024", [](db::Connection& c) {
        const auto kept = [&c](int THSFISNO, int SIRA, int MAKNO, const char* THSTUR, const char* TUTAR, const char* KDV,
                               QVariant TERSIRS, int IRSNO) {
            c.exec("INSERT INTO TERSKAYIT (TUR, THSFISNO, SIRA, TEKSICNO, MUKNO, MAKNO, BELGENO, ODTUR, THSTUR, IRSNO,"
                   " IRSYIL, THKFISNO, HARNO, YIL, DONEM, YHKOD, TUTAR, KDV, GEC, TERSIRS) VALUES ('2', :F, :S, 101, 1,"
                   " :M, 0, 'N', :T, :I, '2024', 3001, :H, '2024', 1, '01', :A, :K, 0, :R)",
                   {{"F", THSFISNO}, {"S", SIRA}, {"M", MAKNO}, {"T", THSTUR}, {"I", IRSNO}, {"H", 5000 + THSFISNO * 10 + SIRA},
                    {"A", QString(TUTAR).toDouble()}, {"K", QString(KDV).toDouble()}, {"R", TERSIRS}});
        };
        kept(7, 1, 4501, "N", "100", "18", QVariant(), 11);
        kept(7, 2, 4501, "N", "50", "0", QVariant(), 11);
        kept(8, 1, 4502, "T", "240", "0", QVariant(), 11);
        kept(9, 1, 4503, "N", "999", "0", 12, 11);      // reversed by transfer 12
        kept(10, 1, 4504, "N", "77", "0", QVariant(), 13);   // its own transfer still settling
        c.exec("INSERT INTO IRSBEKLE (IRSNO, IRTUR, KAYNO, FISTAB, BAGNO) VALUES (13, '2', 7013, 'Y', -1)");
    });
    makeYear("2023");
    // The connection command's dialog, when it says so, opens another year in place of this one.
    QString connectionYear;
    dialogs.connection = [this, &connectionYear](shell::ConnectionOpening) {
        if (connectionYear.isEmpty()) return false;
        store->setValue("YIL", connectionYear);
        return true;
    };
    controller().IBASEAC(kToday);
    shell::TFRMMENU window(controller(), globals);
    window.now = [] { return QDateTime(kToday, QTime(10, 15)); };
    window.showInStoredState();
    window.firstActivation(kToday);
    ASSERT_TRUE(window.isVisible());
    // The item is offered once its editor is there; the switch asks the scripted editor.
    if (!shell::ScreenRegistry::instance().has("TFRMGENTAN"))
        shell::ScreenRegistry::instance().registerScreen("TFRMGENTAN", []() -> shell::ZForm* { return nullptr; });
    window.refresh();
    ASSERT_TRUE(window.action("GenelTanmlar1")->isEnabled());
    messages.clear();

    editorYear = "2023";
    window.trigger("GenelTanmlar1");
    ASSERT_GE(messages.shown().size(), 2) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(messages.shown().at(0).kind, shell::ScriptedMessages::Shown::Warning);
    EXPECT_EQ(messages.shown().at(0).text,
              "DİKKAT! 2024 çalışma yılında iptal edilmiş 2 tahsilat fişinin ters kaydı (408,00 TL)\nhenüz muhasebeye "
              "aktarılmadı. Bu ters kayıtlar yalnızca 2024 çalışma yılında yapılacak bir tahsilat aktarmasıyla "
              "muhasebeye gönderilebilir.");
    ASSERT_EQ(messages.lists().size(), 1);
    EXPECT_EQ(messages.lists().at(0), (QStringList{"Fiş No:7 Makbuz No:4501 Mükellef No:1  168,00 TL",
                                                   "Fiş No:8 Makbuz No:4502 Mükellef No:1  240,00 TL"}));
    // The switch went on.
    EXPECT_EQ(globals.registry.YIL, "2023");
    EXPECT_EQ(window.LBLYIL->text(), "2023");

    // Back to 2024: 2023 has nothing waiting.
    messages.clear();
    editorYear = "2024";
    window.trigger("GenelTanmlar1");
    EXPECT_EQ(messages.lists().size(), 1);   // the list of the first switch alone
    for (const QString& t : messages.texts()) EXPECT_FALSE(t.contains("ters kaydı")) << t.toStdString();
    EXPECT_EQ(globals.registry.YIL, "2024");

    // The connection command ("SYSTEM") opening 2023 says the same; one keeping 2024 says nothing.
    messages.clear();
    connectionYear = "2024";
    window.trigger("SYSTEM1");
    EXPECT_EQ(messages.lists().size(), 1);
    connectionYear = "2023";
    window.trigger("SYSTEM1");
    ASSERT_EQ(messages.lists().size(), 2);
    EXPECT_EQ(messages.lists().at(1), messages.lists().at(0));
    EXPECT_EQ(globals.registry.YIL, "2023");
    globals.CloseAllowed = true;
    window.trigger("ProgramSonu1");
}

// The start's period check may take the desk to another year: the settings editor opens on a
// year outside the declaration period and the user types another. The year left is named with its
// reversals still waiting for the transfer, as a switch through "Genel Tanımlar" names them, before
// the new year opens; a year kept says nothing of them.
TEST_F(Workstation, APeriodCheckThatMovesToAnotherYearNamesTheReversalsTheYearLeftStillWaits)
{
    makeYear("2024", [](db::Connection& c) {
        c.exec("UPDATE VERDON SET BASYIL = 2018, BITYIL = 2021");
        c.exec("INSERT INTO TERSKAYIT (TUR, THSFISNO, SIRA, TEKSICNO, MUKNO, MAKNO, BELGENO, ODTUR, THSTUR, IRSNO,"
               " IRSYIL, THKFISNO, HARNO, YIL, DONEM, YHKOD, TUTAR, KDV, GEC, TERSIRS) VALUES ('2', 7, 1, 101, 1,"
               " 4501, 0, 'N', 'N', 11, '2024', 3001, 5071, '2024', 1, '01', 100, 18, 0, NULL)");
    });
    makeYear("2023");
    struct Case {
        const char* name;
        const char* editorYear;
        const char* openYear;
        bool named;
    };
    const QList<Case> cases = {
        {"the year kept", "2024", "2024", false},
        {"another year typed", "2023", "2023", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        store->setValue("YIL", "2024");
        messages.clear();
        asked.clear();
        editorYear = k.editorYear;
        controller().IBASEAC(kToday);
        EXPECT_EQ(asked.first(), "settings");
        EXPECT_EQ(globals.registry.YIL, k.openYear);
        ASSERT_TRUE(dm.hasMainConnection());
        EXPECT_EQ(messages.texts().first(), shell::kPeriodWarning);
        const QStringList said = messages.texts().filter("ters kaydı");
        if (!k.named) {
            EXPECT_TRUE(said.isEmpty()) << said.join(" | ").toStdString();
            EXPECT_TRUE(messages.lists().isEmpty());
        } else {
            ASSERT_EQ(said.size(), 1) << messages.texts().join(" | ").toStdString();
            EXPECT_TRUE(said.first().startsWith("DİKKAT! 2024 çalışma yılında iptal edilmiş 1 tahsilat fişinin ters "
                                                "kaydı (118,00 TL)"))
                << said.first().toStdString();
            ASSERT_EQ(messages.lists().size(), 1);
            EXPECT_EQ(messages.lists().at(0), QStringList{"Fiş No:7 Makbuz No:4501 Mükellef No:1  118,00 TL"});
        }
        dm.closeMainDatabase();
    }
}

// The first start makes the working year's database: some seconds of work (every table, index and
// collation), shown step by step in the progress window; its "Vazgeç" stops the creation and
// leaves nothing a start accepts, and the next start is still the first.
TEST_F(Workstation, TheYearsCreationShowsItsProgressAndAStopLeavesNoYear)
{
    store->remove("YOL");
    store->remove("YIL");
    const QString file = folder + "/ZUV" + QString::number(kToday.year()) + ".GDB";
    for (const qint64 stopAt : {qint64(40), qint64(-1)}) {
        SCOPED_TRACE(stopAt > 0 ? "stopped" : "to its end");
        QStringList texts;
        qint64 steps = 0, lastDone = 0, lastTotal = 0;
        progress::ScriptedProgress script([&](const QString& text, qint64 done, qint64 total) {
            if (!texts.contains(text)) texts << text;
            ++steps;
            EXPECT_GE(done, lastDone);
            lastDone = done;
            lastTotal = total;
            return stopAt < 0 || steps < stopAt;
        });
        controller_.reset();
        dm.closeMainDatabase();
        controller().IBASEAC(kToday);
        EXPECT_EQ(texts, QStringList{shell::kYearCreationText});
        if (stopAt > 0) {
            EXPECT_EQ(steps, stopAt);
            EXPECT_TRUE(globals.ConnectFailed);
            EXPECT_TRUE(controller().lastOpening().message.contains(shell::kCreationStoppedMessage))
                << controller().lastOpening().message.toStdString();
            EXPECT_FALSE(QFileInfo::exists(file));
            EXPECT_FALSE(QFileInfo::exists(shell::creationFileOf(file)));
            EXPECT_TRUE(store->value("YOL").toString().isEmpty()) << "the next start is still the first";
        } else {
            EXPECT_GT(steps, 100) << "a step a statement";
            EXPECT_EQ(lastDone, lastTotal);
            EXPECT_FALSE(globals.ConnectFailed) << controller().lastOpening().message.toStdString();
            EXPECT_TRUE(QFileInfo::exists(file));
        }
    }
}
