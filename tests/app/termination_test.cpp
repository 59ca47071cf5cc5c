// The started program ends cleanly on SIGTERM and SIGINT: the database client's own handlers
// would swallow them, so the program takes them back and quits with its database closed.

#include "support/test_database.h"
#include "support/test_paths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

bool waitFor(const std::function<bool()>& condition, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 50) {
        if (condition()) return true;
        QThread::msleep(50);
    }
    return condition();
}

} // namespace

TEST(Termination, ASignalEndsTheRunningProgramWithItsDatabaseClosed)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_RUNTIME_DIR", home.path() + "/run");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QDir().mkpath(home.path() + "/run");
    QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
    // The program makes the working year of today's date on its first start.
    const QString database = home.path() + "/data/ZEMO/ZERPA/DATA/ZUV" + QString::number(QDate::currentDate().year()) +
                             ".GDB";

    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(testing_support::testPath("program"), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        // Running: its database is open (made on the first start) and it waits for the user.
        ASSERT_TRUE(waitFor([&] { return QFile::exists(database); }, 60000));
        QThread::msleep(2000);
        ASSERT_EQ(program.state(), QProcess::Running);

        ::kill(program.processId(), signal);
        ASSERT_TRUE(program.waitForFinished(5000)) << "still running after the signal";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);

        // Closed and whole: it opens again and is a working-year database.
        auto c = testing_support::openDatabase(database);
        EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM TANIM").toInt(), 1);
        EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM ETANIM").toInt(), 1);
        // The first run was stopped while the opening waited on its period warning; with a
        // period the next one gets through its start and is stopped in the running program.
        const int year = QDate::currentDate().year();
        if (c->scalar("SELECT COUNT(*) FROM VERDON").toInt() == 0)
            c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('D', :B, :E)", {{"B", year - 1}, {"E", year + 2}});
        c->close();
    }
    // The settings file keeps what the start wrote, the database's place among it.
    QSettings settings(home.path() + "/config/ZEMO/ZERPA.ini", QSettings::IniFormat);
    EXPECT_EQ(settings.value("YOL").toString(), home.path() + "/data/ZEMO/ZERPA/DATA");
}
