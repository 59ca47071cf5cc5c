// The engine's refusals as the users read them: each provoked failure gives its kind and its
// Turkish sentences; the engine's text and the statement go to the log, never into the message;
// a row another desk holds is refused after the lock time-out instead of waiting.

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/firebird_database.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Collects the log's lines while it lives.
class LogCapture {
public:
    LogCapture()
    {
        previous_ = db::setLogSink([this](const QString& line) { lines << line; });
    }
    ~LogCapture() { db::setLogSink(previous_); }
    QStringList lines;

private:
    db::LogSink previous_;
};

// The failure a piece of work ends in; a DbError is required.
db::DbError failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const db::DbError& e) {
        return e;
    }
    ADD_FAILURE() << "no database error";
    return db::DbError(QString());
}

std::string str(const QString& s)
{
    return s.toStdString();
}

// The message a user reads holds nothing of the engine: no English text, no statement.
void expectTurkishOnly(const db::DbError& e)
{
    for (const char* english : {"violation", "constraint", "lock", "conflict", "deadlock", "INSERT", "UPDATE",
                                "SELECT", "file", "password", "network", "Error"})
        EXPECT_FALSE(e.message().contains(QLatin1String(english), Qt::CaseInsensitive))
            << english << " in " << str(e.message());
    EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
}

} // namespace

