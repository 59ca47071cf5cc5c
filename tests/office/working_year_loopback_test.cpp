// A working year on the Firebird server (the private server on loopback): created when it is
// missing once the user agrees, a creation cut off at any point told from a complete year and
// replaced once the user agrees, and a refused login or port said in Turkish.

#include "platform/db/attach_probe.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/firebird_database.h"
#include "shell/rights.h"
#include "office/schema.h"
#include "office/working_year.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using shell::YearQuestion;

class WorkingYearLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        static int made = 0;
        // A folder of its own under the server's data folder (the server runs on this machine).
        folder = server.folder + QString("/years%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        QDir().mkpath(folder);
        place.SRV = server.host;
        place.port = server.port;
        place.firebirdPassword = server.password;
        place.YOL = folder;
        place.YIL = "2024";
    }
    void TearDown() override
    {
        if (!server.available()) return;
        QDir(folder).removeRecursively();
    }
    QString file() const { return shell::workingYearDatabasePath(folder, place.YIL); }

    // Answers each question with the next scripted answer and notes it.
    shell::YearAsk answering(std::initializer_list<bool> answers)
    {
        script = answers;
        return [this](YearQuestion q, const QString& database) {
            asked << q;
            EXPECT_TRUE(database.contains(file())) << database.toStdString();
            return script.isEmpty() ? false : script.takeFirst();
        };
    }

    testing_support::TestServer server;
    QString folder;
    shell::MainDatabaseSettings place;
    QList<bool> script;
    QList<YearQuestion> asked;
};

int count(db::Connection& c, const QString& sql)
{
    return c.scalar(sql).toInt();
}

} // namespace

TEST_F(WorkingYearLoopback, AMissingYearIsCreatedOnTheServerOnlyWhenTheUserAgrees)
{
    auto refused = shell::openYearDatabase(place, answering({false}));
    EXPECT_EQ(refused.connection, nullptr);
    EXPECT_TRUE(refused.message.startsWith("Veritabanı Bulunamadı")) << refused.message.toStdString();
    EXPECT_EQ(asked, QList<YearQuestion>{YearQuestion::CreateMissing});
    EXPECT_FALSE(QFileInfo::exists(file()));

    asked.clear();
    auto made = shell::openYearDatabase(place, answering({true}));
    ASSERT_NE(made.connection, nullptr) << made.message.toStdString();
    EXPECT_TRUE(made.created);
    EXPECT_EQ(asked, QList<YearQuestion>{YearQuestion::CreateMissing});
    EXPECT_EQ(made.connection->scalar("SELECT VER FROM TANIM").toString(), shell::kSchemaVersion);
    EXPECT_EQ(count(*made.connection, "SELECT COUNT(*) FROM RIGHTS WHERE HNO=1"), shell::rightCodes().size());
    EXPECT_FALSE(shell::creationUnfinished(*made.connection));
    made.connection.reset();

    // Opened again, nothing is asked and nothing made.
    asked.clear();
    auto again = shell::openYearDatabase(place, answering({}));
    ASSERT_NE(again.connection, nullptr) << again.message.toStdString();
    EXPECT_FALSE(again.created);
    EXPECT_TRUE(asked.isEmpty());
}

