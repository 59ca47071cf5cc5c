#include "office/schema.h"

#include "platform/db/db_error.h"
#include "platform/db/held_snapshot.h"
#include "platform/db/firebird_database.h"
#include "office/login.h"
#include "shell/rights.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace shell {

namespace {

// The database's comment while it is being created (followed by the moment it began), and once
// it is complete.
constexpr const char* kCreationMark = "ZERPA: olusturuluyor";
constexpr const char* kCompleteMark = "ZERPA: calisma yili";

QString creationMarkText(const QDateTime& started)
{
    return QLatin1String(kCreationMark) + QLatin1Char(' ') + started.toString(Qt::ISODate);
}

} // namespace

QStringList schemaFiles()
{
    return {
        "shell/tables.sql",
        "definitions/tables.sql",
        "registry/tables.sql",
        "property/tables.sql",
        "declarations/tables.sql",
        "accruals/tables.sql",
        "collections/tables.sql",
        "rescheduling/tables.sql",
        "accounting/tables.sql",
        "shell/sibling_tables.sql",
    };
}

QStringList schemaStatements(const QString& file)
{
    QFile f(":/schema/" + file);
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError("Şema dosyası bulunamadı: " + file);
    const QString text = QString::fromUtf8(f.readAll());
    QStringList statements;
    QString current;
    for (const QString& line : text.split('\n')) {
        if (line.trimmed().startsWith("--")) continue;
        current += line + '\n';
        if (line.trimmed().endsWith(';')) {
            QString s = current.trimmed();
            s.chop(1);
            if (!s.trimmed().isEmpty()) statements << s.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) statements << current.trimmed();
    return statements;
}

void createSchema(db::Connection& connection, const CreationStepHook& afterStep, const progress::Report& progress)
{
    const bool marked = connection.params().type == db::DbType::Firebird;
    if (marked)
        connection.exec(QStringLiteral("COMMENT ON DATABASE IS '") + creationMarkText(QDateTime::currentDateTime()) +
                        "'");
    QList<QStringList> files;
    qint64 total = 1;   // the first rows
    for (const QString& file : schemaFiles()) {
        files << schemaStatements(file);
        total += files.last().size();
    }
    qint64 done = 0;
    const auto stepDone = [&] {
        if (!progress::goOn(progress, ++done, total)) throw db::DbError(kCreationStoppedMessage);
    };
    // Each DDL statement commits on its own: Firebird keeps metadata changes of an open
    // transaction out of reach of the statements that follow them.
    for (qsizetype i = 0; i < files.size(); ++i) {
        for (const QString& statement : files[i]) {
            connection.exec(statement);
            stepDone();
        }
        if (afterStep) afterStep(schemaFiles().at(i));
    }

    db::Transaction unit(connection);
    connection.exec("INSERT INTO TANIM (VER) VALUES (:VER)", {{"VER", kSchemaVersion}});
    // The settings row with the defaults the settings editor would set; the schema steps leave
    // the version texts of the settings rows where they are.
    connection.exec(
        "INSERT INTO ETANIM (UDUR, ONIZ, IZL, GBHES, TTHK, TKV, KDVSEK, CTDUR, MAKDUR, MUHFIS,"
        " GBIND, YUV, GYUV, VERYUV, VER)"
        " VALUES ('0', 'E', 'E', 'H', 'H', 'E', 'G', 'H', 'E', 'Y', 0, 0, 0, 0, '22.001')");
    connection.exec("INSERT INTO GTANIM (VER) VALUES ('21.001')");
    // The built-in administrator, without a password until the first login sets one.
    connection.exec("INSERT INTO USERS (USR, HNO, PSSWD, PSHASH, ACIK, AKTIF)"
                    " VALUES ('ZEMO', 1, :F, '', 'ZEMO', 'A')",
                    {{"F", kPasswordFiller}});
    // The administrator holds every right the program checks from the start, as the database
    // check's rights completion would give it; with logins on, a missing right refuses.
    for (const RightCodeInfo& info : rightCodes()) {
        const RightLetterSet& letters = info.administrator;
        connection.exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :KD, :G, :K, :D, :S)",
                        {{"KD", info.code}, {"G", letters.G}, {"K", letters.K}, {"D", letters.D}, {"S", letters.S}});
    }
    unit.commit();
    if (afterStep) afterStep(QStringLiteral("rows"));
    stepDone();
    // The completion mark, last of all.
    if (marked) connection.exec(QStringLiteral("COMMENT ON DATABASE IS '") + kCompleteMark + "'");
}

namespace {

QString markOf(db::Connection& connection)
{
    return connection.scalar("SELECT RDB$DESCRIPTION FROM RDB$DATABASE").toString().trimmed();
}

} // namespace