TEST(DatabaseFailures, EachProvokedRefusalReachesTheUserAsItsTurkishSentences)
{
    const auto server = testing_support::testServer();
    const QString file = testing_support::freshDatabaseFile();
    auto c = testing_support::openDatabase(file);
    c->exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (1, 'MEMUR')");
    // A rule of the database written by the office: its exception's text is for the users.
    c->exec("CREATE EXCEPTION E_MESLEK_KAPALI 'Meslek tablosu bu ay kapalı'");
    c->exec("CREATE TRIGGER T_MESLEK_KAPALI FOR MESLEK BEFORE UPDATE AS BEGIN EXCEPTION E_MESLEK_KAPALI; END");

    struct Case {
        const char* name;
        bool needsServer;
        std::function<void()> provoke;
        db::Failure failure;
        QString firstSentence;
    };
    const QString noFile = testing_support::scratchFolder() + "/yok/YOK.FDB";
    const QString missingFolder = QString("yok%1").arg(QCoreApplication::applicationPid());
    const QString taken = QString("dolu%1.fdb").arg(QCoreApplication::applicationPid());
    std::unique_ptr<db::Connection> otherDesk;
    if (server.available()) {
        QFile::remove(server.params(taken).database);
        db::createFirebirdDatabase(server.params(taken));
        otherDesk = std::make_unique<db::Connection>(server.params(taken));
        otherDesk->open();
    }
    // A port nobody listens on: taken from the system, then let go.
    int closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    const Case cases[] = {
        {"unique key", false,
         [&] { c->exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (1, 'ÇİFTÇİ')"); }, db::Failure::UniqueKey,
         QStringLiteral("Bu numara başka bir kullanıcı tarafından az önce kullanıldı.")},
        {"a rule of the database", false, [&] { c->exec("UPDATE MESLEK SET MESLEK='ÇİFTÇİ' WHERE MESKOD=1"); },
         db::Failure::DatabaseRule, QStringLiteral("Meslek tablosu bu ay kapalı")},
        {"no such file", false,
         [&] {
             db::ConnectionParams p;
             p.database = noFile;
             db::Connection other(p);
             other.open();
         },
         db::Failure::NoSuchFile, QStringLiteral("Veritabanı dosyası bulunamadı.")},
        {"wrong password", true,
         [&] {
             db::ConnectionParams p = server.params("yok.fdb");
             p.password = "yanlis-" + p.password;
             db::Connection other(p);
             other.open();
         },
         db::Failure::WrongLogin, QStringLiteral("Veritabanı kullanıcı adı veya şifresi yanlış.")},
        {"server not reachable", false,
         [&] {
             db::ConnectionParams p;
             p.host = "127.0.0.1";
             p.port = closedPort;
             p.database = "/tmp/yok.fdb";
             p.password = "x";
             db::Connection other(p);
             other.open();
         },
         db::Failure::ServerUnreachable, QStringLiteral("Veritabanı sunucusuna ulaşılamadı.")},
        // A new year on the server in a folder the server does not have: the folder is named.
        {"creation in a missing folder", true,
         [&] { db::createFirebirdDatabase(server.params(missingFolder + "/ZUV2024.GDB")); },
         db::Failure::FolderMissing,
         QStringLiteral("Veritabanının klasörü bulunamadı: ") + server.folder + "/" + missingFolder},
        {"creation under a name taken", true, [&] { db::createFirebirdDatabase(server.params(taken)); },
         db::Failure::DatabaseExists,
         QStringLiteral("Bu adla bir veritabanı zaten var; başka bir kullanıcı az önce oluşturmuş olabilir.")},
        // Another desk is attached: the drop is refused.
        {"drop of a database in use", true, [&] { db::dropFirebirdDatabase(server.params(taken)); },
         db::Failure::DatabaseInUse, QStringLiteral("Veritabanı şu anda başka bir kullanıcı tarafından kullanılıyor.")},
    };
    for (const Case& k : cases) {
        if (k.needsServer && !server.available()) continue;
        LogCapture log;
        const db::DbError e = failureOf(k.provoke);
        EXPECT_EQ(e.failure(), k.failure) << k.name << ": " << str(e.detail());
        EXPECT_TRUE(e.message().split('\n').contains(k.firstSentence)) << k.name << ": " << str(e.message());
        // The sentence that says what to do stands on its own line after it.
        const QStringList lines = e.message().split('\n');
        EXPECT_EQ(lines.indexOf(k.firstSentence) + 1, lines.size() - 1) << k.name;
        expectTurkishOnly(e);
        EXPECT_FALSE(e.detail().isEmpty()) << k.name;
        ASSERT_EQ(log.lines.size(), 1) << k.name;
        EXPECT_TRUE(log.lines[0].contains(e.detail().section('\n', 0, 0))) << k.name;
    }
    if (otherDesk) {
        otherDesk.reset();
        db::dropFirebirdDatabase(server.params(taken));
    }
    // The statement goes with the engine's text to the log.
    LogCapture log;
    const db::DbError clash = failureOf([&] { c->exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (1, 'X')"); });
    EXPECT_TRUE(clash.detail().contains("INSERT INTO MESLEK")) << str(clash.detail());
    EXPECT_TRUE(clash.detail().contains("PRIMARY or UNIQUE KEY", Qt::CaseInsensitive)) << str(clash.detail());
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].contains("INSERT INTO MESLEK"));
}

TEST(DatabaseFailures, TheKindIsReadFromTheEnginesTextAndNumber)
{
    using db::EngineStage;
    using db::Failure;
    const struct {
        const char* text;
        const char* code;
        EngineStage stage;
        Failure failure;
    } cases[] = {
        {"violation of PRIMARY or UNIQUE KEY constraint \"PK_KULSEK\" on table \"KULSEK\"", "-803",
         EngineStage::Working, Failure::UniqueKey},
        {"attempt to store duplicate value (visible to active transactions) in unique index \"XTHS9\"", "-803",
         EngineStage::Working, Failure::UniqueKey},
        {"lock time-out on wait transaction - deadlock - update conflicts with concurrent update", "-901",
         EngineStage::Working, Failure::LockConflict},
        {"lock conflict on no wait transaction - deadlock", "-901", EngineStage::Working, Failure::LockConflict},
        {"deadlock - update conflicts with concurrent update - concurrent transaction number is 12", "-913",
         EngineStage::Working, Failure::UpdateConflict},
        {"Unable to complete network request to host \"10.0.0.1\". - Failed to establish a connection.", "-902",
         EngineStage::Opening, Failure::ServerUnreachable},
        {"Unable to complete network request to host \"10.0.0.1\". - Error writing data to the connection.", "-902",
         EngineStage::Working, Failure::ConnectionLost},
        {"Error reading data from the connection.", "-902", EngineStage::Working, Failure::ConnectionLost},
        {"connection shutdown", "-902", EngineStage::Working, Failure::ConnectionLost},
        {"I/O error during \"open\" operation for file \"/x.fdb\" - Error while trying to open file - No such file "
         "or directory",
         "-902", EngineStage::Opening, Failure::NoSuchFile},
        {"Your user name and password are not defined. Ask your database administrator to set up a Firebird login.",
         "-902", EngineStage::Opening, Failure::WrongLogin},
        {"file /x.txt is not a valid database", "-902", EngineStage::Opening, Failure::NotADatabase},
        // A creation's file: the system's reason tells a missing folder from a name taken.
        {"I/O error during \"open O_CREAT\" operation for file \"/yok/ZUV2024.GDB\" - Error while trying to create "
         "file - No such file or directory",
         "-902", EngineStage::Opening, Failure::FolderMissing},
        {"I/O error during \"open O_CREAT\" operation for file \"/x/ZUV2024.GDB\" - Error while trying to create "
         "file - File exists",
         "-902", EngineStage::Opening, Failure::DatabaseExists},
        {"lock time-out on wait transaction - object /x/ZUV2024.GDB is in use", "-901", EngineStage::Working,
         Failure::DatabaseInUse},
        {"Dynamic SQL Error - SQL error code = -206 - Column unknown - NOSUCH", "-206", EngineStage::Working,
         Failure::Other},
        {"some refusal without known text", "-803", EngineStage::Working, Failure::UniqueKey},
        // An exception's text may hold any word the other kinds are known by.
        {"exception 1 - E_KILIT - lock conflict: satır kilitli - At trigger 'T_KILIT' line: 1, col: 61", "-836",
         EngineStage::Working, Failure::DatabaseRule},
        {"exception 2 - E_X - deadlock", "", EngineStage::Working, Failure::DatabaseRule},
    };
    for (const auto& k : cases)
        EXPECT_EQ(db::classifyFailure(k.text, k.code, k.stage), k.failure) << k.text;
    // Every kind has its two sentences; the program's own messages have none.
    EXPECT_TRUE(db::failureSentences(Failure::None).isEmpty());
    for (Failure f : {Failure::UniqueKey, Failure::ForeignKey, Failure::LockConflict, Failure::UpdateConflict,
                      Failure::ConnectionLost, Failure::NoSuchFile, Failure::NotADatabase, Failure::WrongLogin,
                      Failure::ServerUnreachable, Failure::DatabaseRule, Failure::FolderMissing,
                      Failure::DatabaseExists, Failure::DatabaseInUse, Failure::Other})
        EXPECT_EQ(db::failureSentences(f).size(), 2);
    // A rule's own text takes the place of the first sentence, without the engine's words.
    const db::DbError rule = db::DbError::fromEngine(
        QStringLiteral("Kayıt yapılamadı."),
        "exception 1 - ZERPA_KAPALI - Zerpa tablosu kilitli - At trigger 'ZERPA_KILIT' line: 1, col: 61", "-836",
        "INSERT INTO ZERPA (MUKNO) VALUES (:M)");
    EXPECT_EQ(rule.message(), QStringLiteral("Kayıt yapılamadı.\nZerpa tablosu kilitli\n") +
                                  db::failureSentences(Failure::DatabaseRule).value(1));
    EXPECT_TRUE(rule.detail().contains("ZERPA_KILIT"));
    EXPECT_TRUE(rule.detail().contains("INSERT INTO ZERPA"));
    // The program's own message stays as it is.
    const db::DbError own(QStringLiteral("DİKKAT! Kayıt bulunamadı."));
    EXPECT_EQ(own.failure(), Failure::None);
    EXPECT_EQ(own.message(), QStringLiteral("DİKKAT! Kayıt bulunamadı."));
    EXPECT_TRUE(own.detail().isEmpty());
}

// Two desks on the server: a row one desk holds refuses the other's change after the lock
// time-out, and a change of a row another desk changed and committed meanwhile is refused as an
// update conflict, both in Turkish.
TEST(DatabaseFailures, TwoDesksLockConflictEndsAfterTheTimeOutAndUpdateConflictAtOnce)
{
    const auto server = testing_support::testServer();
    if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    const db::ConnectionParams params = server.params(QString("locks%1.fdb").arg(QCoreApplication::applicationPid()));
    QFile::remove(params.database);
    db::createFirebirdDatabase(params);
    const int before = db::lockTimeoutSeconds();
    db::setLockTimeoutSeconds(2);
    {
        db::Connection a(params), b(params);
        a.open();
        b.open();
        a.exec("CREATE TABLE MESLEK (MESKOD SMALLINT NOT NULL PRIMARY KEY, MESLEK VARCHAR(30))");
        a.exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (1, 'MEMUR')");

        // A holds the row; B's change waits no longer than the time-out.
        db::Transaction holding(a);
        a.exec("UPDATE MESLEK SET MESLEK='ÖĞRETMEN' WHERE MESKOD=1");
        QElapsedTimer clock;
        clock.start();
        const db::DbError locked = failureOf([&] {
            db::Transaction unit(b);
            b.exec("UPDATE MESLEK SET MESLEK='ÇİFTÇİ' WHERE MESKOD=1");
            unit.commit();
        });
        // Firebird 3 words the wait that ran out like a conflicting change.
        EXPECT_TRUE(locked.failure() == db::Failure::UpdateConflict || locked.failure() == db::Failure::LockConflict)
            << str(locked.detail());
        // The engine looks at a waiting lock once a second: a time-out of 2 s ends after more
        // than one second of waiting, never at once.
        EXPECT_GE(clock.elapsed(), 900);
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_EQ(locked.message(), db::failureText(locked.failure()));
        EXPECT_TRUE(locked.message().contains(QStringLiteral("başka bir kullanıcının işleminde")));
        expectTurkishOnly(locked);
        EXPECT_FALSE(b.inTransaction());
        holding.commit();

        // B's unit started before A's change was committed: B's change of the row is refused.
        db::Transaction late(b);
        EXPECT_EQ(b.scalar("SELECT MESLEK FROM MESLEK WHERE MESKOD=1").toString(), QStringLiteral("ÖĞRETMEN"));
        {
            db::Transaction unit(a);
            a.exec("UPDATE MESLEK SET MESLEK='MEMUR' WHERE MESKOD=1");
            unit.commit();
        }
        const db::DbError changed = failureOf([&] { b.exec("UPDATE MESLEK SET MESLEK='ÇİFTÇİ' WHERE MESKOD=1"); });
        EXPECT_EQ(changed.failure(), db::Failure::UpdateConflict) << str(changed.detail());
        expectTurkishOnly(changed);
        late.rollback();
        a.close();
        b.close();
    }
    db::setLockTimeoutSeconds(before);
    QFile::remove(params.database);
}

TEST(DatabaseFailures, AScreensMessageTakesTheReasonOnALineOfItsOwn)
{
    LogCapture log;
    const QString message = QStringLiteral("DİKKAT! Hata oluşturuğundan SİCİL Değişiklik işlemi Tamamlanamadı..");
    const db::DbError held = db::DbError::fromEngine(
        QStringLiteral("Kayıt yapılamadı."), "lock time-out on wait transaction - deadlock", "-901", "UPDATE SICIL ...");
    const db::DbError rule = db::DbError::fromEngine(
        {}, "exception 3 - E_KAPALI - Kapalı dönem değiştirilemez - At trigger 'T1' line: 1, col: 5", "-836");
    const struct {
        const char* name;
        QString got;
        QString expected;
    } cases[] = {
        {"a refusal: the kind's sentences, without the engine's context",
         db::withReason(message, held), message + "\n" + db::failureText(db::Failure::LockConflict)},
        {"a rule of the database in its own words", db::withReason(message, rule),
         message + "\nKapalı dönem değiştirilemez\n" + db::failureSentences(db::Failure::DatabaseRule)[1]},
        {"the program's own failure: its first line, never the statement after it",
         db::withReason(message, db::DbError("Satır okunamadı.\nSELECT X FROM Y")), message + "\nSatır okunamadı."},
        {"any other exception adds nothing", db::withReason(message, std::runtime_error("std::bad_alloc")), message},
        {"no message of the screen's own: the reason alone", db::withReason({}, held),
         db::failureText(db::Failure::LockConflict)},
    };
    for (const auto& k : cases) EXPECT_EQ(k.got.toStdString(), k.expected.toStdString()) << k.name;
    // What the user is not shown of another exception is not lost: the log keeps it.
    EXPECT_TRUE(log.lines.join('\n').contains(QStringLiteral("std::bad_alloc"))) << log.lines.join('\n').toStdString();
}