// What a creation killed on the server leaves: the tables made so far under the year's own name,
// without the first rows or without the completion mark. It is refused (and left as it is) until
// the user agrees to replace it; then a complete year is made in its place.
TEST_F(WorkingYearLoopback, ACreationCutOffAtAnyPointIsReplacedOnlyWhenTheUserAgrees)
{
    const QStringList files = shell::schemaFiles();
    const QStringList cutAt = {files.first(), files.value(files.size() / 2), "rows"};
    for (const QString& step : cutAt) {
        SCOPED_TRACE(step.toStdString());
        const db::ConnectionParams params = shell::mainConnectionParams(place);
        db::createFirebirdDatabase(params);
        {
            db::Connection c(params);
            c.open();
            EXPECT_THROW(shell::createSchema(c, [&](const QString& s) {
                if (s == step) throw db::DbError("kesildi: " + s);
            }),
                         db::DbError);
            EXPECT_TRUE(shell::creationUnfinished(c));
        }

        asked.clear();
        auto refused = shell::openYearDatabase(place, answering({false}));
        EXPECT_EQ(refused.connection, nullptr);
        EXPECT_TRUE(refused.message.contains("yarım kalmış")) << refused.message.toStdString();
        EXPECT_EQ(asked, QList<YearQuestion>{YearQuestion::ReplaceUnfinished});
        EXPECT_EQ(db::probeFirebirdAttach(params).failure, db::AttachFailure::None);   // left as it was

        asked.clear();
        auto replaced = shell::openYearDatabase(place, answering({true}));
        ASSERT_NE(replaced.connection, nullptr) << replaced.message.toStdString();
        EXPECT_TRUE(replaced.created);
        EXPECT_EQ(asked, QList<YearQuestion>{YearQuestion::ReplaceUnfinished});
        EXPECT_EQ(count(*replaced.connection, "SELECT COUNT(*) FROM ETANIM"), 1);
        EXPECT_FALSE(shell::creationUnfinished(*replaced.connection));
        replaced.connection.reset();
        db::dropFirebirdDatabase(params);
    }
}

TEST_F(WorkingYearLoopback, ARefusedLoginOrPortSaysWhatToCheckInTurkish)
{
    auto made = shell::openYearDatabase(place, answering({true}));
    ASSERT_NE(made.connection, nullptr) << made.message.toStdString();
    made.connection.reset();
    struct Case {
        const char* name;
        std::function<void(shell::MainDatabaseSettings&)> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"wrong password", [](shell::MainDatabaseSettings& p) { p.firebirdPassword += "x"; }, "şifre"},
        {"nobody at the port", [](shell::MainDatabaseSettings& p) { p.port = 1; }, "port numarasını"},
        {"wrong folder", [](shell::MainDatabaseSettings& p) { p.YOL += "/yok"; }, "Veritabanı Bulunamadı"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        shell::MainDatabaseSettings wrong = place;
        k.spoil(wrong);
        auto out = shell::openYearDatabase(wrong, {});
        EXPECT_EQ(out.connection, nullptr);
        EXPECT_TRUE(out.message.contains(k.says)) << out.message.toStdString();
        // The engine's English stays in the log.
        EXPECT_FALSE(out.message.contains("user name")) << out.message.toStdString();
        EXPECT_FALSE(out.message.contains("I/O error")) << out.message.toStdString();
    }
}

// A year that cannot be made on the server says why in Turkish: a folder the server does not
// have is named; the engine's English stays in the log.
TEST_F(WorkingYearLoopback, ACreationInAFolderTheServerLacksNamesTheFolderInTurkish)
{
    shell::MainDatabaseSettings wrong = place;
    wrong.YOL = folder + "/yok";
    auto out = shell::openYearDatabase(wrong, [this](YearQuestion q, const QString&) {
        asked << q;
        return true;
    });
    EXPECT_EQ(out.connection, nullptr);
    EXPECT_EQ(asked, QList<YearQuestion>{YearQuestion::CreateMissing});
    EXPECT_TRUE(out.message.contains(QStringLiteral("klasörü bulunamadı: ") + folder + "/yok")) << out.message.toStdString();
    for (const char* english : {"I/O error", "O_CREAT", "No such file", "Error while"})
        EXPECT_FALSE(out.message.contains(english)) << out.message.toStdString();
}

