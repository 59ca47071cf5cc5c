// Where the accounting database lies and how it is opened: from the "QUENTOR" settings as a
// local file and through the loopback server; a wrong place gives the two messages; the password
// is in no message and no log line.

#include "accounting/accounting_connection.h"
#include "accounting_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace accounting;

// Takes the accounting database from settings to an open connection: the settings become an
// AccountingPlace, the place becomes connection parameters, and these open a local file or a
// database behind a server. The successful openings are proved by reading the block flag through
// the new connection, the failing ones by the text of the AccountingOpenError. The list below is
// shared state: captureLog fills it while installed, and the test of the failures clears it first
// and searches it last.
QStringList logged;
// Keeps the text of each Qt message whatever its type and does not pass it on to the earlier
// handler, so these lines appear nowhere else while it is installed.
void captureLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    logged << text;
}

// Settings in an ini file of their own, so that the user's real settings are neither read nor
// changed. The folder is declared before the settings because members are destroyed in reverse
// order: QSettings writes out its file before the folder is removed.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    explicit Store(const QList<QPair<QString, QString>>& values)
    {
        settings = std::make_unique<QSettings>(dir.path() + "/quentor.ini", QSettings::IniFormat);
        for (const auto& v : values) settings->setValue(v.first, v.second);
        settings->sync();
    }
};

TEST(AccountingPlace, ReadsTheSettingsWithTheirDefaults)
{
    {
        Store s({});
        const AccountingPlace p = readAccountingPlace(*s.settings);
        EXPECT_EQ(p.SRV, "");
        EXPECT_EQ(p.YOL, "");
        EXPECT_EQ(p.user, "SYSDBA");
        EXPECT_EQ(p.password, kBuiltInAccountingPassword);
        // An empty folder still gives the separator: "" becomes "/QUENTOR.GDB".
        EXPECT_EQ(accountingParams(p).database, "/QUENTOR.GDB");
        EXPECT_EQ(accountingParams(p).host, "");
    }
    {
        Store s({{"SRV", "muhasebe"}, {"YOL", "/data/muh/"}, {"User", "MUHUSR"}, {"Password", "gizli-1"}});
        const db::ConnectionParams p = accountingParams(readAccountingPlace(*s.settings));
        EXPECT_EQ(p.host, "muhasebe");
        // A server text without "/port" leaves the port at 0.
        EXPECT_EQ(p.port, 0);
        // The folder's own trailing slash is not doubled: "/data/muh/" gives
        // "/data/muh/QUENTOR.GDB".
        EXPECT_EQ(p.database, "/data/muh/QUENTOR.GDB");
        EXPECT_EQ(p.user, "MUHUSR");
        EXPECT_EQ(p.password, "gizli-1");
    }
    {
        Store s({{"SRV", "127.0.0.1/30555"}, {"YOL", "/d"}});
        const db::ConnectionParams p = accountingParams(readAccountingPlace(*s.settings));
        EXPECT_EQ(p.host, "127.0.0.1");
        EXPECT_EQ(p.port, 30555);
    }
}

TEST(AccountingPlace, OpensTheFileNamedBySettingsAndReadsTheBlockFlag)
{
    const QString folder = accounting_fixture::makeAccountingFolder();
    Store s({{"YOL", folder}});
    auto accountingDb = openAccountingDatabase(readAccountingPlace(*s.settings));
    ASSERT_TRUE(accountingDb->isOpen());
    // No settings row: not blocked; "H" blocks; anything else does not.
    EXPECT_FALSE(transfersBlocked(*accountingDb));
    accountingDb->exec("INSERT INTO TANIM(TMDUR) VALUES ('H')");
    EXPECT_TRUE(transfersBlocked(*accountingDb));
    accountingDb->exec("UPDATE TANIM SET TMDUR='E'");
    EXPECT_FALSE(transfersBlocked(*accountingDb));
}