bool creationUnfinished(db::Connection& connection)
{
    if (connection.params().type != db::DbType::Firebird) return false;
    return markOf(connection).startsWith(QLatin1String(kCreationMark));
}

CreationState creationState(db::Connection& connection)
{
    CreationState state;
    if (connection.params().type != db::DbType::Firebird) return state;
    const QString mark = markOf(connection);
    if (mark.startsWith(QLatin1String(kCreationMark))) {
        state.stage = CreationStage::Unfinished;
        state.started = QDateTime::fromString(mark.mid(int(qstrlen(kCreationMark))).trimmed(), Qt::ISODate);
        return state;
    }
    if (!mark.isEmpty()) return state;
    // No mark: a database made before the mark existed, someone else's, or one whose creation
    // was cut before its first statement. Only the last is empty: no table, view or generator
    // of anyone's.
    const int objects =
        connection.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0").toInt() +
        connection.scalar("SELECT COUNT(*) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0").toInt();
    if (objects == 0) state.stage = CreationStage::Empty;
    return state;
}

int otherAttachments(db::Connection& connection)
{
    if (connection.params().type != db::DbType::Firebird) return 0;
    return db::otherFirebirdDesks(connection);
}

QString creationFileOf(const QString& database)
{
    return database + ".olusturuluyor";
}

void createWorkingYearDatabase(const db::ConnectionParams& params, const CreationStepHook& afterStep,
                               const progress::Report& progress)
{
    if (!params.host.isEmpty()) {
        // A server's files are out of reach for a rename: the file is made in place, and
        // dropped again when a step fails. The creation's own attachment is held until the
        // database is complete, so that from its first moment another desk sees it in use: it
        // is told the year is being made, and cannot drop it.
        db::CreatedDatabase held = db::createFirebirdDatabase(params);
        try {
            if (afterStep) afterStep(QStringLiteral("database"));
            db::Connection connection(params);
            connection.open();
            createSchema(connection, afterStep, progress);
            connection.close();
        } catch (...) {
            held.detach();
            try {
                db::dropFirebirdDatabase(params);
            } catch (...) {
            }
            throw;
        }
        return;
    }

    if (QFileInfo::exists(params.database))
        throw db::DbError("Veritabanı dosyası zaten var: " + params.database);
    db::ConnectionParams work = params;
    work.database = creationFileOf(params.database);
    // What an interrupted creation left behind was never a database anyone worked on.
    if (QFileInfo::exists(work.database) && !QFile::remove(work.database))
        throw db::DbError("Yarım kalmış veritabanı dosyası silinemedi: " + work.database);
    db::createFirebirdDatabase(work);
    try {
        if (afterStep) afterStep(QStringLiteral("database"));
        {
            db::Connection connection(work);
            connection.open();
            createSchema(connection, afterStep, progress);
            checkWorkingYearDatabase(connection);
            connection.close();
        }
        // The rename is the moment the database comes to be; it refuses a file that appeared
        // under the name meanwhile.
        if (!QFile::rename(work.database, params.database))
            throw db::DbError("Veritabanı dosyası oluşturulamadı: " + params.database);
    } catch (...) {
        QFile::remove(work.database);
        throw;
    }
}

void checkWorkingYearDatabase(db::Connection& connection)
{
    const QString what = connection.describe();
    if (creationUnfinished(connection))
        throw db::DbError("Veritabanının oluşturulması yarım kalmış: " + what);
    int versions = 0;
    int settingsRows = 0;
    // A table that is not there is named in the program's own words: the engine's refusal says
    // only that something could not be read (its text goes to the log).
    if (connection.type() == db::DbType::Firebird) {
        for (const char* table : {"TANIM", "ETANIM"}) {
            const int found = connection
                                  .scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=:T"),
                                          {{"T", QString::fromLatin1(table)}})
                                  .toInt();
            if (found == 0)
                throw db::DbError("Veritabanı bir çalışma yılı veritabanı değil: " + what + "\n" +
                                  QString::fromLatin1(table) + " tablosu yok.");
        }
    }
    try {
        versions = connection.scalar("SELECT COUNT(*) FROM TANIM").toInt();
        settingsRows = connection.scalar("SELECT COUNT(*) FROM ETANIM").toInt();
    } catch (const db::DbError& e) {
        throw db::DbError("Veritabanı bir çalışma yılı veritabanı değil: " + what + "\n" + e.message());
    }
    if (versions == 0 || settingsRows == 0)
        throw db::DbError("Veritabanı eksik: " + what + "\n" +
                          (versions == 0 ? QString("TANIM satırı yok.") : QString("ETANIM satırı yok.")));
}

} // namespace shell
