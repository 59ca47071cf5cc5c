#include "shell/schema.h"

#include "platform/db/db_error.h"
#include "platform/db/firebird_database.h"

#include <QFile>

namespace shell {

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

void createSchema(db::Connection& connection)
{
    // Each DDL statement commits on its own: Firebird keeps metadata changes of an open
    // transaction out of reach of the statements that follow them.
    for (const QString& file : schemaFiles())
        for (const QString& statement : schemaStatements(file))
            connection.exec(statement);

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
                    " VALUES ('ZEMO', 1, '-----', '', 'ZEMO', 'A')");
    // The administrator holds every right from the start, as the database check's rights
    // completion would give it; with logins on, a missing right refuses.
    QList<int> codes;
    for (int k = 101; k <= 108; ++k) codes << k;
    for (int k = 111; k <= 123; ++k) codes << k;
    codes << 131;
    for (int k = 141; k <= 152; ++k) codes << k;
    for (int code : codes)
        connection.exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :K, 'E', 'E', 'E', 'E')",
                        {{"K", code}});
    unit.commit();
}

void createWorkingYearDatabase(const db::ConnectionParams& params)
{
    db::createFirebirdDatabase(params);
    try {
        db::Connection connection(params);
        connection.open();
        createSchema(connection);
        connection.close();
    } catch (...) {
        if (params.host.isEmpty()) QFile::remove(params.database);
        throw;
    }
}

} // namespace shell