TEST(AccountingPlace, WrongPlaceGivesTheMessagesWithoutThePassword)
{
    logged.clear();
    // Installed before the first opening, so that whatever the three attempts log is caught.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    const QString secret = QStringLiteral("Zq-secret-7781");
    // Declared outside the try block and empty at first: if the opening does not throw, the text
    // stays empty and the startsWith check below fails.
    QString missingMessage;
    try {
        AccountingPlace p;
        p.YOL = testing_support::scratchFolder() + "/no-such-folder";
        p.password = secret;
        openAccountingDatabase(p);
    } catch (const AccountingOpenError& e) {
        missingMessage = e.message();
    }
    QString unreadableMessage;
    try {
        AccountingPlace p;
        // The place is marked unreadable by hand, which must give the message of a missing place
        // rather than that of a failed opening.
        p.unreadable = true;
        p.password = secret;
        openAccountingDatabase(p);
    } catch (const AccountingOpenError& e) {
        unreadableMessage = e.message();
    }
    QString serverMessage;
    const auto server = testing_support::testServer();
    // Without a test server only this attempt is left out; the two before it are still checked.
    if (server.available()) {
        try {
            AccountingPlace p;
            p.SRV = server.host + "/" + QString::number(server.port);
            p.YOL = server.folder;
            p.password = secret;   // a wrong password on a server that exists
            openAccountingDatabase(p);
        } catch (const AccountingOpenError& e) {
            serverMessage = e.message();
        }
    }
    // The earlier handler goes back before the checks, so the list holds only what the openings
    // logged.
    qInstallMessageHandler(previous);
    // The opening's message names the database tried on a line of its own, never the password.
    EXPECT_TRUE(missingMessage.startsWith(kOpenFailedMessage + "\n")) << missingMessage.toStdString();
    EXPECT_TRUE(missingMessage.contains("/no-such-folder/QUENTOR.GDB")) << missingMessage.toStdString();
    // Under the place, the database layer's sentence of why, in Turkish.
    EXPECT_GE(missingMessage.split('\n').size(), 3) << missingMessage.toStdString();
    EXPECT_FALSE(missingMessage.contains(secret));
    EXPECT_EQ(unreadableMessage, kPlaceMissingMessage);
    if (server.available()) {
        EXPECT_TRUE(serverMessage.startsWith(kOpenFailedMessage + "\n")) << serverMessage.toStdString();
        EXPECT_TRUE(serverMessage.contains(server.host + "/" + QString::number(server.port) + ":"));
        EXPECT_FALSE(serverMessage.contains(secret));
    }
    for (const QString& line : logged) EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

TEST(AccountingPlace, OpensThroughTheLoopbackServer)
{
    const auto server = testing_support::testServer();
    if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    // The "x" only fills the argument; the real path replaces it below, once the folder is known.
    db::ConnectionParams base = server.params("x");
    // The process id keeps test runs going on at the same time out of each other's database.
    const QString folder = server.folder + QString("/acc%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    // Process ids come round again, so a file left by an earlier run is removed before the
    // database is created.
    QFile::remove(folder + "/QUENTOR.GDB");
    base.database = folder + "/QUENTOR.GDB";
    db::createFirebirdDatabase(base);
    {
        // Lives only in this block: the row is written and this connection gone before the
        // database is opened through its place.
        db::Connection c(base);
        c.open();
        for (const QString& st : shell::schemaStatements("accounting/accounting_database.sql")) c.exec(st);
        c.exec("INSERT INTO TANIM(TMDUR) VALUES ('H')");
    }
    AccountingPlace p;
    p.SRV = server.host + "/" + QString::number(server.port);
    p.YOL = folder;
    p.password = server.password;
    auto accountingDb = openAccountingDatabase(p);
    EXPECT_TRUE(transfersBlocked(*accountingDb));
    // Closed before the drop, since Firebird does not drop a database that another connection
    // still uses.
    accountingDb->close();
    db::dropFirebirdDatabase(base);
}

} // namespace