// Another desk opens the year while this one is making it, at every step from the empty
// database to its first rows: it is told the year is being made, never asked to delete it, and
// the creation ends complete.
TEST_F(WorkingYearLoopback, AYearBeingCreatedAtAnotherDeskIsNeverOfferedForReplacement)
{
    const db::ConnectionParams params = shell::mainConnectionParams(place);
    QStringList seen;
    shell::createWorkingYearDatabase(params, [&](const QString& step) {
        if (step != "database" && step != shell::schemaFiles().first() && step != "rows") return;
        seen << step;
        SCOPED_TRACE(step.toStdString());
        asked.clear();
        auto other = shell::openYearDatabase(place, answering({true}));
        EXPECT_EQ(other.connection, nullptr);
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(other.message.contains(QStringLiteral("başka bir bilgisayarda oluşturuluyor")))
            << other.message.toStdString();
        EXPECT_TRUE(other.message.contains(file())) << other.message.toStdString();
    });
    EXPECT_EQ(seen, (QStringList{"database", shell::schemaFiles().first(), "rows"}));
    auto opened = shell::openYearDatabase(place, answering({}));
    ASSERT_NE(opened.connection, nullptr) << opened.message.toStdString();
    EXPECT_FALSE(opened.created);
    EXPECT_EQ(count(*opened.connection, "SELECT COUNT(*) FROM ETANIM"), 1);
}

// What a creation killed right after its CREATE DATABASE leaves: an empty database with no mark.
// It is offered for replacement after asking; a database with tables of its own never is, and
// one another desk comes to while the question is open is left as it is.
TEST_F(WorkingYearLoopback, AnEmptyDatabaseIsReplacedAfterAskingAndSomeoneElsesNever)
{
    const db::ConnectionParams params = shell::mainConnectionParams(place);
    db::createFirebirdDatabase(params);

    auto refused = shell::openYearDatabase(place, answering({false}));
    EXPECT_EQ(refused.connection, nullptr);
    EXPECT_EQ(asked, QList<YearQuestion>{YearQuestion::ReplaceEmpty});
    EXPECT_TRUE(refused.message.contains(QStringLiteral("boş"))) << refused.message.toStdString();
    EXPECT_EQ(db::probeFirebirdAttach(params).failure, db::AttachFailure::None);   // left as it was

    // Another desk comes while the question is open and stays: nothing is dropped.
    std::unique_ptr<db::Connection> otherDesk;
    asked.clear();
    auto meanwhile = shell::openYearDatabase(place, [&](YearQuestion q, const QString&) {
        asked << q;
        otherDesk = std::make_unique<db::Connection>(params);
        otherDesk->open();
        return true;
    });
    EXPECT_EQ(meanwhile.connection, nullptr);
    EXPECT_EQ(asked, QList<YearQuestion>{YearQuestion::ReplaceEmpty});
    EXPECT_TRUE(meanwhile.message.contains(QStringLiteral("oluşturuluyor"))) << meanwhile.message.toStdString();
    otherDesk.reset();
    EXPECT_EQ(db::probeFirebirdAttach(params).failure, db::AttachFailure::None);

    asked.clear();
    auto replaced = shell::openYearDatabase(place, answering({true}));
    ASSERT_NE(replaced.connection, nullptr) << replaced.message.toStdString();
    EXPECT_TRUE(replaced.created);
    EXPECT_EQ(asked, QList<YearQuestion>{YearQuestion::ReplaceEmpty});
    EXPECT_EQ(count(*replaced.connection, "SELECT COUNT(*) FROM ETANIM"), 1);
    replaced.connection.reset();
    db::dropFirebirdDatabase(params);

    // Someone else's database: a table of its own, no mark.
    db::createFirebirdDatabase(params);
    {
        db::Connection c(params);
        c.open();
        c.exec("CREATE TABLE KENDI (A INTEGER)");
    }
    asked.clear();
    auto foreign = shell::openYearDatabase(place, answering({true}));
    EXPECT_EQ(foreign.connection, nullptr);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(foreign.message.contains(QStringLiteral("çalışma yılı veritabanı değil"))) << foreign.message.toStdString();
    db::Connection still(params);
    still.open();
    EXPECT_EQ(count(still, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='KENDI'"), 1);
}
